// Instrument responses: the impulse response to ground displacement, on the
// seismogram's sample interval, of the recording instrument with t* and the
// record's band-pass.
//
// Notation: spectra are one-sided (fourier.h), f in Hz, w = 2 pi f in
// rad/s, dt in s; nfft is the smallest power of 2 above the number of points
// asked for (255 gives 256), nf = nfft/2 + 1, df = 1/(nfft dt). The gain is
// the magnification; f0, the frequency at which a response is normalised,
// is 0.04 Hz for long-period instruments (codes 1, 2, 4) or a low-pass
// period above 2 s, else 1 Hz.
//
// The WWSSN long-period response is that of an electromagnetic seismometer
// coupled to a galvanometer (Hagiwara, 1958, Bull. Earthq. Res. Inst. 36,
// 139-164), written in u = Ts/T; the short-period response adds the
// attenuating network of the WWSSN short-period system. Attenuation is the
// causal operator exp(-w t*/2) exp(i w t* ln(w/wN)/pi) with wN the Nyquist
// angular frequency (after Futterman, 1962, J. Geophys. Res. 67, 5279-5291).
// The band-pass is the causal three-pole Butterworth filter of fourier.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/array1.h"
#include "platform/status.h"
#include "setup/fourier.h"
#include "setup/response_block.h"

namespace krv {

struct SeismometerConstants {
  float Ts = 15;  // seismometer period, s
  float Hs = 0.93f;
  float Tg = 100;  // galvanometer period, s
  float Hg = 1;
  float Tn = 15;  // normalisation period, s
};
// The built-in constants of instrument codes 1 (15 s), 2 (30 s), 3 (short
// period); other codes take those of code 1.
SeismometerConstants BuiltInConstants(int instrumentCode);
// The coupling factor of the long-period system at a magnification,
// interpolated in the table of 15 s or of 30 s seismometers (the nearer one
// for other periods).
double CouplingFactor(double magnification, double ts);

Spectrum WwssnLongPeriodResponse(int nf, float df, float magnification,
                                 const SeismometerConstants& k);
Spectrum ShortPeriodResponse(int nf, float df, float magnification);
// scale x product (s - z) / product (s - p) with s = i w, w = f (Hz flag) or
// 2 pi f. zeros and poles hold real and imaginary parts in turn.
Complex PoleZeroValue(double f, double scale, std::span<const float> zeros,
                      std::span<const float> poles, bool hz);
Spectrum PoleZeroSpectrum(int nf, float df, double scale, std::span<const float> zeros,
                          std::span<const float> poles, bool hz);
// Response to velocity into response to displacement: each bin times i w;
// returns the gain times 2 pi f0.
float resp2d(Spectrum& spectrum, float df, float gain, float f0);
void AttenuationOperator(Spectrum& spectrum, float tStar, float dt, int nfft);

// Reference frequency f0 (Hz) of a seismogram.
float ReferenceFrequency(int instrumentCode, float lowPass);

// One intermediate result, for the debug file.
struct ResponseDump {
  std::string Title;
  bool Frequency = false;      // a frequency response (else a time series)
  float Step = 0;              // Hz or s
  std::vector<Complex> Bins;   // frequency responses
  std::vector<float> Samples;  // time series
};

struct ResponseRequest {
  int InstrumentCode = 1;
  int DataTypeWord = 0;  // response type code and motion (common/helpers.h)
  float TStar = 0;
  float SampleInterval = 1;
  int Points = 255;
  float HighPass = 0;  // periods in s, 0 for none
  float LowPass = 0;
  float Gain = 1;          // the seismogram's magnification
  float ResponseGain = 1;  // the value the block parser left
};

struct ResponseHooks {
  // A question with a default of yes; no hook answers yes.
  std::function<bool(const std::string& question)> Confirm;
  // A line shown on the screen.
  std::function<void(const std::string& line)> Notice;
  std::vector<ResponseDump>* Dumps = nullptr;  // when set, receives every stage
};

struct InstrumentResponse {
  Status Outcome;          // a failure means no response for this seismogram
  bool Fatal = false;      // the user declined to go on: the program ends
  Vector1<float> Samples;  // nfft samples of the impulse response
  float Gain = 1;          // the magnification at f0 when renormalised, else the request's
  float ResponseGain = 1;
};

// The block is the one the response is built from (after any XF reference);
// nullptr stands for no block.
InstrumentResponse ComputeInstrumentResponse(const ResponseRequest& request,
                                             const ResponseBlock* block,
                                             const ResponseHooks& hooks = {});

// Whether the response of a record can come out with another magnification
// than its gain: a velocity or acceleration record, or a PZA, PZB or RL
// block, which are renormalised at the reference frequency.
bool ResponseGainMayChange(int dataTypeWord, const ResponseBlock* block);

// The instrument code that agrees with the response type of the data-type
// word, and whether it had to change: codes above 3 without a pole-zero or
// other GDSN-type block become WWSSN codes, and WWSSN codes with PZ blocks GDSN ones.
struct PdtCheck {
  int InstrumentCode = 0;
  bool Changed = false;
};
PdtCheck CheckPdtDesignation(int instrumentCode, int dataTypeWord);

// kriresp.dbg text of the dumps of one seismogram (label as FnStationLabel
// gives it, type the PDT name).
std::string ResponseDebugText(const std::vector<ResponseDump>& dumps, const std::string& label,
                              const std::string& typeName);

}  // namespace krv
