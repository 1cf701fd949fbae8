/*
 * Shows the response display one seismogram at a time and reports whatever stops it. The arrival
 * file is read whole at the start, while the traces are fetched just before their seismogram is
 * drawn. Failures travel up as a Status to the entry function, which puts the message on the
 * prompt line and resets the screen mode. A fault late in a file therefore does not prevent the
 * seismograms before it from being shown.
 */
#include "parameters/response_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "mainmenu/stf_screen.h"
#include "parameters/response_picture.h"
#include "platform/files.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

constexpr const char* kComputeAgain = "; compute the responses again (setup menu, C)";

// Component c of seismogram i from gfxi.tmp, refused when the file is too
// short to hold it or holds what is not a number.
Status ReadComponent(const ChainCommon& c, int i, int component, std::vector<float>& trace) {
  const Seismogram& s = c.seis(i);
  const std::string& name = c.stores.GfxiTmpName;
  const std::string shortName = "gfxi.tmp";  // messages fit the prompt line
  // Number of samples the file must hold. Components lie DataPoints apart, but SynthPoints of each
  // are read: offset 1000, 512 data points and 300 synthetic points put the end of component 2 at
  // 1000 + 512 + 300 = 1812. The sum is done in long long so that large offsets do not overflow an
  // int.
  const long long last =
      static_cast<long long>(s.ElemStoreOffset) + (component - 1LL) * s.DataPoints + s.SynthPoints;
  const std::optional<std::int64_t> length = files::FileLength(name);
  if (!length) return Status::Fail(shortName + " is missing" + kComputeAgain);
  // A sample takes 4 bytes, so the 1812 samples above need 7248 bytes. The check comes before the
  // read so that the message can name the seismogram.
  if (*length < 4 * last) {
    return Status::Fail(shortName + " holds " + std::to_string(*length / 4) +
                        " samples, too few for seismogram " + std::to_string(i) + " (" +
                        s.StationName + "), which ends at " + std::to_string(last) + kComputeAgain);
  }
  trace.assign(static_cast<std::size_t>(std::max(0, s.SynthPoints)), 0.0f);
  if (Status st = ReadTraceFromFile(StoreMode::Fetch, c.seis, i, component, trace, name); !st) {
    return st;
  }
  // A NaN or infinity would otherwise reach the scaling and the rounding to pixels.
  if (std::any_of(trace.begin(), trace.end(), [](float v) { return !std::isfinite(v); })) {
    return Status::Fail(shortName + ": seismogram " + std::to_string(i) + " (" + s.StationName +
                        ") holds samples that are not numbers" + kComputeAgain);
  }
  return Status::Ok();
}

void Draw(Ui& ui, const ChainCommon& c, const ResponsePicture& p) {
  const DisplayConfig& screen = c.config;
  auto pen = [&](int k) { return screen.GraphColours[static_cast<std::size_t>(k)]; };
  ui.PrintAt(1, 1, p.title);
  ui.PrintAt(2, 1, p.maximum);
  // The text is 38 characters long, so starting at TextCols - 37 ends it in the last column.
  ui.PrintPromptAt(screen.TextRows, screen.TextCols - 37, "Enter Q to quit; any key to continue..");
  ui.PrintAt(screen.TextRows - 1, 3, p.ticsLabel);
  for (const ResponsePanel& panel : p.panels) {
    ui.PrintAt(panel.labelRow, panel.labelCol, panel.label);
    ui.DrawLine(panel.axis.from.x, panel.axis.from.y, panel.axis.to.x, panel.axis.to.y, pen(1));
    for (const PixelSegment& spike : panel.spikes) {
      ui.DrawLine(spike.from.x, spike.from.y, spike.to.x, spike.to.y, pen(1));
    }
    DrawPolyline(ui, panel.trace, pen(2));
    for (const PixelSegment& tic : panel.tics) {
      ui.DrawLine(tic.from.x, tic.from.y, tic.to.x, tic.to.y, pen(3));
    }
  }
}

// Shows the seismograms in turn; a message when a file lets the display down.
Status Show(Ui& ui, ChainCommon& c, const std::vector<ArrivalRecord>& records,
            const Status& recordsRead, const std::string& ampsName) {
  const int count = std::clamp(c.data.StationCount, 0, kMaxSeismograms);
  for (int i = 1; i <= count; ++i) {
    if (static_cast<std::size_t>(i) > records.size()) {
      // The reader's own fault is reported when its missing record is needed. If the fourth record
      // is damaged, three seismograms are shown first; damage beyond the last station is not
      // reported.
      if (!recordsRead) return recordsRead;
      return Status::Fail(ampsName + " holds the arrivals of " + std::to_string(records.size()) +
                          " seismograms, not of " + std::to_string(count) + kComputeAgain);
    }
    // Sized by the same function that sets the number of panels, so each panel gets its trace.
    std::vector<std::vector<float>> traces(static_cast<std::size_t>(ComponentsOf(c.seis(i))));
    for (std::size_t k = 0; k < traces.size(); ++k) {
      // All components are read before the screen mode changes, so a failure here starts no
      // half-finished picture.
      if (Status st = ReadComponent(c, i, static_cast<int>(k) + 1, traces[k]); !st) return st;
    }
    ui.SetScreenMode(c.config.ScreenType);
    Draw(ui, c,
         ResponsePictureOf(c.config, c.seis(i), records[static_cast<std::size_t>(i - 1)], traces));
    const int key = ui.console.WaitKey();
    if (key == 'q' || key == 'Q') break;
  }
  return Status::Ok();
}

}  // namespace

void ViewResponseFunctions(Ui& ui, ChainCommon& c) {
  std::string name = c.config.TempDir + "amps.tmp";
  if (!ui.OpenFileChecked(name, 0)) return;
  std::vector<std::string> lines;
  Status shown = files::ReadLines(name, lines);
  if (shown) {
    std::vector<ArrivalRecord> records;
    // At least one arrival per record is kept, even when MaxPoints is 0 or less.
    const Status read =
        ReadArrivalRecords(lines, "amps.tmp", std::max(c.data.MaxPoints, 1), records);
    shown = Show(ui, c, records, read, "amps.tmp");
  }
  // On the prompt line, over two rows when it is long.
  if (!shown) ui.AskOnPromptLine(shown.message(), "");
  // Reached after the last picture, after q and after a message, but not when the file dialogue
  // was given up.
  ui.SetScreenMode(0);
}

}  // namespace krv
