/*
 * Reads seismograms from the lines of a data file, gives them slots on lettered pages and draws
 * them. The reader and the pager know nothing of each other: the caller takes an item from Next,
 * passes it to Trace or EmptySlot, and hands the slot's origin to the drawing functions. Reading
 * scales nothing; the drawing turns samples into millimetres from the pick, the sample interval
 * and the peak that the reader has stored.
 */
#include "preview/preview_pages.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "formats/inv_file.h"
#include "formats/line_cursor.h"
#include "formats/response_text.h"
#include "platform/numfmt.h"

namespace krv::preview {
namespace {

constexpr double kInch = 25.4;  // mm
// With the page letter, the name part comes to at most 8 characters before ".plt".
constexpr int kBaseLength = 7;
constexpr int kLastPage = 26;       // z
constexpr double kTickEnd = 190.5;  // mm: ticks right of this are not drawn

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Status Fault(std::string_view file, int line, const std::string& what) {
  return Status::Fail(std::string(file) + " line " + std::to_string(line) + ": " + what);
}

// The number of a whole field; `ok` false when it is not a number.
double Field(std::string_view line, int column, int width) {
  // NaN and infinity count as 0, so the callers' conversions to int never start from them.
  const double v = FnValAt(line, column, width);
  return std::isfinite(v) ? v : 0;
}

}  // namespace

// The conditions exclude one another, so their order does not matter. Instruments 3, 5 and 7
// ignore the phase: phase 3 with instrument 5 gives 0.1, but phase 3 with instrument 1 gives
// nothing.
std::optional<double> DefaultSampleInterval(int phase, int instrument) {
  std::optional<double> dt;
  if (phase == 1 && instrument < 3) dt = 0.5;
  if (phase == 2 && instrument < 3) dt = 0.5;
  if (instrument == 3) dt = 0.1;
  if (phase == 1 && instrument == 4) dt = 0.5;
  if (phase == 2 && instrument == 4) dt = 0.5;
  if (instrument == 5) dt = 0.1;
  if (instrument == 7) dt = 0.1;
  return dt;
}

PreviewReader::PreviewReader(std::span<const std::string> lines, std::string_view fileName)
    : lines_(lines), fileName_(fileName) {
  // An event line starts with a digit, however long its title makes it.
  if (!lines_.empty() && !lines_[0].empty() && IsDigit(lines_[0][0])) at_ = 1;
}

// End stands both for the end of the lines and for a seismogram that failed, so the caller must
// look at the fault to tell them apart.
PreviewReader::Item PreviewReader::Next(PreviewTrace& trace, Status& fault) {
  fault = Status::Ok();
  while (at_ < lines_.size()) {
    const std::string& line = lines_[at_++];
    // Tested before the station line, so blank lines at the end of the file count as empty slots
    // too.
    if (line.size() < 3) return Item::EmptySlot;
    if (!IsStationLineStart(line)) continue;  // text between seismograms
    trace = PreviewTrace{};
    trace.line = static_cast<int>(at_);
    fault = ReadTrace(line, trace);
    return fault ? Item::Trace : Item::End;
  }
  return Item::End;
}

// On entry at_ is the line after the station line. It moves past the seismogram only on success.
Status PreviewReader::ReadTrace(std::string_view line, PreviewTrace& t) {
  const int number = t.line;
  t.station = TrimRight(std::string(line.substr(0, std::min<std::size_t>(4, line.size()))));
  t.phase = static_cast<int>(std::nearbyint(Field(line, 5, 1)));
  // The digit's lowest bit is the external flag read below. Digit 5 is binary 101: motion 2,
  // external set.
  t.motion = (static_cast<int>(std::nearbyint(Field(line, 6, 1))) >> 1) & 3;
  if (t.motion == 3) t.motion = 2;
  t.instrument = static_cast<int>(std::nearbyint(Field(line, 7, 1)));
  t.distance = Field(line, 8, 8);
  t.azimuth = Field(line, 16, 8);
  t.gain = Field(line, 24, 8);
  if (t.gain == 0) t.gain = 1;
  t.pick = static_cast<int>(std::clamp(std::nearbyint(Field(line, 45, 5)), -99999.0, 99999.0));
  const double count = std::nearbyint(Field(line, 50, 5));
  t.dt = Field(line, 63, 6);
  const bool external = (static_cast<int>(std::nearbyint(Field(line, 6, 1))) & 1) != 0;
  t.keyword = ResponseKeywordInForce(FnMid(line, 87, 3), external, t.instrument);
  if (count < 0) {
    return Fault(fileName_, number, "sample count " + FnStr(count) + " is below 0");
  }
  t.count = static_cast<int>(std::min(count, 99999.0));
  if (t.dt < 0)
    return Fault(fileName_, number, "sample interval " + FnStr(t.dt) + " cannot be used");
  if (t.dt == 0) {
    const std::optional<double> dt = DefaultSampleInterval(t.phase, t.instrument);
    if (!dt) {
      return Fault(fileName_, number,
                   "sample interval 0, and phase " + FnStr(t.phase) + " with instrument " +
                       FnStr(t.instrument) + " has no default interval");
    }
    t.dt = *dt;
  }
  LineCursor cursor(lines_.subspan(at_), fileName_);
  std::vector<std::string> block;
  const std::string context =
      "seismogram " + t.station + " of line " + std::to_string(number) + ": ";
  if (Status s = ReadResponseText(cursor, t.keyword, context, block); !s) return s;
  // The loop still reads and checks the samples beyond this, so that the cursor ends behind them:
  // of 5000, 3072 are kept and 1928 passed over.
  const int kept = std::min(t.count, kMaxStoredSamples);
  t.samples.reserve(static_cast<std::size_t>(kept));
  double peak = 0;
  for (int k = 1; k <= t.count; ++k) {
    std::string_view item;
    const LineCursor::Item got = cursor.NextItem(item);
    // The cursor counts from its own first line, and at_ lines lie before that.
    const int where = static_cast<int>(at_) + cursor.LineNumber();
    if (got != LineCursor::Item::kFound) {
      return Fault(fileName_, where,
                   context + "the samples end after " + std::to_string(k - 1) + " of " +
                       std::to_string(t.count));
    }
    std::size_t used = 0;
    const std::optional<double> v = LeadingNumber(item, &used);
    // The whole item must be a number ("12x" is refused), and the bound keeps the value within a
    // float.
    if (!v || used != item.size() || !std::isfinite(*v) || std::fabs(*v) > 3.4e38) {
      return Fault(fileName_, where,
                   context + "sample " + std::to_string(k) + " \"" + std::string(item) +
                       "\" is not a number");
    }
    if (k <= kept) {
      t.samples.push_back(static_cast<float>(*v));
      peak = std::max(peak, std::fabs(*v));
    }
  }
  // Drawing divides by the peak, so a trace of zeros gets 1.
  t.peak = peak > 0 ? peak : 1;
  t.truncated = t.count > kMaxStoredSamples;
  cursor.DropRest();
  at_ += static_cast<std::size_t>(cursor.NextLineNumber() - 1);
  return Status::Ok();
}

// A count other than 10 is taken as 20. The prefix "out/longprefix" gives the base "out/longpre";
// the directory is not cut.
PreviewPager::PreviewPager(int perPage, std::string_view prefix)
    : perPage_(perPage == 10 ? 10 : 20) {
  const std::size_t slash = prefix.find_last_of("/\\:");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  base_ =
      std::string(prefix.substr(0, nameStart)) + std::string(prefix.substr(nameStart, kBaseLength));
}

std::string PreviewPager::FirstPageName(std::string_view prefix) {
  PreviewPager pager(20, prefix);
  return pager.base_ + "A.PLT";
}

std::string PreviewPager::FileName() const {
  // Page 3 gives 'a' + 2, which is c. Before the first page the clamp gives a.
  return base_ + static_cast<char>('a' + std::clamp(page_, 1, kLastPage) - 1) + ".plt";
}

// A page opens with its first trace, not with its first slot: after two empty slots the trace
// opens the page at slot 3 and is still firstOnPage. The limit is tested only when no page is
// open, so page z can be filled.
std::optional<PreviewPager::Placed> PreviewPager::Trace() {
  Placed placed;
  if (!open_) {
    if (page_ >= kLastPage) return std::nullopt;
    ++page_;
    open_ = true;
    placed.newPage = true;
    tracesOnPage_ = 0;
  }
  placed.firstOnPage = tracesOnPage_++ == 0;
  placed.slot = ++slot_;
  if (slot_ >= perPage_) {
    placed.pageEnds = true;
    open_ = false;
    slot_ = 0;
  }
  return placed;
}

bool PreviewPager::EmptySlot() {
  if (++slot_ < perPage_) return false;
  slot_ = 0;
  // With 20 a page, twenty empty slots in a row wrap the count to 0, but with no page open there
  // is nothing to end.
  const bool ended = open_;
  open_ = false;
  return ended;
}

SlotOrigin SlotOriginOf(int slot) {
  const int s = std::clamp(slot, 1, 20);
  const double x = s <= 10 ? 0.5 : 4.5;
  // Slot 13 has (13 - 1) % 10 = 2, so y is 7.8 inches, or 198.12 mm, in the right column.
  const double y = 9.6 - 0.9 * ((s - 1) % 10);
  return {x * kInch, y * kInch};
}

// The 10 mm taken off are those between the slot's origin and the pick.
double TraceLength(int perPage) { return perPage == 10 ? 200.66 - 10 : 99.06 - 10; }

void DrawPreviewTrace(plot::PlotCanvas& canvas, const PreviewTrace& t, SlotOrigin at,
                      double timeScale, double length) {
  plot::Page& page = canvas.Both();
  const double labelX = at.x - 10;
  const auto label = [&](double dy, const std::string& text) {
    page.Text(plot::kFontCourier, labelX, at.y + dy, text, 0, kPreviewTextSize);
  };
  label(2.8, Upper(t.station) + t.PhaseLetter() + t.MotionLetter());
  label(0, FnStr(t.distance));
  label(-2.8, FnStr(t.azimuth));
  label(-5.6, FnStr(std::floor(t.peak * 1500 / t.gain)));
  const double step = t.dt * timeScale;  // mm a sample
  const auto x = [&](double k) { return at.x + 10 + (k - t.pick) * step; };
  // At 50 mm a minute and 0.5 s a sample, a step is 0.417 mm and 213 samples fit in 89.06 mm. They
  // are counted from sample 1, not from the pick.
  const double fit = step > 0 ? std::floor(length / step) : 0;
  const int drawn =
      static_cast<int>(std::min({static_cast<double>(t.count), double{kMaxStoredSamples}, fit,
                                 static_cast<double>(t.samples.size())}));
  std::vector<float> px;
  std::vector<float> py;
  for (int k = 1; k <= drawn; ++k) {
    // Samples off the left edge are skipped but still count towards the fit. With x = 12.7, pick
    // 100 and that step, samples 1 to 45 go.
    if (x(k) < 0) continue;
    px.push_back(static_cast<float>(x(k)));
    py.push_back(static_cast<float>(at.y + t.samples[static_cast<std::size_t>(k - 1)] *
                                               kAmplitudeHeight / t.peak));
  }
  if (!px.empty()) page.Polyline(px, py, plot::LineType::Solid, 0.1, plot::kPenData);
  // This is one sample left of the 10 mm point, the same place that FinishPreviewPage takes as
  // time 0.
  const double pick = x(t.pick - 1);
  page.Line(pick, at.y + 0.1 * kAmplitudeHeight, pick, at.y - 0.1 * kAmplitudeHeight,
            plot::kPenData);
}

void FinishPreviewPage(plot::PlotCanvas& canvas, const PreviewTrace& first, SlotOrigin at,
                       double timeScale, const PageText& text) {
  plot::Page& page = canvas.Both();
  const double step = first.dt * timeScale;
  const auto x = [&](double k) { return at.x + 10 + (k - first.pick) * step; };
  // Starts at time 0, so that the text below has a place even when no tick is drawn.
  double last = x(first.pick - 1);
  for (int t = 0; t <= 60; t += 5) {
    // Ticks fall on whole samples: with dt 0.3 the 5 s tick stands 17 samples from time 0.
    const double tx = x(first.pick - 1 + std::nearbyint(t / first.dt));
    if (tx >= kTickEnd) continue;
    page.Line(tx, 6, tx, 10, plot::kPenOther);
    last = tx;
  }
  page.Text(plot::kFontCourier, last + 15, 12, text.programTitle + " output on " + text.date, 0,
            kPreviewTextSize);
  page.Text(plot::kFontCourier, last + 2.5, 8, "60 s", 0, kPreviewTextSize);
  page.Text(plot::kFontCourier, last + 15, 8,
            "Input file: " + text.inputFile + "     Page" + std::to_string(text.page), 0,
            kPreviewTextSize);
}

}  // namespace krv::preview
