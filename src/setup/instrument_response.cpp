/*
 * Builds the impulse response of an instrument as a spectrum and turns it into a time series at
 * the end. ComputeInstrumentResponse passes one Stage through the steps: BlockStage fills the
 * spectrum from the response block or the built-in formulas, resp2d converts motion, and
 * RenormaliseTable, the attenuation and the band-pass follow in that order. The gain and the
 * response gain travel beside the spectrum, and each renormalisation shifts a factor from one to
 * the other. A step that fails sets a Status, and the computation stops there. Intermediate
 * results are copied out only when the caller supplies a place for them.
 */
#include "setup/instrument_response.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "setup/resample.h"

namespace krv {

namespace {

constexpr std::array<double, 5> kCouplingMagnification = {375, 750, 1500, 3000, 6000};
constexpr std::array<double, 5> kCoupling15 = {0.003, 0.013, 0.047, 0.204, 0.805};
constexpr std::array<double, 5> kCoupling30 = {0.003, 0.012, 0.044, 0.195, 0.767};
// Used by the attenuation operator alone; the other formulas here take kPi.
constexpr double kPiSingle = 3.14159265;
constexpr double kVanishing = 1e-6;  // of the largest modulus of a response

Complex ToComplex(double re, double im) { return {static_cast<float>(re), static_cast<float>(im)}; }

void Dump(const ResponseHooks& hooks, const std::string& title, const Spectrum& s, float df) {
  if (hooks.Dumps == nullptr) return;
  ResponseDump d{title, true, df, std::vector<Complex>(s.begin(), s.end()), {}};
  hooks.Dumps->push_back(std::move(d));
}

void Dump(const ResponseHooks& hooks, const std::string& title, std::span<const float> v,
          float step) {
  if (hooks.Dumps == nullptr) return;
  ResponseDump d{title, false, step, {}, std::vector<float>(v.begin(), v.end())};
  hooks.Dumps->push_back(std::move(d));
}

void Notice(const ResponseHooks& hooks, const std::string& line) {
  if (hooks.Notice) hooks.Notice(line);
}

// |D| of the long-period response at u = Ts / T.
double LongPeriodAmplitude(double u, double a1, double a2, double a3, double a4, double* re,
                           double* im) {
  // Even powers of u make the real part of the denominator and odd powers the imaginary part. The
  // result is u over its modulus; the caller gets the two parts through the pointers when it needs
  // the phase.
  const double r = 1 - a2 * u * u + a4 * u * u * u * u;
  const double i = a1 * u + a3 * u * u * u;
  if (re != nullptr) *re = r;
  if (im != nullptr) *im = i;
  return u / std::sqrt(r * r + i * i);
}

struct ShortPeriodTerms {
  double amplitude;  // without the sign
  double phase;
};

// Evaluates the short-period system at the angular frequency w (rad/s), with all constants fixed
// inside. The network enters through x, which grows with w: c is the cosine of atan(x), and the
// same angle is subtracted from the phase. At w = 0 the amplitude is 0.
ShortPeriodTerms ShortPeriodAt(double w) {
  constexpr double kTs = 1.0, kTg = 1.33;
  constexpr double g = 6.8, r1 = 152.5, r2 = 170.0, r3 = 18.0;
  constexpr double s = r2 * r1 + r2 * r3 + r3 * r1;
  const double ws = 2 * kPi / kTs;
  const double wg = 2 * kPi / kTg;
  const double x = (r2 + r3) * g * w / s;
  const double c = 1 / std::sqrt(1 + x * x);
  const double a = 2 * (0.49 * ws) * w * x * c * c + ws * ws;
  const double b = w * g * r3 * r3 / ((r1 + r3) * s);
  const double d = 2 * 8.377580642700195 * b * w * c * c + wg * wg;
  const double e = 0.49 * ws * c * c;
  const double gg = 1 + g * w * x / (r1 + r3);
  const double h = 8.377580642700195 * gg * c * c;
  const double a1 = a - w * w;
  const double b1 = d - w * w;
  const double re = a1 * b1 - 4 * e * h * w * w;
  const double im = 2 * w * (e * b1 + h * a1);
  return {w * w * w * c / std::sqrt(re * re + im * im), FnAtan2(re, im) - std::atan(x)};
}

bool Finite(const Spectrum& s) {
  for (const Complex& c : s) {
    if (!std::isfinite(c.re) || !std::isfinite(c.im)) return false;
  }
  return true;
}

// What the steps hand on. The pole-zero and table stages scale their spectrum by gain times
// responseGain, so a change to one of the two must be balanced in the other. renormaliseRl puts
// off the normalisation of a table until the motion conversion is done.
struct Stage {
  Spectrum spectrum;
  float gain = 1;
  float responseGain = 1;
  bool renormaliseRl = false;
  Status outcome;
  bool fatal = false;
};

// Pole-zero blocks: PZ in rad/s, PZA renormalised at f0, PZB all in Hz.
void PoleZeroStage(Stage& st, const ResponseBlock& b, int nf, float df, float f0,
                   const ResponseHooks& hooks) {
  // Values holds the zeros first and then the poles, each as a real and an imaginary part: 2 zeros
  // and 3 poles take elements 0 to 3 and 4 to 9. The array must hold at least 2 (nz + np) numbers,
  // as subspan does not check.
  const int nz = b.Counts[0], np = b.Counts[1];
  const std::span<const float> values(b.Values);
  const std::span<const float> zeros = values.subspan(0, 2 * static_cast<std::size_t>(nz));
  const std::span<const float> poles =
      values.subspan(2 * static_cast<std::size_t>(nz), 2 * static_cast<std::size_t>(np));
  Dump(hooks, "station zeros", zeros, 0.5f);
  Dump(hooks, "station poles", poles, 0.5f);
  const bool hz = b.TypeCode == kRespPZB;
  if (b.TypeCode != kRespPZ) {
    double fn = f0;
    // A first real of 0 means that the block brings no calibration. fn then stays at f0 and the
    // renormalisation below is skipped.
    if (b.RealsAfter[0] != 0) {
      st.responseGain = b.RealsAfter[0];
      fn = b.RealsAfter[1];
    }
    // Frequencies within 1 percent count as equal. A block calibrated at 0.05 Hz with f0 = 0.04
    // differs by 25 percent and is renormalised.
    if (std::fabs(fn - f0) / f0 > 0.01) {
      const double scale = static_cast<double>(st.gain) * st.responseGain;
      const Complex h0 = PoleZeroValue(f0, scale, zeros, poles, hz);
      const double m = std::hypot(h0.re, h0.im);
      // A response that all but vanishes at f0 cannot be normalised there.
      double largest = 0;
      for (const Complex& c : PoleZeroSpectrum(nf, df, scale, zeros, poles, hz)) {
        largest = std::max(largest, static_cast<double>(ComplexModulus(c)));
      }
      // The negated comparison also refuses a modulus that is not a number.
      if (!(m > kVanishing * largest) || !std::isfinite(m)) {
        st.outcome = Status::Fail("Response is 0 at the reference frequency " + FnStr(f0) + " Hz");
        return;
      }
      // The product of the two gains is kept, so only their split changes: gain 1000, response
      // gain 2 and m = 500 become 500 and 4. responseGain has to be set first because it uses the
      // old gain.
      st.responseGain = static_cast<float>(st.gain * static_cast<double>(st.responseGain) / m);
      st.gain = static_cast<float>(m);
    }
  }
  st.spectrum =
      PoleZeroSpectrum(nf, df, static_cast<double>(st.gain) * st.responseGain, zeros, poles, hz);
}

// A table of amplitude and phase (degrees) at steps of dfr from 0 Hz.
void TableStage(Stage& st, const ResponseBlock& b, int nf, float df, float f0,
                const ResponseHooks& hooks) {
  const float dfr = b.RealsAfter[0];
  double fn = f0;
  if (b.RealsAfter[1] == 0) {
    Notice(hooks, "gain,rfreq,calcons= " + FnStr(st.gain) + " " + FnStr(f0) + " " +
                      FnStr(st.responseGain));
  } else {
    st.responseGain = b.RealsAfter[1];
    fn = b.RealsAfter[2];
  }
  // Only a flag is set here, since the modulus at f0 has to be measured on the finished
  // displacement response.
  st.renormaliseRl = std::fabs(fn - f0) / f0 > 0.01;
  const int n = b.Counts[0];
  std::vector<float> amplitude(static_cast<std::size_t>(n)), phase(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    amplitude[static_cast<std::size_t>(k)] = b.Values[2 * static_cast<std::size_t>(k)];
    phase[static_cast<std::size_t>(k)] = b.Values[2 * static_cast<std::size_t>(k) + 1];
  }
  // A table with one entry needs no step, because it fills the bin at 0 Hz alone.
  if (dfr <= 0 && n > 1) {
    st.outcome = Status::Fail("Response table with a frequency step of " + FnStr(dfr));
    return;
  }
  // The table is moved to the bins of the spectrum unless the steps agree within 1 percent; in
  // that case entry k is taken for bin k as it stands. Amplitude and phase are resampled as
  // separate curves.
  if (n > 1 && std::fabs(dfr - df) / df > 0.01) {
    Notice(hooks, " Adj dfreq: " + FormatFixed(dfr, 5, 3).value_or("*****") + "->" +
                      FormatFixed(df, 5, 3).value_or("*****"));
    std::vector<float> f(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
      f[static_cast<std::size_t>(k)] = static_cast<float>(k * static_cast<double>(dfr));
    const float last = f.back();
    const Vector1<float> a = ResampleCurve(0, last, f, amplitude, df, nf);
    const Vector1<float> p = ResampleCurve(0, last, f, phase, df, nf);
    amplitude.assign(a.begin(), a.end());
    phase.assign(p.begin(), p.end());
  }
  // Bins beyond the table have no response.
  st.spectrum = Spectrum(nf);
  const double scale = static_cast<double>(st.gain) * st.responseGain;
  for (int k = 1; k <= std::min<int>(nf, static_cast<int>(amplitude.size())); ++k) {
    const double a = amplitude[static_cast<std::size_t>(k - 1)] * scale;
    const double ph = FnRad(phase[static_cast<std::size_t>(k - 1)]);
    st.spectrum(k) = ToComplex(a * std::cos(ph), a * std::sin(ph));
  }
}

void TimeSeriesStage(Stage& st, const ResponseBlock& b, int nfft, float dt,
                     const ResponseHooks& hooks) {
  const float interval = b.RealsBefore[0];
  const float scale = b.RealsBefore[1];
  // The samples are not resampled. A yes, or no hook at all, takes them as spaced by dt: a block
  // at 0.5 s used with dt = 1 is stretched to twice its length. A no is fatal, unlike the other
  // failures of the stages.
  if (interval != dt) {
    const std::string question = "Set time series sample interval (" + FnStr(interval) +
                                 ") to dt of data (" + FnStr(dt) + ")";
    if (hooks.Confirm && !hooks.Confirm(question)) {
      st.outcome = Status::Fail("Time series sample interval " + FnStr(interval) +
                                " differs from dt of data " + FnStr(dt));
      st.fatal = true;
      return;
    }
  }
  if (scale == 0) {
    st.outcome = Status::Fail("Time series response with a scale of 0");
    return;
  }
  // Zeros fill the series up to nfft, the power of 2 that forfft needs, and samples beyond nfft
  // are dropped.
  std::vector<float> series(static_cast<std::size_t>(nfft), 0.0f);
  const int n = std::min<int>(b.Counts[0], nfft);
  for (int k = 0; k < n; ++k) {
    series[static_cast<std::size_t>(k)] = static_cast<float>(b.Values[static_cast<std::size_t>(k)] *
                                                             static_cast<double>(st.gain) / scale);
  }
  st.spectrum = forfft(dt, series);
}

void BlockStage(Stage& st, const ResponseRequest& rq, const ResponseBlock* block, int nfft,
                float df, float f0, const ResponseHooks& hooks) {
  const int nf = nfft / 2 + 1;
  // No block is treated like kRespNone, so the built-in constants apply.
  const int code = block != nullptr ? block->TypeCode : kRespNone;
  switch (code) {
    case kRespNone:
    case kRespCO: {
      SeismometerConstants k = BuiltInConstants(rq.InstrumentCode);
      if (code == kRespCO) {
        const auto& r = block->RealsAfter;
        // The order is that of the fields: Ts, Hs, Tg, Hg, Tn.
        k = {r[0], r[1], r[2], r[3], r[4]};
      }
      // ShortPeriodResponse has its own constants, so k, even from a CO block, matters only on the
      // long-period branch.
      const bool shortPeriod = rq.InstrumentCode == 3 || rq.InstrumentCode == 5;
      st.spectrum = shortPeriod ? ShortPeriodResponse(nf, df, st.gain)
                                : WwssnLongPeriodResponse(nf, df, st.gain, k);
      return;
    }
    case kRespTS: TimeSeriesStage(st, *block, nfft, rq.SampleInterval, hooks); return;
    case kRespPZ:
    case kRespPZA:
    case kRespPZB: PoleZeroStage(st, *block, nf, df, f0, hooks); return;
    case kRespRL: TableStage(st, *block, nf, df, f0, hooks); return;
    case kRespXF:
      st.outcome = Status::Fail("External file response (should not happen here)");
      return;
    // The flat spectrum of ones set by the caller stays as the response.
    case kRespEND: return;
    default:
      if (!ResponseTypeImplemented(code)) {
        st.outcome = Status::Fail("Response type " + ResponseKeyword(code) + " not implemented");
      } else {
        st.outcome = Status::Fail("Unknown instrument response type: " + FnStr(code));
      }
  }
}

// The modulus at f0, interpolated between the bins around it.
Status RenormaliseTable(Stage& st, float df, float f0) {
  const int nf = st.spectrum.size();
  int k = 1;
  while (k <= nf && (k - 1) * static_cast<double>(df) < f0) ++k;
  // f0 lies above the last bin. With dt = 1 s that bin is at 0.5 Hz, so an f0 of 1 Hz ends here.
  if (k > nf) return Status::Fail("Max response frequency too low");
  // x is the distance from bin k back to f0 in bins. For df = 0.03 and f0 = 0.04, k is 3 (0.06 Hz)
  // and x is 2/3, so h0 takes 2/3 of bin 2 and 1/3 of bin 3.
  double x = ((k - 1) * static_cast<double>(df) - f0) / df;
  int neighbour = k - 1;
  if (k == 1) {
    neighbour = 2;
    x = -x;
  }
  if (neighbour > nf) neighbour = k;
  const double a = ComplexModulus(st.spectrum(k));
  const double h0 = a - x * (a - ComplexModulus(st.spectrum(neighbour)));
  double largest = 0;
  for (const Complex& c : st.spectrum) {
    largest = std::max(largest, static_cast<double>(ComplexModulus(c)));
  }
  if (!(h0 > kVanishing * largest))
    return Status::Fail("Response is 0 at the reference frequency " + FnStr(f0) + " Hz");
  // The same exchange as in PoleZeroStage: the spectrum is left alone, and the gain becomes its
  // modulus at f0.
  st.responseGain = static_cast<float>(st.gain * static_cast<double>(st.responseGain) / h0);
  st.gain = static_cast<float>(h0);
  return {};
}

}  // namespace

SeismometerConstants BuiltInConstants(int instrumentCode) {
  switch (instrumentCode) {
    case 2: return {30.0f, 1.5f, 100.0f, 1.0f, 30.0f};
    case 3: return {1.0f, 1.0f, 1.33f, 1.0f, 1.0f};
    default: return {15.0f, 0.93f, 100.0f, 1.0f, 15.0f};
  }
}

double CouplingFactor(double magnification, double ts) {
  // 22.5 s is halfway between the two tabulated periods.
  const auto& table = ts < 22.5 ? kCoupling15 : kCoupling30;
  std::size_t k = 1;
  while (k < 4 && kCouplingMagnification[k] < magnification) ++k;
  // k runs from 1 to 4, so there is a pair of entries for any magnification, and outside the table
  // the line of the end pair is extended. A magnification of 1000 at 15 s lies between 750 and
  // 1500 and gives 0.013 + 250 x 0.034 / 750, about 0.0243.
  const double m0 = kCouplingMagnification[k - 1], m1 = kCouplingMagnification[k];
  return table[k - 1] + (magnification - m0) * (table[k] - table[k - 1]) / (m1 - m0);
}

Spectrum WwssnLongPeriodResponse(int nf, float df, float magnification,
                                 const SeismometerConstants& c) {
  const double sigma = CouplingFactor(magnification, c.Ts);
  const double r = static_cast<double>(c.Tg) / c.Ts;
  const double hs = c.Hs, hg = c.Hg;
  const double a1 = -2 * (hg / r + hs);
  const double a2 = 1 + 1 / (r * r) + 4 * (1 - sigma) * hs * hg / r;
  const double a3 = 2 * (hs / r + hg) / r;
  const double a4 = 1 / (r * r);
  // The loop below passes u as 1/(Ts f), the wave period over Ts, and Tn/Ts is the same measure at
  // the period Tn. Dividing by a0 thus makes the modulus at Tn equal to the magnification.
  const double a0 =
      LongPeriodAmplitude(static_cast<double>(c.Tn) / c.Ts, a1, a2, a3, a4, nullptr, nullptr);
  const double scale = magnification / a0;
  Spectrum s(nf);
  // Bin 1 is left at 0, as its u would be a division by 0.
  for (int k = 2; k <= nf; ++k) {
    const double f = (k - 1) * static_cast<double>(df);
    double re = 0, im = 0;
    const double amp = LongPeriodAmplitude(1 / (c.Ts * f), a1, a2, a3, a4, &re, &im) * scale;
    const double phase = kPi + FnAtan2(re, im);
    s(k) = ToComplex(amp * std::cos(phase), amp * std::sin(phase));
  }
  return s;
}

Spectrum ShortPeriodResponse(int nf, float df, float magnification) {
  // The magnification holds at 1 Hz. The minus sign left out by ShortPeriodAt is put in with amp
  // below.
  const double a0 = ShortPeriodAt(2 * kPi / 1.0).amplitude;
  const double scale = std::fabs(magnification / a0);
  Spectrum s(nf);
  for (int k = 2; k <= nf; ++k) {
    const ShortPeriodTerms t = ShortPeriodAt(2 * kPi * (k - 1) * static_cast<double>(df));
    const double amp = -t.amplitude * scale;
    s(k) = ToComplex(amp * std::cos(t.phase), amp * std::sin(t.phase));
  }
  return s;
}

Complex PoleZeroValue(double f, double scale, std::span<const float> zeros,
                      std::span<const float> poles, bool hz) {
  const double w = hz ? f : 2 * kPi * f;
  double re = scale, im = 0;
  auto times = [&](double a, double b) {
    const double r = re * a - im * b;
    im = re * b + im * a;
    re = r;
  };
  // Each factor is i w minus a root, with real part -re and imaginary part w - im. A last number
  // without a partner is ignored.
  for (std::size_t k = 0; k + 1 < zeros.size(); k += 2) times(-zeros[k], w - zeros[k + 1]);
  for (std::size_t k = 0; k + 1 < poles.size(); k += 2) {
    const double a = -poles[k], b = w - poles[k + 1];
    const double m = a * a + b * b;
    // Multiplies by the inverse of the factor. A pole exactly at i w makes m 0 and the value not
    // finite, which ComputeInstrumentResponse refuses at its end.
    times(a / m, -b / m);
  }
  return ToComplex(re, im);
}

Spectrum PoleZeroSpectrum(int nf, float df, double scale, std::span<const float> zeros,
                          std::span<const float> poles, bool hz) {
  Spectrum s(nf);
  // The bin at 0 Hz is not evaluated and stays 0, so a pole at the origin does no harm there.
  for (int k = 2; k <= nf; ++k) {
    s(k) = PoleZeroValue((k - 1) * static_cast<double>(df), scale, zeros, poles, hz);
  }
  return s;
}

float resp2d(Spectrum& spectrum, float df, float gain, float f0) {
  for (int k = 1; k <= spectrum.size(); ++k) {
    const double w = 2 * kPi * (k - 1) * static_cast<double>(df);
    const Complex v = spectrum(k);
    // Multiplying by i w swaps the parts and changes one sign. The modulus at f0 grows by 2 pi f0,
    // about 0.251 at 0.04 Hz, and the returned gain by the same factor, so a gain normalised
    // earlier still fits.
    spectrum(k) = ToComplex(-w * v.im, w * v.re);
  }
  return static_cast<float>(gain * 2 * kPi * f0);
}

void AttenuationOperator(Spectrum& spectrum, float tStar, float dt, int nfft) {
  if (tStar == 0) return;
  const double dw = 2 * kPiSingle / (nfft * static_cast<double>(dt));
  const double wn = kPiSingle / dt;
  // Starts at bin 2 because the logarithm has no value at w = 0; bin 1 keeps its value, the limit
  // of the operator there.
  for (int k = 2; k <= std::min(nfft / 2 + 1, spectrum.size()); ++k) {
    const double w = (k - 1) * dw;
    const double amp = std::exp(-0.5 * w * tStar);
    // Below the Nyquist frequency the logarithm is negative, which is a delay that grows towards
    // low frequencies. With t* = 1 s it is ln 2 / pi, about 0.22 s, at half the Nyquist frequency.
    const double ph = w * tStar * std::log(w / wn) / kPiSingle;
    const Complex v = spectrum(k);
    const double c = amp * std::cos(ph), s = amp * std::sin(ph);
    spectrum(k) = ToComplex(v.re * c - v.im * s, v.re * s + v.im * c);
  }
}

float ReferenceFrequency(int instrumentCode, float lowPass) {
  const bool longPeriod = instrumentCode == 1 || instrumentCode == 2 || instrumentCode == 4;
  return longPeriod || lowPass > 2.0f ? 0.04f : 1.0f;
}

InstrumentResponse ComputeInstrumentResponse(const ResponseRequest& rq, const ResponseBlock* block,
                                             const ResponseHooks& hooks) {
  InstrumentResponse out;
  // The negated test also catches an interval that is not a number. It has to come before the
  // divisions by dt. 255 points at 1 s go on to nfft = 256, nf = 129 and df = 1/256 Hz.
  if (!(rq.SampleInterval > 0) || !std::isfinite(rq.SampleInterval) || rq.Points < 1) {
    out.Outcome = Status::Fail("Sample interval " + FnStr(rq.SampleInterval) + " cannot be used");
    return out;
  }
  const int nfft = FftLength(rq.Points);
  const int nf = nfft / 2 + 1;
  const float dt = rq.SampleInterval;
  const float df = static_cast<float>(1.0 / (nfft * static_cast<double>(dt)));
  const float f0 = ReferenceFrequency(rq.InstrumentCode, rq.LowPass);
  Stage st;
  st.spectrum = Spectrum(nf);
  st.gain = rq.Gain;
  st.responseGain = rq.ResponseGain;
  // Ones stand for an instrument that changes nothing; most block types replace them.
  for (Complex& c : st.spectrum) c = {1.0f, 0.0f};

  BlockStage(st, rq, block, nfft, df, f0, hooks);
  if (!st.outcome.ok()) {
    out.Outcome = st.outcome;
    out.Fatal = st.fatal;
    return out;
  }
  Dump(hooks, "raw instr response", st.spectrum, df);
  if (hooks.Dumps != nullptr) {
    const Vector1<float> raw = invfft(nfft, dt, st.spectrum);
    Dump(hooks, "time series of raw instr response", raw.Span(1, nfft), dt);
  }
  // Each pass takes off one time derivative: one for a velocity response, two for acceleration.
  // More than two are never made.
  for (int pass = 0; pass < FnMotionBits(rq.DataTypeWord) && pass < 2; ++pass) {
    st.gain = resp2d(st.spectrum, df, st.gain, f0);
    Dump(hooks, "freq response after resp2d conversion", st.spectrum, df);
  }
  if (st.renormaliseRl) {
    if (Status s = RenormaliseTable(st, df, f0); !s.ok()) {
      out.Outcome = s;
      return out;
    }
  }
  // From here on st.gain is left alone, so the reported magnification does not include the loss by
  // t* or by the band-pass.
  AttenuationOperator(st.spectrum, rq.TStar, dt, nfft);
  but3p(st.spectrum, df, rq.HighPass, rq.LowPass);
  if (rq.LowPass > 0) {
    // Each period in the plain number form, so that the two stay apart.
    const auto plain = [](float x) { return (x < 0 ? "" : " ") + FnStr(x); };
    Dump(hooks,
         "freq response after but3p w/hpfilt,filtlp=" + plain(rq.HighPass) + plain(rq.LowPass),
         st.spectrum, df);
  }
  // This has to follow the filters, so that overflow from any earlier step is caught. A gain of 0
  // is refused as well.
  if (!Finite(st.spectrum) || !std::isfinite(st.gain) || !(st.gain != 0)) {
    out.Outcome = Status::Fail("Instrument response is not finite");
    return out;
  }
  out.Samples = invfft(nfft, dt, st.spectrum);
  Dump(hooks, "time series after invfft", out.Samples.Span(1, nfft), dt);
  // Bins that are each finite can still overflow when they are summed.
  if (!std::all_of(out.Samples.begin(), out.Samples.end(),
                   [](float v) { return std::isfinite(v); })) {
    out.Outcome = Status::Fail("Instrument response is not finite");
    return out;
  }
  // The gains are handed over only on success. After a failure they keep their defaults of 1, and
  // Samples may already be filled, so Outcome must be read first.
  out.Gain = st.gain;
  out.ResponseGain = st.responseGain;
  return out;
}

bool ResponseGainMayChange(int dataTypeWord, const ResponseBlock* block) {
  if (FnMotionBits(dataTypeWord) > 0) return true;
  const int code = block ? block->TypeCode : kRespNone;
  // PZ is missing because PoleZeroStage keeps its gains as given. True means only that a change is
  // possible: a PZA block calibrated within 1 percent of f0 keeps its magnification.
  return code == kRespPZA || code == kRespPZB || code == kRespRL;
}

PdtCheck CheckPdtDesignation(int instrumentCode, int dataTypeWord) {
  const int t = FnLow7(dataTypeWord);
  PdtCheck out{instrumentCode, false};
  // Codes 4 and above need a type of at least 3, and codes below 4 any type but 3. Code 5 with
  // type 0 becomes 3, and code 3 with type 3 becomes 5.
  const bool inconsistent = (instrumentCode > 3 && t < 3) || (instrumentCode < 4 && t == 3);
  if (!inconsistent) return out;
  out.Changed = true;
  switch (instrumentCode) {
    case 4:
    case 6:
    case 7: out.InstrumentCode = 1; break;
    case 5: out.InstrumentCode = 3; break;
    // The way back is not exact: code 2 becomes 4, and 4 would return as 1.
    case 1:
    case 2: out.InstrumentCode = 4; break;
    case 3: out.InstrumentCode = 5; break;
    // A code without a counterpart is left as it is and reported as unchanged.
    default: out.Changed = false; break;
  }
  return out;
}

}  // namespace krv
