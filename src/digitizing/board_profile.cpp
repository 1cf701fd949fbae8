/*
 * Checks a tablet profile and converts it between its text file, the menu's strings and serial
 * line settings. ParseDigSet reads the lines into a local profile and hands it over once the
 * checks have passed; FormatDigSet writes the same line order back. Port, baud and line options
 * stay text in the profile, and ProfilePort and ProfileLineSettings turn them into numbers, both
 * for the parser's checks and when the port is opened.
 */
#include "digitizing/board_profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/numfmt.h"

namespace krv {
namespace {

// Takes a whole number with spaces around it but nothing else: " 12 " gives 12, while "12x" and
// "1.5" fail. value is written only on success.
bool WholeInteger(std::string_view text, int& value) {
  const std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return false;
  const std::size_t b = text.find_last_not_of(' ');
  text = text.substr(a, b - a + 1);
  std::size_t used = 0;
  const std::optional<double> v = LeadingNumber(text, &used);
  // Beyond the range of int a value is no setting, and the conversion would be undefined.
  if (!v || used != text.size() || !(std::fabs(*v) <= 2147483647.0) || *v != std::trunc(*v)) {
    return false;
  }
  value = static_cast<int>(*v);
  return true;
}

// Comma-separated integers, exactly `count` of them.
bool IntegerList(std::string_view line, std::span<int> out) {
  // For four integers, "5,1,2,3" passes at the last item, "5,1,2" fails when the commas run out
  // early, and a fifth item falls through to the false below. After a failure out may be partly
  // filled.
  for (std::size_t k = 0; k < out.size(); ++k) {
    const std::size_t comma = line.find(',');
    const std::string_view item = line.substr(0, comma);
    if (!WholeInteger(item, out[k])) return false;
    if (comma == std::string_view::npos) return k + 1 == out.size();
    line.remove_prefix(comma + 1);
  }
  return false;
}

std::vector<std::string> SettingsItems(std::string_view settings) {
  std::vector<std::string> items;
  for (;;) {
    const std::size_t comma = settings.find(',');
    std::string item(settings.substr(0, comma));
    // For a blank item both searches return npos: the first erase empties the string, and npos + 1
    // wraps to 0, so the second works on an empty string from its start.
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    items.push_back(item);
    if (comma == std::string_view::npos) return items;
    settings.remove_prefix(comma + 1);
  }
}

Status LineFault(std::string_view file, int line, std::string_view what) {
  return Status::Fail(std::string(file) + " line " + std::to_string(line) + ": " +
                      std::string(what));
}

}  // namespace

bool PositionsUnique(int x, int y, int button) { return x != y && x != button && y != button; }

bool FieldsOverlap(int xStart, int xLength, int yStart, int yLength, int bStart, int bLength) {
  const std::array<std::pair<int, int>, 3> f = {
      {{xStart, xLength}, {yStart, yLength}, {bStart, bLength}}};
  for (std::size_t i = 0; i < f.size(); ++i) {
    for (std::size_t j = i + 1; j < f.size(); ++j) {
      // Fields are apart when one ends before the other starts: start 1 with length 5 covers
      // columns 1-5, so a start of 6 is apart and 5 overlaps.
      const bool apart =
          f[i].first + f[i].second <= f[j].first || f[j].first + f[j].second <= f[i].first;
      if (!apart) return true;
    }
  }
  return false;
}

// 0 stands for text that is no port from 1 to 4; ParseDigSet refuses a profile on it.
int ProfilePort(const BoardProfile& p) {
  int port = 0;
  if (!WholeInteger(p.Port, port) || port < 1 || port > 4) return 0;
  return port;
}

Status ProfileLineSettings(const BoardProfile& p, serial::LineSettings& s) {
  int baud = 0;
  if (!WholeInteger(p.Baud, baud) || baud <= 0) {
    return Status::Fail("baud rate \"" + p.Baud + "\" is not a number above 0");
  }
  const std::vector<std::string> items = SettingsItems(p.Settings);
  if (items.size() < 3) {
    return Status::Fail("settings \"" + p.Settings +
                        "\" need parity, data bits and stop bits, comma-separated");
  }
  const std::string& parity = items[0];
  if (parity.size() != 1 ||
      std::string_view("NOESM").find(static_cast<char>(
          std::toupper(static_cast<unsigned char>(parity[0])))) == std::string_view::npos) {
    return Status::Fail("parity \"" + parity + "\" is none of N, O, E, S, M");
  }
  int bits = 0;
  if (!WholeInteger(items[1], bits) || bits < 5 || bits > 8) {
    return Status::Fail("data bits \"" + items[1] + "\" are not 5 to 8");
  }
  std::size_t used = 0;
  const std::optional<double> stop = LeadingNumber(items[2], &used);
  if (!stop || used != items[2].size() || (*stop != 1 && *stop != 1.5 && *stop != 2)) {
    return Status::Fail("stop bits \"" + items[2] + "\" are not 1, 1.5 or 2");
  }
  // s is filled after the last check, so a failure leaves it as it came.
  s.baud = baud;
  s.dataBits = bits;
  s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(parity[0])));
  s.stopBits = *stop;
  return Status::Ok();
}

