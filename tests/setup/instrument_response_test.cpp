#include "setup/instrument_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace krv {
namespace {

using Cd = std::complex<double>;

struct Measured {
  double magnification;  // |spectrum| of the impulse response at the normalisation period
  double earlyEnergy;    // fraction of the energy in the last quarter (negative times)
  Spectrum spectrum;
};

Measured Measure(const Vector1<float>& h, float dt, int bin) {
  const Spectrum s = forfft(dt, h.Span(1, h.size()));
  double total = 0, early = 0;
  for (int k = 1; k <= h.size(); ++k) {
    total += static_cast<double>(h(k)) * h(k);
    if (k > 3 * h.size() / 4) early += static_cast<double>(h(k)) * h(k);
  }
  return {std::abs(Cd(s(bin).re, s(bin).im)), early / total, s};
}

// Seismometer coupled to a galvanometer: displacement response
// K s^3 / ((s^2 + 2 hs ws s + ws^2)(s^2 + 2 hg wg s + wg^2) - 4 sigma hs hg ws wg s^2).
Cd Electromagnetic(double f, const SeismometerConstants& c, double sigma) {
  const Cd s(0, 2 * M_PI * f);
  const double ws = 2 * M_PI / c.Ts, wg = 2 * M_PI / c.Tg;
  const Cd d = (s * s + 2.0 * c.Hs * ws * s + ws * ws) * (s * s + 2.0 * c.Hg * wg * s + wg * wg) -
               4.0 * sigma * c.Hs * c.Hg * ws * wg * s * s;
  return s * s * s / d;
}

// The impulse response of a causal system vanishes before time 0, which a
// series of one period shows as nothing at its end. A causal low-pass well
// above the band keeps the jump at time 0 from ringing into it.
TEST(BuiltInResponse, CausalWithMagnificationAtNormalisationPeriod) {
  struct Case {
    int code;
    float magnification;
    float dt;  // chosen so that 1 / Tn falls on bin `bin` of 1024 points
    int bin;
  };
  const Case cases[] = {{1, 3000, 1.875f, 129}, {2, 1500, 1.875f, 65}, {3, 25000, 0.0625f, 65}};
  for (const Case& c : cases) {
    ResponseRequest rq;
    rq.InstrumentCode = c.code;
    rq.SampleInterval = c.dt;
    rq.Gain = c.magnification;
    rq.Points = 1023;  // a period long enough for the response to die out
    const InstrumentResponse r = ComputeInstrumentResponse(rq, nullptr);
    ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
    ASSERT_EQ(r.Samples.size(), 1024);
    const Measured m = Measure(r.Samples, c.dt, c.bin);
    EXPECT_NEAR(m.magnification / c.magnification, 1.0, 1e-4) << c.code;
    EXPECT_EQ(r.Gain, c.magnification);
    rq.LowPass = 8 * c.dt;
    const Measured smooth = Measure(ComputeInstrumentResponse(rq, nullptr).Samples, c.dt, c.bin);
    EXPECT_LT(smooth.earlyEnergy, 1e-4) << c.code;
    // The same response reversed in time puts nearly all its energy there.
    Spectrum reversed = smooth.spectrum;
    for (Complex& v : reversed) v.im = -v.im;
    EXPECT_GT(Measure(invfft(1024, c.dt, reversed), c.dt, c.bin).earlyEnergy, 0.3) << c.code;
  }
}

TEST(BuiltInResponse, LongPeriodShapeIsTheSeismometerGalvanometerSystem) {
  for (int code : {1, 2}) {
    const SeismometerConstants k = BuiltInConstants(code);
    const double sigma = code == 1 ? 0.204 : 0.195;  // table values at 3000
    const float df = 0.001f;
    const Spectrum s = WwssnLongPeriodResponse(301, df, 3000, k);
    const Cd ref = Electromagnetic(1 / k.Tn, k, sigma);
    for (int bin : {5, 20, 34, 67, 150, 300}) {
      const Cd expected =
          Electromagnetic((bin - 1) * static_cast<double>(df), k, sigma) / std::abs(ref) * 3000.0;
      EXPECT_NEAR(std::abs(Cd(s(bin).re, s(bin).im) / expected - 1.0), 0, 1e-5)
          << code << " " << bin;
    }
  }
  EXPECT_NEAR(CouplingFactor(375, 15), 0.003, 1e-12);
  EXPECT_NEAR(CouplingFactor(200, 15), 0.003 - 175 * 0.010 / 375,
              1e-12);  // first interval, extrapolated
  EXPECT_NEAR(CouplingFactor(9000, 30), 0.767 + 3000 * (0.767 - 0.195) / 3000, 1e-12);
}

// One instrument, three zeros at 0 and four poles (rad/s), gain constant c.
const std::vector<double> kZeros = {0, 0, 0, 0, 0, 0};
const std::vector<double> kPoles = {-0.377, 0.183, -0.377, -0.183, -0.2, 0, -6.0, 0};
constexpr double kConstant = 8.7162;

std::string Numbers(const std::vector<double>& v, double scale) {
  std::string text;
  char item[40];
  for (std::size_t k = 0; k < v.size(); ++k) {
    std::snprintf(item, sizeof item, "%.9g%s", v[k] * scale, (k + 1) % 5 == 0 ? "\n" : ", ");
    text += item;
  }
  return text + "\n";
}

Cd PoleZero(double f) {
  const Cd s(0, 2 * M_PI * f);
  Cd h = kConstant;
  for (std::size_t k = 0; k < kZeros.size(); k += 2) h *= s - Cd(kZeros[k], kZeros[k + 1]);
  for (std::size_t k = 0; k < kPoles.size(); k += 2) h /= s - Cd(kPoles[k], kPoles[k + 1]);
  return h;
}

struct Form {
  const char* name;
  std::string keyword;
  std::string text;  // the parameter line and the values
  int motion;        // 0 displacement, 1 velocity, 2 acceleration
};

ParsedResponse ParseForm(const Form& form, const std::vector<std::string>& referenced) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : form.text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  TextCursor cursor("test.inv", lines);
  auto loader = [&](std::string_view name, std::string& resolved, std::vector<std::string>& out) {
    resolved = std::string(name);
    out = referenced;
    return Status::Ok();
  };
  return ParseInstrumentResponse(cursor, form.keyword, "", 1.0f, loader);
}

