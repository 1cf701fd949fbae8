/*
 * Copies the station settings into a log header and back. The two directions differ where the
 * types do: the component is a number here and a name there, and the minutes per trace are an
 * integer here and a float there.
 */
#include "digitizing/dig_state.h"

#include <cmath>

#include "platform/numfmt.h"

namespace krv {

LogHeader ToLogHeader(const StationSettings& s) {
  LogHeader h;
  h.Station = s.Station;
  h.Component = s.ComponentName();
  h.Instrument = s.InstrumentType;
  h.SeismogramType = s.SeismogramType;
  h.Hours = s.Hours;
  h.Minutes = s.Minutes;
  h.Seconds = s.Seconds;
  h.Magnification = s.Magnification;
  h.ClockCorrection = s.ClockCorrection;
  h.PenRadius = s.PenRadius;
  h.MinutesPerTrace = static_cast<float>(s.MinutesPerTrace);
  h.MmPerMinute = s.MmPerMinute;
  return h;
}

void FromLogHeader(const LogHeader& h, StationSettings& s) {
  s.Station = h.Station;
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    // A name outside the table leaves the component as it was; "lpz", at index 3, becomes 4.
    if (h.Component == kComponentNames[k]) s.Component = static_cast<int>(k) + 1;
  }
  s.InstrumentType = h.Instrument;
  s.SeismogramType = h.SeismogramType;
  s.Hours = h.Hours;
  s.Minutes = h.Minutes;
  s.Seconds = h.Seconds;
  s.Magnification = h.Magnification;
  s.ClockCorrection = h.ClockCorrection;
  s.PenRadius = h.PenRadius;
  // The header may hold a fraction, which is rounded, with halves going to the even number.
  s.MinutesPerTrace = RoundHalfEven(h.MinutesPerTrace);
  s.MmPerMinute = h.MmPerMinute;
  s.ClockReset = false;
}

}  // namespace krv
