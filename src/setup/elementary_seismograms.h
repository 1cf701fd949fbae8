// Elementary seismograms: the crustal arrivals drawn with the instrument
// response, and their convolution with one triangular element of the source
// time function, whose apparent duration follows the directivity of a line
// source.
//
// Units: times and durations in s, dt the sample interval; velocities km/s;
// azimuths and plunges in degrees; ray angles in radians from the downward
// vertical (a wave leaving upwards has an angle above pi/2). A line source
// rupturing at speed Vr along the unit vector r shortens the element seen
// along the ray unit vector n to tau' = tau (1 - (Vr / v) r.n) (Ben-Menahem,
// 1961, Bull. Seism. Soc. Am. 51, 401-435).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/array1.h"
#include "setup/crustal_arrivals.h"
#include "setup/response_block.h"

namespace krv {

// The computed impulse response as it enters the store of responses:
// delayed by one sample, divided by the gain g, `points` values; 0 beyond
// the samples that were computed.
Vector1<float> PlaceResponse(std::span<const float> computed, float gain, int points);

// Component `column` (1 or 2) of an elementary seismogram of `dataPoints`
// samples: every arrival of the table whose amplitude is at least 1 % of the
// strongest of its column adds a copy of the response delayed by its delay,
// interpolated linearly between samples. The response is 0 beyond its end.
Vector1<float> SumArrivals(const ArrivalTable& table, int column, std::span<const float> response,
                           int dataPoints, float dt);

// The elementary seismograms of one seismogram: its arrivals and, for each
// component (P and SV for a P seismogram, SH for an SH one), their sum drawn
// with the placed response.
struct ElementarySeismogram {
  ArrivalTable Arrivals;
  std::vector<Vector1<float>> Components;
};
ElementarySeismogram ComputeElementarySeismogram(const CrustModel& crust, bool isP, float slowness,
                                                 int dataPoints, float dt,
                                                 std::span<const float> response);

// The record of amps.tmp for one seismogram: the station line, the count,
// and one line an arrival (delay, amplitude of each column).
std::string CrustalArrivalRecordText(const std::string& label, int phaseCode, int instrumentCode,
                                     const ArrivalTable& table);

// What decides whether two seismograms have one instrument response.
struct InstrumentKey {
  int PhaseCode = 0;
  int InstrumentCode = 0;
  float TStar = 0;
  float SampleInterval = 0;
  Array1<float, 3> ApparentTau;
  float HighPass = 0;
  float LowPass = 0;
  int DataTypeFlags = 0;
  int DataPoints = 0;
  float Gain = 0;
  float RespValue = 0;
  int RespIntA = 0;
  int RespIntB = 0;
  const ResponseBlock* Block = nullptr;  // the block the response is built from, or none
};
// True when seismogram `earlier` can lend its response to `later`: the
// settings agree, it has at least as many points, the gains agree (below
// instrument code 3) and the response blocks are equal, whatever their type.
bool IsSameInstrument(const InstrumentKey& later, const InstrumentKey& earlier);

struct Rupture {
  float Velocity = 0;  // km/s; 0 means no directivity
  float Azimuth = 0;   // degrees
  float Plunge = 0;    // degrees
};

// tau' of a wave of velocity v leaving at `rayAngle` towards the azimuth;
// StfTriangle then gives its element.
float DirectivityDuration(float tau, float azimuthDeg, float v, float rayAngle,
                          const Rupture& rupture);
// The element of half-duration tau' on the interval dt; its values sum to
// about 1. A tau' of dt or less gives 0, 1, 0.
Vector1<float> StfTriangle(float tauPrime, float dt);
// The first `keep` samples of the trace convolved with the triangle.
Vector1<float> ConvolveWithTriangle(std::span<const float> trace, std::span<const float> triangle,
                                    int keep);

struct SeismogramRay {
  bool IsP = true;     // a P-type phase-data type (else SH)
  float Slowness = 0;  // s/km
  float Azimuth = 0;   // station azimuth, degrees
};
// Apparent half-durations: (1) the direct wave, leaving downwards, (2)
// component 1 (upgoing P, or SH), (3) component 2 (upgoing SV; 0 for SH).
// A duration at or below 0 means the rupture is too fast for that wave.
Array1<float, 3> ApparentTau(const SeismogramRay& ray, float sourceVp, float sourceVs, float tau,
                             const Rupture& rupture);
// The first seismogram (from 1) for which some duration is 0 or less, 0 when
// there is none. Checked before any trace is convolved, so that new rupture
// values always start again from unconvolved traces.
int FirstRuptureTooFast(std::span<const SeismogramRay> rays, float sourceVp, float sourceVs,
                        float tau, const Rupture& rupture);

// One seismogram convolved with its elements: the unconvolved components
// and response go in, the convolved ones and the durations come out. Call
// it only after FirstRuptureTooFast found no fault.
struct ConvolvedSeismogram {
  Array1<float, 3> ApparentTau;
  std::vector<Vector1<float>> Components;
  Vector1<float> Response;  // empty when none was given (a shared response)
};
ConvolvedSeismogram ConvolveSeismogram(const SeismogramRay& ray, float sourceVp, float sourceVs,
                                       float tau, const Rupture& rupture, float dt,
                                       const std::vector<Vector1<float>>& components,
                                       const Vector1<float>* response);

}  // namespace krv
