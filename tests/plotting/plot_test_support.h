// The test drawing of the plot-file tests, and the outside readers that
// check it: Ghostscript for PostScript, hp2xx for HP-GL.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plotting/page.h"
#include "plotting/plot_file.h"

namespace krv::plot::testing {

// The test drawing, on a landscape page of scale 1 with its origin moved by
// the shift: a frame, a dashed and a dotted line, a circle, every symbol
// open and filled, text at 0 and 90 degrees with quotes, brackets and
// control characters in it, and a filled square as the mark whose place is
// measured.
inline constexpr double kShiftX = 10;  // mm
inline constexpr double kShiftY = 5;
inline constexpr double kMarkX = 100;  // mm on the page, before the shift
inline constexpr double kMarkY = 100;
inline constexpr double kMarkSize = 8;
inline constexpr int kMarkCode = 35;  // code 3: a square outline
inline constexpr double kFrameWidth = 200;
inline constexpr double kFrameHeight = 150;
inline constexpr const char* kAwkwardText = "Q\"(x)[1]\x01\x1b%\\ end\x03";

inline void DrawTestFigure(Page& page) {
  page.Translate(kShiftX, kShiftY);
  const std::vector<float> fx = {0, 200, 200, 0, 0};
  const std::vector<float> fy = {0, 0, 150, 150, 0};
  page.Polyline(fx, fy, LineType::Solid, 0, kPenOther);
  const std::vector<float> lx = {10, 100, 190};
  page.Polyline(lx, std::vector<float>{20, 25, 20}, LineType::Dashed, 3, kPenSynthetics);
  page.Polyline(lx, std::vector<float>{32, 32, 32}, LineType::Dotted, 2, kPenSynthetics);
  page.Circle(150, 100, 20, 3, kPenOther);
  for (int k = 0; k < 14; ++k) {
    page.Symbol(false, 20 + 12 * k, 55, 33 + k, 0, 6);
    page.Symbol(true, 20 + 12 * k, 70, 33 + k, 0, 6);
  }
  page.Symbol(true, kMarkX, kMarkY, kMarkCode, 0, kMarkSize);
  page.Text(kFontCourier, 20, 130, kAwkwardText, 0, 5);
  page.Text(kFontTimes, 195, 40, "UP (90)", 90, 5);
  page.Stroke();
}

struct PaperPoint {
  double x = 0;
  double y = 0;
};
// Where a page point of the test drawing lands on the paper, in inches: the
// rule that every language must keep.
inline PaperPoint ExpectedPaper(double x, double y, bool landscape, double plotScale) {
  const double s = plotScale / 25.4;
  x += kShiftX;
  y += kShiftY;
  if (landscape) return {y * s, 10 - x * s};
  return {x * s, y * s};
}

inline std::filesystem::path TestFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::current_path() / "plotting_out" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline int Run(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveTool(const std::string& name) {
  std::string output;
  return Run("command -v " + name, output) == 0;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;  // 0 black .. 255 white, row 0 at the top
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
  }
};

// Binary PPM (P6) or PBM (P4), as gs and hp2xx write them.
inline bool ReadNetpbm(const std::filesystem::path& path, Image& image) {
  const std::string data = ReadFile(path);
  std::size_t at = 0;
  const auto word = [&]() {
    while (at < data.size() &&
           (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
      if (data[at] == '#') {
        while (at < data.size() && data[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    const std::size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    return data.substr(start, at - start);
  };
  const std::string magic = word();
  if (magic != "P6" && magic != "P4") return false;
  image.width = std::stoi(word());
  image.height = std::stoi(word());
  if (magic == "P6") word();  // the largest value
  ++at;                       // one blank before the pixels
  const auto w = static_cast<std::size_t>(image.width);
  image.grey.assign(w * static_cast<std::size_t>(image.height), 255);
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      if (magic == "P6") {
        const std::size_t p = at + 3 * (y * w + x);
        if (p + 2 >= data.size()) return false;
        const int sum = static_cast<unsigned char>(data[p]) +
                        static_cast<unsigned char>(data[p + 1]) +
                        static_cast<unsigned char>(data[p + 2]);
        image.grey[y * w + x] = static_cast<std::uint8_t>(sum / 3);
      } else {
        const std::size_t p = at + y * ((w + 7) / 8) + x / 8;
        if (p >= data.size()) return false;
        const bool ink = (static_cast<unsigned char>(data[p]) >> (7 - x % 8)) & 1;
        image.grey[y * w + x] = ink ? 0 : 255;
      }
    }
  }
  return true;
}

struct Ink {
  double x = 0;
  double y = 0;
  int count = 0;
};
// The centre of the dark pixels inside a window, and how many there are.
inline Ink InkIn(const Image& image, int x1, int y1, int x2, int y2, int darkerThan = 128) {
  Ink ink;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (image.At(x, y) < darkerThan) {
        ink.x += x;
        ink.y += y;
        ++ink.count;
      }
    }
  }
  if (ink.count > 0) {
    ink.x /= ink.count;
    ink.y /= ink.count;
  }
  return ink;
}

// Renders PostScript on letter paper with Ghostscript into a PPM read back
// here and a PNG to look at. Returns gs's exit code, its messages in `output`.
inline int RenderPostScript(const std::filesystem::path& ps, int dpi, Image& image,
                            std::string& output) {
  const std::string base = ps.string();
  const std::string common =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -r" + std::to_string(dpi) + " ";
  std::string pngOutput;
  const int png = Run(common + "-sDEVICE=png16m -sOutputFile=" + base + ".png " + base, pngOutput);
  const int ppm = Run(common + "-sDEVICE=ppmraw -sOutputFile=" + base + ".ppm " + base, output);
  output += pngOutput;
  if (png != 0) return png;
  if (ppm != 0) return ppm;
  return ReadNetpbm(base + ".ppm", image) ? 0 : -1;
}

// The plotter units of an HP-GL language, and the device point of a paper
// point (inches) with no origin shift: X_dev = (0.8 - Y + 9.84) 1.0 units,
// Y_dev = (X - 0.05) 0.9907 units.
inline double Units(PlotLanguage language) {
  return language == PlotLanguage::Plot11x17 ? 1329 : 1021;
}
inline double DeviceX(PlotLanguage language, PaperPoint p) {
  return (0.8 - p.y + 9.84) * Units(language);
}
inline double DeviceY(PlotLanguage language, PaperPoint p) {
  return (p.x - 0.05) * 0.9907 * Units(language);
}

// Renders HP-GL with hp2xx over the device range 0..xMax by 0..yMax, 10
// plotter units to a pixel, into a PBM read back here and a PNG. Returns
// hp2xx's exit code; its report in `output`.
inline int RenderHpgl(const std::filesystem::path& hpgl, double xMax, double yMax, Image& image,
                      std::string& output) {
  // hp2xx overruns a buffer on long paths: it runs in the file's folder.
  const std::string cd = "cd '" + hpgl.parent_path().string() + "' && ";
  const std::string name = hpgl.filename().string();
  // 1000 units to 25.4 mm at 100 dots to the inch: 10 units a dot.
  const std::string range = " -N -x 0 -X " + std::to_string(xMax) + " -y 0 -Y " +
                            std::to_string(yMax) + " -w " + std::to_string(xMax * 0.0254) + " -h " +
                            std::to_string(yMax * 0.0254) + " -d 100 ";
  std::string pngOutput;
  const int png = Run(cd + "hp2xx -q -m png" + range + "-f " + name + ".png " + name, pngOutput);
  const int pbm = Run(cd + "hp2xx -m pbm" + range + "-f " + name + ".pbm " + name, output);
  output += pngOutput;
  if (png != 0) return png;
  if (pbm != 0) return pbm;
  return ReadNetpbm(hpgl.string() + ".pbm", image) ? 0 : -1;
}

// The HP-GL/2 inside a LaserJet file: between ESC %1B and ESC %0A.
inline std::string HpglOfLaserJet(const std::string& pcl) {
  const std::size_t start = pcl.find("\x1b%1B");
  const std::size_t end = pcl.rfind("\x1b%0A");
  if (start == std::string::npos || end == std::string::npos || end < start) return {};
  return pcl.substr(start + 4, end - start - 4);
}

// Every line of a plot file ends in CR LF.
inline bool AllLinesEndInCrLf(const std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) return false;
    if (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n')) return false;
  }
  return !text.empty() && text.back() == '\n';
}

// The first line of a PLOTCALL file that quotes a text: the naming of a
// symbol set when the file is whole, since its reader starts without one.
inline std::string FirstQuotedLine(const std::string& text) {
  const std::size_t quote = text.find('"');
  if (quote == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', quote);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return text.substr(from, text.find('\r', quote) - from);
}

inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace krv::plot::testing
