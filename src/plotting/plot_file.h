// Plot files: the page of a plot language, its file name, its header and
// trailer, and the joining of a page to a file that already holds pages.
//
// A plot file page collects its text in memory and writes it when it is
// closed, as one whole file (or one whole addition): a failed write leaves
// the old file as it was. Lines end in CR LF, as the readers of plot files
// expect. The paper is in inches: on a portrait page X = x s and Y = y s, on
// a landscape page X = y s and Y = 10 - x s, with s = PlotScale / 25.4
// inches per millimetre; text and symbol angles on a landscape page are
// reduced by 90 degrees.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "plotting/page.h"

namespace krv::plot {

enum class PlotLanguage {
  PlotCall2 = 0,    // PLOTCALL command file, version 2 and higher
  PlotCallOld = 1,  // PLOTCALL records, before version 2
  PostScript = 2,
  LaserJet3 = 3,  // PCL with HP-GL/2
  Plot8x11 = 4,   // HP-GL plotter, 8.5 by 11 inch paper
  Plot11x17 = 5,  // HP-GL plotter, 11 by 17 inch paper
};
// A code outside 0..5 (a damaged parameter file) gives PostScript.
PlotLanguage PlotLanguageOf(int code);
int CodeOf(PlotLanguage language);
// The ten characters of the menus: "PlotCall2+", ..., "Plot11x17 ".
std::string_view PlotLanguageName(PlotLanguage language);

// What ends a page of the language, and what of it stays when a page is
// added behind it.
std::string_view PlotTrailer(PlotLanguage language);
std::string_view PlotTrailerKept(PlotLanguage language);

// A plot file name from the prefix that the user typed: lower case,
// trimmed, its extension replaced by `extension` (".psh", ".p", ".sh",
// ".phm"). An empty prefix or "nul" (any case) is no plot file.
struct PlotFileName {
  std::string full;  // "nul" when there is none
  std::string stem;  // the name without extension
  bool none = true;
};
PlotFileName MakePlotFileName(std::string_view prefix, std::string_view extension);
// ".psh" for one page of position format 1, ".p" and ".sh" for the P and SH
// pages when SH waves go on a page of their own, ".phm" for format 2.
std::string PlotFileExtension(int positionFormat, bool shNewPage, bool shPage);
// The extension with its last characters replaced by the digits of a page
// counter above 0: ".phm" and 1 give ".ph1", 12 gives ".p12".
std::string NumberedExtension(std::string_view extension, int counter);

// Takes the trailer off the end of a page text and leaves its kept start,
// so that more of the page can follow. False when the text does not end
// with a trailer of that language.
bool RemovePlotTrailer(std::string& text, PlotLanguage language);

// Adds the page in `pageFile` (written without a header) to `plotFile`: the
// old trailer is removed, so that the result is one valid file. Refused,
// with the file unchanged, when `plotFile` does not end with a page of the
// language.
Status AppendPlotPage(std::string_view plotFile, std::string_view pageFile, PlotLanguage language);
// Copies the page over the plot file, or appends it.
Status SavePlotPage(std::string_view plotFile, std::string_view pageFile, PlotLanguage language,
                    bool append);

// Numbers as the plot files write them, without a locale: the shortest
// fixed-point text with at most `decimals` decimals ("12.5", "-3", "0").
std::string PlotNumber(double value, int decimals);

class PlotFilePage : public Page {
 public:
  PlotLanguage Language() const { return language_; }

  // Starts a page that replaces the file when the page is closed. A name
  // of "nul" (any case) or an empty one discards the page.
  void Open(std::string_view fileName);
  // Starts a page that is added to an existing file when it is closed, its
  // trailer removed first; a missing file is made.
  void OpenToAppend(std::string_view fileName);
  bool IsOpen() const { return open_; }
  bool Discards() const { return discard_; }
  const std::string& FileName() const { return fileName_; }
  // The page header of the language (new files only).
  void WriteHeader();
  // The trailer, then the page goes to its file. Nothing when not open.
  Status Close();
  // What the page holds so far.
  const std::string& Contents() const { return out_; }

 protected:
  explicit PlotFilePage(PlotLanguage language) : language_(language) {}

  // Each file is read alone: a writer starts it with nothing carried over
  // from the file before.
  virtual void DoOpen() {}
  virtual void DoHeader() = 0;
  virtual void DoTrailer() = 0;

  struct Inches {
    double x = 0;
    double y = 0;
  };
  // Page millimetres to paper inches, and a shift of the origin.
  Inches Paper(double x, double y) const;
  Inches PaperShift(double dx, double dy) const;
  double PaperLength(double mm) const { return mm * PlotScale() / 25.4; }
  double PaperAngle(double angle) const { return Landscape() ? angle - 90 : angle; }

  // Text of the page; nothing is kept while no page is open or when the
  // page is discarded.
  void Put(std::string_view text) {
    if (open_ && !discard_) out_ += text;
  }
  void PutLine(std::string_view text) {
    Put(text);
    Put("\r\n");
  }

 private:
  PlotLanguage language_;
  std::string out_;
  std::string fileName_;
  bool open_ = false;
  bool append_ = false;
  bool discard_ = false;
};

// The page of a language; `separatePens` gives the HP-GL plotters a pen for
// each of data, synthetics and text.
std::unique_ptr<PlotFilePage> MakePlotFilePage(PlotLanguage language, bool separatePens);

}  // namespace krv::plot
