// The text of kriresp.dbg: each stage of a response computation as a titled
// table, time series one point a line, frequency responses one bin a line
// with amplitude, phase in degrees, real and imaginary part.
#include <cmath>
#include <string>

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

void AppendTimeSeries(std::string& text, const ResponseDump& d) {
  for (std::size_t k = 0; k < d.Samples.size(); ++k) {
    const double t = static_cast<double>(k) * d.Step;
    text += FormatTemplate("#### ###.## ", {static_cast<double>(k + 1), t}).text;
    text += ' ';
    text += FnStr(d.Samples[k]);
    text += '\n';
  }
}

void AppendFrequencyResponse(std::string& text, const ResponseDump& d) {
  for (std::size_t k = 0; k < d.Bins.size(); ++k) {
    const Complex c = d.Bins[k];
    const double amplitude = std::hypot(c.re, c.im);
    const double phase = FnDeg(FnAtan2(c.im, c.re));
    text += FormatTemplate("#### ###.###### ##.#####^^^^ ####.#### ##.#####^^^^ ##.#####^^^^ ",
                           {static_cast<double>(k + 1), static_cast<double>(k) * d.Step, amplitude,
                            phase, static_cast<double>(c.re), static_cast<double>(c.im)})
                .text;
    text += "\n";
  }
}

}  // namespace

std::string ResponseDebugText(const std::vector<ResponseDump>& dumps, const std::string& label,
                              const std::string& typeName) {
  std::string text;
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
      AppendFrequencyResponse(text, d);
    } else {
      text += ": time series of" + Plain(static_cast<double>(d.Samples.size())) + " steps of" +
              Plain(d.Step) + " seconds each\"\n";
      AppendTimeSeries(text, d);
    }
  }
  return text;
}

}  // namespace krv
