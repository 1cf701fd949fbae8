// The data preview: every seismogram of an inversion data file on pages of
// 10 or 20 traces, each page a plot file of its own.
//
// Reading. The first line is the event line when it starts with a digit,
// however long it is; otherwise it is the first seismogram's station line.
// A line of fewer than 3 characters leaves its slot on the page empty. A
// station line gives the station (columns 1-4), the phase (5), the motion
// (bits 1-2 of the digit in 6), the instrument (7), distance (8-15),
// azimuth (16-23), gain (24-31, 0 taken as 1), pick sample (45-49), sample
// count (50-54), sample interval (63-68) and the response keyword (87-89);
// the response block is passed over, and of the samples the first 3072 are
// kept. Other lines between seismograms are passed over.
//
// Pages (millimetres; the files move their origin by (5, 5)). Slot s of 20
// lies at x = 12.7 (slots 1-10) or 114.3 (11-20), y = 243.84 - 22.86 (s - 1
// mod 10); a trace runs from 10 mm right of its slot at the time scale,
// its pick 10 mm in, its largest sample 11.43 mm from the base line. Each
// page is named by the first 7 characters of the output prefix, a letter
// from a to z, and ".plt". A page is made only for a trace: empty slots
// alone never fill one, and an empty slot that would fill a page ends it.
// After page z no more pages are made. No console.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "plotting/plot_canvas.h"

namespace krv::preview {

inline constexpr int kMaxStoredSamples = 3072;
inline constexpr double kAmplitudeHeight = 11.43;  // mm of the largest sample
inline constexpr double kPreviewTextSize = 2;      // mm
inline constexpr double kPageOffset = 5;           // mm, the origin of each page file

struct PreviewTrace {
  std::string station;
  int phase = 1;
  int motion = 0;  // 0 displacement, 1 velocity, 2 acceleration (3 counts as 2)
  int instrument = 0;
  double distance = 0;
  double azimuth = 0;
  double gain = 1;
  int pick = 0;
  int count = 0;  // samples in the file
  double dt = 0;  // s
  std::string keyword;
  std::vector<float> samples;  // the first min(count, 3072)
  double peak = 1;             // largest |sample| kept, 1 when all are 0
  bool truncated = false;      // count above 3072
  int line = 0;                // of the station line, from 1

  char PhaseLetter() const { return (phase == 2 || phase == 4) ? 'S' : 'P'; }
  char MotionLetter() const { return motion == 0 ? 'd' : (motion == 1 ? 'v' : 'a'); }
};

// The seismograms of a data file in turn.
class PreviewReader {
 public:
  PreviewReader(std::span<const std::string> lines, std::string_view fileName);

  enum class Item { Trace, EmptySlot, End };
  // The next seismogram, or an empty slot, or the end. A seismogram that
  // cannot be read stops the reading: its fault names the file and the line.
  Item Next(PreviewTrace& trace, Status& fault);

 private:
  Status ReadTrace(std::string_view line, PreviewTrace& trace);

  std::span<const std::string> lines_;
  std::string fileName_;
  std::size_t at_ = 0;  // the next line
};

// The sample interval of a line with none: 0.5 s for long-period P and SH
// (instrument below 3, or 4), 0.1 s for the short-period and broadband
// types (3, 5, 7); none for codes that have no type.
std::optional<double> DefaultSampleInterval(int phase, int instrument);

// Where a trace goes, and the pages.
class PreviewPager {
 public:
  // `prefix` may name a directory; its name part gives the first 7 letters.
  PreviewPager(int perPage, std::string_view prefix);

  struct Placed {
    bool newPage = false;  // the trace opens a page (its file is FileName())
    bool firstOnPage = false;
    bool pageEnds = false;  // the page is full after it
    int slot = 0;
  };
  // Where the next trace goes; nothing after page z is full.
  std::optional<Placed> Trace();
  // An empty slot; true when it ends the page that is open.
  bool EmptySlot();
  int Page() const { return page_; }  // 1 for a
  std::string FileName() const;       // of the page open or last opened
  // The name of the first page of a prefix.
  static std::string FirstPageName(std::string_view prefix);

 private:
  int perPage_;
  std::string base_;
  int slot_ = 0;
  int page_ = 0;
  int tracesOnPage_ = 0;
  bool open_ = false;
};

struct SlotOrigin {
  double x = 0;
  double y = 0;
};
SlotOrigin SlotOriginOf(int slot);  // 1..20
// The length of trace drawn: 190.66 mm with 10 a page, else 89.06 mm.
double TraceLength(int perPage);

struct PageText {
  std::string programTitle;
  std::string date;
  std::string inputFile;
  int page = 1;
};

// One trace in its slot: its labels, the samples that fit the length at
// the time scale (mm/s) and lie right of the page edge, and the pick mark.
void DrawPreviewTrace(plot::PlotCanvas& canvas, const PreviewTrace& trace, SlotOrigin at,
                      double timeScale, double length);
// The time ticks every 5 s under the page's first trace, and the page's
// lines of text beside them.
void FinishPreviewPage(plot::PlotCanvas& canvas, const PreviewTrace& first, SlotOrigin at,
                       double timeScale, const PageText& text);

}  // namespace krv::preview
