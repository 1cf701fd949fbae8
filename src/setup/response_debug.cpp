// The text of kriresp.dbg: each stage of a response computation as a titled
// table, time series one point a line, frequency responses one bin a line
// with amplitude, phase in degrees, real and imaginary part.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "setup/instrument_response.h"

namespace krv {

namespace {

// The plain number form: a blank stands for the sign of a number that is not negative.
std::string Plain(double x) {
  std::string text = x < 0 ? "" : " ";
  text += FnStr(x);
  return text;
}

// The fields of the templates "#### ###.## " and "#### ###.###### ##.#####^^^^
// ####.#### ##.#####^^^^ ##.#####^^^^ ", filled one by one: the same text as
// the templates give, without reading a template for every line.
void Fixed(std::string& text, double value, int width, int decimals) {
  if (const std::optional<std::string> field = FormatFixed(value, width, decimals)) {
    text += *field;
  } else {
    text.append(static_cast<std::size_t>(width), '*');
  }
}

void Exponent(std::string& text, double value, int width, int decimals) {
  if (const std::optional<std::string> field = FormatExponent(value, width, decimals)) {
    text += *field;
  } else {
    text.append(static_cast<std::size_t>(width) + 4, '*');
  }
}

// Point numbers, as "####": right-aligned digits.
void Count(std::string& text, std::size_t k) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
  const std::size_t n = static_cast<std::size_t>(end - digits);
  if (n > 4) {
    text.append(4, '*');
    return;
  }
  text.append(4 - n, ' ');
  text.append(digits, n);
}

// The point number and its time or frequency begin every line; dumps of
// one seismogram share their counts and steps, so these are made once.
class LineHeads {
 public:
  const std::vector<std::string>& Of(std::size_t count, double step, bool frequency) {
    for (const Heads& h : made_) {
      if (h.count == count && h.step == step && h.frequency == frequency) return h.heads;
    }
    Heads h{count, step, frequency, {}};
    for (std::size_t k = 0; k < count; ++k) {
      std::string head;
      Count(head, k + 1);
      head += ' ';
      if (frequency) {
        Fixed(head, static_cast<double>(k) * step, 10, 6);
        head += ' ';
      } else {
        Fixed(head, static_cast<double>(k) * step, 6, 2);
        head += "  ";
      }
      h.heads.push_back(std::move(head));
    }
    made_.push_back(std::move(h));
    return made_.back().heads;
  }

 private:
  struct Heads {
    std::size_t count;
    double step;
    bool frequency;
    std::vector<std::string> heads;
  };
  std::vector<Heads> made_;
};

void AppendTimeSeries(std::string& text, const ResponseDump& d, LineHeads& heads) {
  const std::vector<std::string>& head = heads.Of(d.Samples.size(), d.Step, false);
  for (std::size_t k = 0; k < d.Samples.size(); ++k) {
    text += head[k];
    text += FnStr(d.Samples[k]);
    text += '\n';
  }
}

void AppendFrequencyResponse(std::string& text, const ResponseDump& d, LineHeads& heads) {
  const std::vector<std::string>& head = heads.Of(d.Bins.size(), d.Step, true);
  for (std::size_t k = 0; k < d.Bins.size(); ++k) {
    const Complex c = d.Bins[k];
    text += head[k];
    Exponent(text, std::hypot(c.re, c.im), 8, 5);
    text += ' ';
    Fixed(text, FnDeg(FnAtan2(c.im, c.re)), 9, 4);
    text += ' ';
    Exponent(text, c.re, 8, 5);
    text += ' ';
    Exponent(text, c.im, 8, 5);
    text += " \n";
  }
}

}  // namespace

std::string ResponseDebugText(const std::vector<ResponseDump>& dumps, const std::string& label,
                              const std::string& typeName) {
  std::string text;
  LineHeads heads;
  for (const ResponseDump& d : dumps) {
    text += "\"" + d.Title + "\"\n";
    text += '"';
    text += label;
    text += ' ';
    text += typeName;
    if (d.Frequency) {
      text += ": freq response (amp,phase deg,real,imag) of" +
              Plain(static_cast<double>(d.Bins.size())) + " steps of" + Plain(d.Step) +
              " Hz each\"\n";
      AppendFrequencyResponse(text, d, heads);
    } else {
      text += ": time series of" + Plain(static_cast<double>(d.Samples.size())) + " steps of" +
              Plain(d.Step) + " seconds each\"\n";
      AppendTimeSeries(text, d, heads);
    }
  }
  return text;
}

}  // namespace krv