TEST(BlockResponse, OneInstrumentInEveryFormGivesOneResponse) {
  const float dt = 0.9765625f;  // f0 = 0.04 Hz on bin 11 of 256 points
  const double df = 1 / (256.0 * dt);
  const double twoPi = 2 * M_PI;
  const std::string pz =
      "3 4 " + std::to_string(kConstant) + "\n" + Numbers(kZeros, 1) + Numbers(kPoles, 1);
  std::string table = "129 " + std::to_string(df) + " " + std::to_string(kConstant) + " 0.04\n";
  std::vector<double> ampPhase;
  for (int k = 0; k < 129; ++k) {
    const Cd h = PoleZero(k * df) / kConstant;
    ampPhase.push_back(std::abs(h));
    ampPhase.push_back(k == 0 ? 0 : std::arg(h) * 180 / M_PI);
  }
  table += Numbers(ampPhase, 1);
  std::vector<std::string> referenced = {"a header line", "PZ "};
  {
    std::string l;
    for (char c : pz) {
      if (c == '\n') {
        referenced.push_back(l);
        l.clear();
      } else {
        l += c;
      }
    }
  }
  const std::vector<Form> forms = {
      {"PZ", "PZ", pz, 0},
      {"PZ of velocity", "PZ",
       "2 4 " + std::to_string(kConstant) + "\n" + Numbers({0, 0, 0, 0}, 1) + Numbers(kPoles, 1),
       1},
      {"PZ of acceleration", "PZ",
       "1 4 " + std::to_string(kConstant) + "\n" + Numbers({0, 0}, 1) + Numbers(kPoles, 1), 2},
      {"PZA renormalised", "pza",
       "3 4 " + std::to_string(kConstant) + " 1.0\n" + Numbers(kZeros, 1) + Numbers(kPoles, 1), 0},
      {"PZB", "PZB",
       "3 4 " + std::to_string(kConstant / twoPi) + " 0.04\n" + Numbers(kZeros, 1 / twoPi) +
           Numbers(kPoles, 1 / twoPi),
       0},
      {"RL", "RL", table, 0},
      {"XF", "XF", "resp.txt 2\n", 0},
  };
  ResponseRequest rq;
  rq.InstrumentCode = 4;
  rq.SampleInterval = dt;
  rq.Gain = 1;
  Vector1<float> reference;
  for (const Form& form : forms) {
    const ParsedResponse parsed = ParseForm(form, referenced);
    ASSERT_TRUE(parsed.Outcome.ok()) << form.name << ": " << parsed.Outcome.message();
    rq.DataTypeWord = form.motion * 128 + std::abs(parsed.TypeCode);
    rq.ResponseGain = parsed.ResponseGain;
    const InstrumentResponse r = ComputeInstrumentResponse(rq, ResolvedBlock(parsed.Blocks));
    ASSERT_TRUE(r.Outcome.ok()) << form.name << ": " << r.Outcome.message();
    if (reference.size() == 0) {
      reference = r.Samples;
      // The magnification at f0 of this instrument, measured on its impulse response.
      const Measured m = Measure(r.Samples, dt, 11);
      EXPECT_NEAR(m.magnification / std::abs(PoleZero(0.04)), 1, 1e-5);
    }
    double peak = 0, error = 0;
    for (int k = 1; k <= 256; ++k) {
      peak = std::max(peak, std::fabs(static_cast<double>(reference(k))));
      error = std::max(error, std::fabs(static_cast<double>(r.Samples(k)) - reference(k)));
    }
    EXPECT_LT(error / peak, 2e-6) << form.name;
    // The gain that comes back is the magnification at f0 when renormalised,
    // 2 pi f0 per derivative for velocity and acceleration.
    const double expectedGain =
        form.keyword == "pza" ? std::abs(PoleZero(0.04)) : std::pow(twoPi * 0.04, form.motion);
    EXPECT_NEAR(r.Gain / expectedGain, 1, 1e-5) << form.name;
  }
  // The impulse response itself, as a time series of a scale of 2 (and a
  // magnification of 2), gives it back.
  ResponseBlock ts;
  ts.TypeCode = kRespTS;
  ts.RealsBefore = {dt, 2.0f};
  ts.Counts = {256};
  ts.Values.assign(reference.begin(), reference.end());
  rq.DataTypeWord = kRespTS;
  rq.Gain = 2;
  const InstrumentResponse series = ComputeInstrumentResponse(rq, &ts);
  ASSERT_TRUE(series.Outcome.ok());
  double largest = 0;
  for (float v : reference) largest = std::max(largest, std::fabs(static_cast<double>(v)));
  for (int k = 1; k <= 256; ++k) EXPECT_NEAR(series.Samples(k), reference(k), 2e-6 * largest) << k;
}

