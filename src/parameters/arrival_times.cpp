/*
 * Builds the arrival-time text in memory from the event header and the seismograms. The header
 * gives the origin time in seconds of the day, to which each seismogram adds its own offset and
 * sample position. The caller's string is assigned only after every line has fitted, so a failure
 * leaves it as it was.
 */
#include "parameters/arrival_times.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/helpers.h"
#include "mainmenu/small_routines.h"
#include "platform/numfmt.h"

namespace krv {

Status BuildArrivalTimeText(const ChainCommon& c, std::string& text) {
  const std::string& header = c.data.InvHeader;
  // The third field counts tenths of a second: fields of 10, 20 and 153 give 36000 + 1200 + 15.3 =
  // 37215.3 s.
  const double origin =
      FnValAt(header, 7, 2) * 3600 + FnValAt(header, 9, 2) * 60 + FnValAt(header, 11, 3) / 10;
  std::string out = header + "\n";
  // The clamp keeps the index within 1 to kMaxSeismograms whatever count is stored.
  for (int i = 1; i <= std::clamp(c.data.StationCount, 0, kMaxSeismograms); ++i) {
    const Seismogram& s = c.seis(i);
    if (s.NoData) continue;
    // To the hundredth first, so that 59.996 s is the next minute, not 60.00 s.
    const double t =
        std::round((s.ArrivalOffset + origin + (s.Po2 - 1.0) * s.SampleInterval) * 100) / 100;
    const HoursMinutesSeconds hms = SplitSeconds(t);
    std::string code = FormatText(s.StationName, 4);
    for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string fields;
    bool fits = true;
    auto put = [&](const char* tmpl, double v) {
      const Formatted f = FormatTemplate(tmpl, {v});
      fits = fits && f.ok();
      fields += f.text;
    };
    put("#", s.InUse ? 1 : 0);
    put("#", static_cast<double>(s.PhaseCode));
    put("##", hms.hours);
    put("##", hms.minutes);
    put("##.##", hms.seconds);
    // Tested once after all five fields, since put only remembers that some field overflowed.
    if (!fits) {
      return Status::Fail("seismogram " + std::to_string(i) + " (" + code + "): the arrival at " +
                          ShortestText(t) + " s of the day does not fit the columns of the time");
    }
    out += code + fields + "\n";
  }
  text = std::move(out);
  return Status::Ok();
}

}  // namespace krv
