// The traces of one input set: up to 100 traces read from a .DIG file of
// digitized WWSSN records and a .DSN file of GDSN traces, each with what is
// derived from its header (network, phase-data type, motion, position,
// predicted arrival) and the order in which they are offered for editing.
//
// Times are seconds after the origin time of the event. A WWSSN trace is a
// run of irregular points (time, amplitude); a GDSN trace a run of samples
// at its interval.
#pragma once

#include <string>
#include <vector>

#include "common/array1.h"

namespace krv {

inline constexpr int kMaxInputTraces = 100;
inline constexpr int kMaxTraceSamples = 3072;

enum class Network { Wwssn = 1, Gdsn = 2 };
enum class TraceFlag { New, Written, Skipped };

// "WWSSN", "GDSN".
std::string NetworkName(Network n);
// The two characters of a trace's flag in the lists: "  ", "w ", "s ".
std::string FlagText(TraceFlag f);
// "d", "v", "a" for the motion codes 0, 1, 2.
char MotionLetter(int motion);

struct TraceInfo {
  std::string Station;    // 4 characters, lower case, blank-padded
  std::string Component;  // 3 characters, lower case; lvz is kept as lpz with motion 1
  int Instrument = 0;     // 1-3 WWSSN, 4, 5, 7 GDSN
  Network Net = Network::Wwssn;
  int Motion = 0;   // 0 displacement, 1 velocity, 2 acceleration
  int PdtCode = 0;  // 1-7
  TraceFlag Flag = TraceFlag::New;
  float Dt = 0;            // GDSN: the header's interval; WWSSN: 0 (irregular points)
  float Gain = 1;          // WWSSN: the magnification, positive; GDSN: 1
  float ResponseGain = 1;  // the gain constant of the response block, positive
  int ResponseType = 0;    // the response block's type code
  int ResponseRecord = 0;  // first record of the trace's block in instcons.tmp, 0 when not stored
  int PointCount = 0;      // samples (GDSN) or points (WWSSN)
  float StartTime = 0, EndTime = 0;
  int RecordStart = 0;  // first record of the trace in data.tmp
  float StationLatitude = 0, StationLongitude = 0;
  float Distance = 0, Azimuth = 0, BackAzimuth = 0;  // degrees
  float Predicted = 0;  // predicted arrival, s after the origin; 0 when none
};

// The phase that a component gives in the seismogram menu: 1 LP P (lpz), 2 LP
// SH (lpn, lpe), 3 SP P (spz), 4 BB P (bbz); 0 for any other component.
int MenuPhaseOfComponent(const std::string& component);

// The phase-data type of a component recorded by a network; 0 when there is
// none (a WWSSN bbz, or a component of no known name).
int PdtOfComponent(Network net, const std::string& component);

// The processing order: vertical traces by azimuth (at one station short
// period before broadband before long period, irregular WWSSN points before
// GDSN intervals), then the horizontal long-period traces by azimuth (north
// before east), then the rest. order(k) is the trace at position k.
Vector1<int> OrderSeismograms(const Vector1<TraceInfo>& traces);

// The first trace from `position` on in the order with this station,
// component and network that is neither written nor skipped; 0 when none.
int FindTrace(const Vector1<TraceInfo>& traces, const Vector1<int>& order, int position,
              const std::string& station, const std::string& component, Network net);

}  // namespace krv