TEST(BlockResponse, RefusesWhatCannotBeComputed) {
  ResponseRequest rq;
  rq.InstrumentCode = 4;
  rq.SampleInterval = 1;
  // A zero on the axis at f0 = 0.04 Hz: no renormalisation is possible.
  ResponseBlock pza;
  pza.TypeCode = kRespPZA;
  pza.Counts = {1, 1};
  pza.RealsAfter = {2.0f, 1.0f};
  const float w0 = static_cast<float>(2 * M_PI * 0.04);
  pza.Values = {0, w0, -1, 0};
  EXPECT_FALSE(ComputeInstrumentResponse(rq, &pza).Outcome.ok());
  // A series on another interval that the user does not accept ends the program.
  ResponseBlock ts;
  ts.TypeCode = kRespTS;
  ts.RealsBefore = {0.5f, 1.0f};
  ts.Counts = {3};
  ts.Values = {0, 1, 0};
  ResponseHooks hooks;
  std::string asked;
  hooks.Confirm = [&](const std::string& q) {
    asked = q;
    return false;
  };
  const InstrumentResponse r = ComputeInstrumentResponse(rq, &ts, hooks);
  EXPECT_FALSE(r.Outcome.ok());
  EXPECT_TRUE(r.Fatal);
  EXPECT_NE(asked.find("Set time series sample interval"), std::string::npos);
  ResponseBlock cf;
  cf.TypeCode = 8;
  EXPECT_FALSE(ComputeInstrumentResponse(rq, &cf).Outcome.ok());
  // Finite in every frequency bin, but the bins overflow when they are summed
  // into the time series.
  ResponseBlock huge;
  huge.TypeCode = kRespPZ;
  huge.Counts = {2, 0};
  huge.RealsAfter = {0};
  huge.Values = {5e30f, 2, 404029, 9};
  EXPECT_FALSE(ComputeInstrumentResponse(rq, &huge).Outcome.ok());
  rq.SampleInterval = 0;
  EXPECT_FALSE(ComputeInstrumentResponse(rq, nullptr).Outcome.ok());
}

