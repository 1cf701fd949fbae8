/*
 * Turns the window First to Last of an edited seismogram into a record of its own, with times and
 * sample numbers counted from the window, and formats such records as text.
 */
#include "interpolation/inv_record.h"

#include <algorithm>

#include "platform/files.h"

namespace krv {

Status BuildInvTrace(const EditedSeismogram& s, const TraceInfo& trace,
                     std::string_view responseText, InvTrace& out) {
  InvTrace t;
  std::string station = trace.Station;
  while (!station.empty() && station.back() == ' ') station.pop_back();
  t.Station = station;
  t.PhaseCode = s.IsSh() ? Phase::SH : Phase::P;
  t.Motion = trace.Motion;
  t.Instrument = trace.Instrument;
  t.Distance = s.Distance;
  t.Azimuth = s.Azimuth;
  t.Gain = s.Gain;
  const float start = s.FnSampleTime(s.First);
  t.StartTime = start;
  t.Weight = 1.0f;
  // With First 101, Last 300 and Pick 151, the pick becomes sample 51 of the 200 copied, X[100] to
  // X[299].
  t.PickSample = s.Pick - s.First + 1;
  t.Samples.assign(s.X.begin() + (s.First - 1), s.X.begin() + s.Last);
  t.Peak = PeakAmplitude(s.X, s.First, s.Last);
  t.SampleInterval = s.Dt;
  // An arrival predicted before the window starts is set to 0.
  t.PredictedArrival = std::max(0.0f, s.Predicted - start);
  t.HighPass = s.HighPassUsed;
  t.LowPass = s.LowPassUsed;

  std::vector<std::string> lines = files::SplitLines(responseText);
  if (lines.empty()) return Status::Fail("seismogram " + station + ": no response block");
  t.Keyword = lines.front();
  while (!t.Keyword.empty() && t.Keyword.back() == ' ') t.Keyword.pop_back();
  lines.erase(lines.begin());
  t.ResponseLines = std::move(lines);
  if (Status made = MakeGainWhole(t); !made) {
    return Status::Fail("seismogram " + station + ": " + made.message());
  }
  // Assigned only here, so a failure leaves the caller's record as it was.
  out = std::move(t);
  return Status::Ok();
}

Status InvRecordText(const InvTrace& t, std::string& text) {
  return WriteInvTrace(t, 6, "seismogram " + t.Station, text);
}

}  // namespace krv
