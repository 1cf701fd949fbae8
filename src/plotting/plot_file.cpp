/*
 * Gathers a plot page in memory and writes it to disk on Close, and also builds file names,
 * numbers and paper coordinates for the plot languages. A page is opened, drawn and closed in that
 * order; closing adds the trailer, then replaces the file or joins the page to it. Joining relies
 * on the file ending in exactly the trailer of its language: this is cut back to the part that is
 * kept, and the new page follows.
 */
#include "plotting/plot_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/helpers.h"
#include "platform/files.h"
#include "plotting/hpgl_page.h"
#include "plotting/plotcall_page.h"
#include "plotting/postscript_page.h"

namespace krv::plot {
namespace {

// Ten characters for each language in the order of the codes, padded with blanks: code 2 starts at
// 20 and gives "PostScript". A name of another length would shift all that follow it.
constexpr std::string_view kLanguageNames =
    "PlotCall2+PlotCall<2PostScriptLaserJet3 Plot8x11  Plot11x17 ";

// Each item of a trailer is a line. The plotters keep their first command
// (";") when a page follows, PostScript its stroke; the end-of-file
// character of PLOTCALL goes entirely.
constexpr std::string_view kPlotCallTrailer = "\x1a\r\n";
constexpr std::string_view kPostScriptTrailer = "SK\r\nshowpage\r\n";
constexpr std::string_view kHpglTrailer = ";\r\nPU;IP;PA1979,0;SP0;\r\n";
constexpr std::string_view kLaserJetTrailer = ";\r\nPU;IP;PA1979,0;SP0;\r\n\x1b%0A\x0c\r\n";

// An empty name counts as "nul", and case does not matter.
bool IsNulName(std::string_view name) {
  std::string lower;
  for (char c : name)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.empty() || lower == "nul";
}

std::string Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

Status ReadWhole(std::string_view name, std::string& text) {
  const std::optional<std::int64_t> length = files::FileLength(name);
  if (!length) return Status::Fail("Cannot read " + std::string(name) + ": no such file");
  std::vector<std::uint8_t> bytes;
  Status status = files::ReadBytes(name, 0, static_cast<std::size_t>(*length), bytes);
  if (!status) return status;
  text.assign(bytes.begin(), bytes.end());
  return Status::Ok();
}

// The page in place of the plot file's trailer, or as a new file.
Status JoinPlotPage(std::string_view plotFile, const std::string& page, PlotLanguage language) {
  if (!files::Exists(plotFile)) return files::ReplaceFile(plotFile, page);
  std::string joined;
  Status status = ReadWhole(plotFile, joined);
  if (!status) return status;
  // The check works on the copy in memory, and a mismatch returns before anything is written, so
  // the plot file stays as it was.
  if (!RemovePlotTrailer(joined, language)) {
    return Status::Fail(std::string(plotFile) + " does not end with a " +
                        Trimmed(PlotLanguageName(language)) + " page: the row was not added");
  }
  joined += page;
  return files::ReplaceFile(plotFile, joined);
}

}  // namespace

PlotLanguage PlotLanguageOf(int code) {
  if (code < 0 || code > 5) return PlotLanguage::PostScript;
  return static_cast<PlotLanguage>(code);
}

int CodeOf(PlotLanguage language) { return static_cast<int>(language); }

std::string_view PlotLanguageName(PlotLanguage language) {
  return kLanguageNames.substr(static_cast<std::size_t>(CodeOf(language)) * 10, 10);
}

std::string_view PlotTrailer(PlotLanguage language) {
  switch (language) {
    case PlotLanguage::PlotCall2:
    case PlotLanguage::PlotCallOld: return kPlotCallTrailer;
    case PlotLanguage::PostScript: return kPostScriptTrailer;
    case PlotLanguage::LaserJet3: return kLaserJetTrailer;
    case PlotLanguage::Plot8x11:
    case PlotLanguage::Plot11x17: return kHpglTrailer;
  }
  return kPostScriptTrailer;
}

std::string_view PlotTrailerKept(PlotLanguage language) {
  switch (language) {
    case PlotLanguage::PlotCall2:
    case PlotLanguage::PlotCallOld: return "";
    case PlotLanguage::PostScript: return "SK\r\n";
    default: return ";\r\n";
  }
}

PlotFileName MakePlotFileName(std::string_view prefix, std::string_view extension) {
  std::string lower;
  for (char c : prefix)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const std::string stem = FnStripExt(Trimmed(lower));
  // A stem that is empty or "nul" gives the bare name "nul" without the extension, which Open
  // recognises and discards.
  if (IsNulName(stem)) return {"nul", "nul", true};
  return {stem + std::string(extension), stem, false};
}

std::string PlotFileExtension(int positionFormat, bool shNewPage, bool shPage) {
  // Format 2 decides alone; shPage counts only when shNewPage is set.
  if (positionFormat == 2) return ".phm";
  if (!shNewPage) return ".psh";
  return shPage ? ".sh" : ".p";
}

std::string NumberedExtension(std::string_view extension, int counter) {
  std::string ext(extension);
  if (counter <= 0) return ext;
  const std::string digits = std::to_string(counter);
  // The point stays; a counter too long for the extension keeps its last digits.
  const std::size_t room = ext.size() > 1 ? ext.size() - 1 : 0;
  // Digits replace the end of the extension: ".psh" with counter 12 becomes ".p12", and with 1234
  // it becomes ".234".
  const std::string fit = digits.size() > room ? digits.substr(digits.size() - room) : digits;
  ext.replace(ext.size() - fit.size(), fit.size(), fit);
  return ext;
}

bool RemovePlotTrailer(std::string& text, PlotLanguage language) {
  const std::string_view trailer = PlotTrailer(language);
  // Compares byte for byte, line ends included. On a mismatch the text is left unchanged.
  if (text.size() < trailer.size() ||
      std::string_view(text).substr(text.size() - trailer.size()) != trailer) {
    return false;
  }
  text.resize(text.size() - trailer.size());
  text += PlotTrailerKept(language);
  return true;
}

Status AppendPlotPage(std::string_view plotFile, std::string_view pageFile, PlotLanguage language) {
  std::string page;
  if (Status status = ReadWhole(pageFile, page); !status) return status;
  return JoinPlotPage(plotFile, page, language);
}

Status SavePlotPage(std::string_view plotFile, std::string_view pageFile, PlotLanguage language,
                    bool append) {
  // Nothing is to be kept under this name, so the page file is not even read.
  if (IsNulName(plotFile)) return Status::Ok();
  if (append) return AppendPlotPage(plotFile, pageFile, language);
  return files::CopyFile(pageFile, plotFile);
}

std::string PlotNumber(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  const double scale = std::pow(10.0, decimals);
  // In the default rounding mode a tie goes to the even neighbour: 2.5 without decimals gives 2.
  double rounded = std::nearbyint(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  // Zeros are cut only behind a point: "12.50" becomes "12.5" and "3.00" becomes "3", while "100"
  // must keep its zeros.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

void PlotFilePage::Open(std::string_view fileName) {
  // Output still held from a page that was not closed is dropped. All state is set before DoOpen,
  // so that the writer starts on an empty page.
  out_.clear();
  fileName_ = std::string(fileName);
  discard_ = IsNulName(Trimmed(fileName));
  append_ = false;
  open_ = true;
  DoOpen();
}

void PlotFilePage::OpenToAppend(std::string_view fileName) {
  Open(fileName);
  // Set after Open, which resets it to false.
  append_ = true;
}

void PlotFilePage::WriteHeader() { DoHeader(); }

Status PlotFilePage::Close() {
  // A second Close does nothing and succeeds.
  if (!open_) return Status::Ok();
  DoTrailer();
  open_ = false;
  if (discard_) return Status::Ok();
  std::string text;
  // Empties the page's buffer before the file is written, so the text is gone from the page even
  // if writing fails.
  text.swap(out_);
  if (!append_) return files::ReplaceFile(fileName_, text);
  return JoinPlotPage(fileName_, text, language_);
}

// Millimetres to inches on the paper. In landscape at scale 1 the page is turned: (25.4, 50.8)
// lands at (2, 9), since x runs down from the 10 inch edge.
PlotFilePage::Inches PlotFilePage::Paper(double x, double y) const {
  const double s = PlotScale() / 25.4;
  if (Landscape()) return {y * s, 10 - x * s};
  return {x * s, y * s};
}

// A shift is a difference, so the 10 inch offset of Paper drops out: in landscape at scale 1,
// (25.4, 0) gives (0, -1).
PlotFilePage::Inches PlotFilePage::PaperShift(double dx, double dy) const {
  const double s = PlotScale() / 25.4;
  if (Landscape()) return {dy * s, -dx * s};
  return {dx * s, dy * s};
}

// The choice of separate pens reaches only the HpglPage languages; the other writers are made
// without it.
std::unique_ptr<PlotFilePage> MakePlotFilePage(PlotLanguage language, bool separatePens) {
  switch (language) {
    case PlotLanguage::PlotCall2: return std::make_unique<PlotCallPage>(false);
    case PlotLanguage::PlotCallOld: return std::make_unique<PlotCallPage>(true);
    case PlotLanguage::PostScript: return std::make_unique<PostScriptPage>();
    case PlotLanguage::LaserJet3:
    case PlotLanguage::Plot8x11:
    case PlotLanguage::Plot11x17: return std::make_unique<HpglPage>(language, separatePens);
  }
  return std::make_unique<PostScriptPage>();
}

}  // namespace krv::plot