TEST(BlockResponse, AttenuationAndFilterAsStated) {
  ResponseRequest rq;
  rq.InstrumentCode = 1;
  rq.SampleInterval = 1;
  rq.Gain = 3000;
  const Measured plain = Measure(ComputeInstrumentResponse(rq, nullptr).Samples, 1, 21);
  rq.TStar = 1;
  rq.HighPass = 100;
  rq.LowPass = 5;
  const Measured filtered = Measure(ComputeInstrumentResponse(rq, nullptr).Samples, 1, 21);
  const double f = 20 / 256.0;
  const double expected = std::exp(-M_PI * f * 1) / std::sqrt(1 + std::pow(f * 5, 6)) /
                          std::sqrt(1 + std::pow(1 / (100 * f), 6));
  EXPECT_NEAR(filtered.magnification / plain.magnification, expected, 1e-4);
}

TEST(CheckPdtDesignation, Cases) {
  struct Case {
    int code, type, expected;
    bool changed;
  } cases[] = {{4, 0, 1, true},   {5, 1, 3, true},       {7, 2, 1, true},  {6, 0, 1, true},
               {1, 3, 4, true},   {3, 3, 5, true},       {4, 3, 4, false}, {1, 0, 1, false},
               {4, 12, 4, false}, {2, -3 - 256, 4, true}};
  for (const Case& c : cases) {
    const PdtCheck r = CheckPdtDesignation(c.code, c.type);
    EXPECT_EQ(r.InstrumentCode, c.expected) << c.code << " " << c.type;
    EXPECT_EQ(r.Changed, c.changed) << c.code << " " << c.type;
  }
}

TEST(ResponseDebug, EveryStageIsWritten) {
  ResponseBlock pz;
  pz.TypeCode = kRespPZ;
  pz.Counts = {1, 2};
  pz.RealsAfter = {1};
  pz.Values = {0, 0, -1, 0, -2, 0};
  ResponseRequest rq;
  rq.InstrumentCode = 4;
  rq.LowPass = 5;
  std::vector<ResponseDump> dumps;
  ResponseHooks hooks;
  hooks.Dumps = &dumps;
  ASSERT_TRUE(ComputeInstrumentResponse(rq, &pz, hooks).Outcome.ok());
  const std::vector<std::string> titles = {"station zeros",
                                           "station poles",
                                           "raw instr response",
                                           "time series of raw instr response",
                                           "freq response after but3p w/hpfilt,filtlp= 0 5",
                                           "time series after invfft"};
  ASSERT_EQ(dumps.size(), titles.size());
  for (std::size_t k = 0; k < titles.size(); ++k) EXPECT_EQ(dumps[k].Title, titles[k]);
  const std::string text = ResponseDebugText(dumps, "ABC  ", "GDLP");
  EXPECT_EQ(text.substr(0, text.find('\n')), "\"station zeros\"");
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 6 * 2 + 2 + 4 + 129 + 256 + 129 + 256);
  EXPECT_NE(text.find("\"ABC   GDLP: freq response (amp,phase deg,real,imag) of 129 steps of"),
            std::string::npos);
}

}  // namespace
}  // namespace krv