Status ParseDigSet(std::span<const std::string> lines, std::string_view fileName,
                   BoardProfile& profile) {
  BoardProfile p;
  const auto line = [&](int n) -> const std::string& {
    return lines[static_cast<std::size_t>(n - 1)];
  };
  if (lines.size() < 11) {
    return Status::Fail(std::string(fileName) + ": " + std::to_string(lines.size()) +
                        " lines, where a profile has 11 or 12");
  }
  p.Name = line(1).empty() ? "noname" : line(1);
  p.Port = line(2);
  // Without a comma the whole line is the baud rate and the settings are empty, which
  // ProfileLineSettings refuses at the end.
  const std::size_t comma = line(3).find(',');
  p.Baud = line(3).substr(0, comma);
  p.Baud.erase(0, p.Baud.find_first_not_of(' '));
  p.Baud.erase(p.Baud.find_last_not_of(' ') + 1);
  p.Settings = comma == std::string::npos ? std::string() : line(3).substr(comma + 1);
  if (!WholeInteger(line(4), p.EndButton)) {
    return LineFault(fileName, 4, "end button \"" + line(4) + "\" is not an integer");
  }
  if (!WholeInteger(line(5), p.Format) || (p.Format != 1 && p.Format != 2)) {
    return LineFault(fileName, 5, "format \"" + line(5) + "\" is neither 1 nor 2");
  }
  std::array<int, 4> positions{};
  if (!IntegerList(line(6), positions)) {
    return LineFault(fileName, 6, "\"" + line(6) + "\" is not four comma-separated integers");
  }
  p.ItemCount = positions[0];
  p.XPosition = positions[1];
  p.YPosition = positions[2];
  p.ButtonPosition = positions[3];
  int next = 7;
  if (p.Format == 1) {
    const auto inside = [&](int k) { return k >= 1 && k <= p.ItemCount; };
    if (p.ItemCount < 3 || p.ItemCount > 8 || !inside(p.XPosition) || !inside(p.YPosition) ||
        !inside(p.ButtonPosition) || !PositionsUnique(p.XPosition, p.YPosition, p.ButtonPosition)) {
      return LineFault(fileName, 6,
                       "the item count must be 3 to 8 and the three positions unique within it");
    }
  } else {
    if (lines.size() < 12) {
      return Status::Fail(std::string(fileName) + ": " + std::to_string(lines.size()) +
                          " lines, where a format-2 profile has 12");
    }
    std::array<int, 3> lengths{};
    if (!IntegerList(line(7), lengths)) {
      return LineFault(fileName, 7, "\"" + line(7) + "\" is not three comma-separated integers");
    }
    p.XLength = lengths[0];
    p.YLength = lengths[1];
    p.ButtonLength = lengths[2];
    const auto field = [](int start, int length) {
      return start >= 1 && length >= 1 && start + length - 1 <= 80;
    };
    if (!field(p.XPosition, p.XLength) || !field(p.YPosition, p.YLength) ||
        !field(p.ButtonPosition, p.ButtonLength) ||
        FieldsOverlap(p.XPosition, p.XLength, p.YPosition, p.YLength, p.ButtonPosition,
                      p.ButtonLength)) {
      return LineFault(fileName, 7, "the fields must lie within columns 1-80 and not overlap");
    }
    next = 8;
  }
  p.Reset = line(next);
  p.Initialise = line(next + 1);
  p.SelfTest = line(next + 2);
  p.Answer = line(next + 3);
  p.Message = line(next + 4);
  if (ProfilePort(p) == 0) {
    return LineFault(fileName, 2, "port \"" + p.Port + "\" is no number from 1 to 4");
  }
  serial::LineSettings settings;
  if (Status s = ProfileLineSettings(p, settings); !s) return LineFault(fileName, 3, s.message());
  profile = std::move(p);
  return Status::Ok();
}

std::string FormatDigSet(const BoardProfile& p) {
  std::string out = p.Name + "\n" + p.Port + "\n" + p.Baud + "," + p.Settings + "\n" +
                    std::to_string(p.EndButton) + "\n" + std::to_string(p.Format) + "\n" +
                    std::to_string(p.ItemCount) + "," + std::to_string(p.XPosition) + "," +
                    std::to_string(p.YPosition) + "," + std::to_string(p.ButtonPosition) + "\n";
  if (p.Format == 2) {
    out += std::to_string(p.XLength) + "," + std::to_string(p.YLength) + "," +
           std::to_string(p.ButtonLength) + "\n";
  }
  // The order must match the reads at the end of ParseDigSet, which finds these texts by line
  // number alone.
  for (const std::string* s : {&p.Reset, &p.Initialise, &p.SelfTest, &p.Answer, &p.Message}) {
    out += *s + "\n";
  }
  return out;
}

std::string NormaliseBaud(std::string_view typed) {
  // The first characters decide: 19 must be tested before the switch, where a leading 1 means
  // 1200. So "96" and an empty text give 9600, and "110" gives 1200.
  if (typed.substr(0, 2) == "19") return "19200";
  switch (typed.empty() ? ' ' : typed[0]) {
    case '1': return "1200";
    case '2': return "2400";
    case '3': return "300";
    case '4': return "4800";
    default: return "9600";
  }
}

}  // namespace krv
