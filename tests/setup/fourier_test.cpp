/*
 * Checks the radix-2 transform against a direct sum, then the scaled real pair forfft and invfft
 * by round trip, energy and two spectra known in closed form. The Butterworth tests build on
 * these: a filter works in place on a spectrum of ones, so what is left is its own response, and
 * invfft turns that into an impulse response. Spectra and returned series are indexed from 1, with
 * row k at frequency (k - 1) df, while the input vectors start at 0.
 */
#include "setup/fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace krv {
namespace {

// Two sinusoids plus a sawtooth of period 7 give a repeatable series without symmetry and with a
// nonzero mean, so errors in the zero-frequency row show up too.
std::vector<float> TestSeries(int n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    x[static_cast<std::size_t>(k)] =
        static_cast<float>(std::sin(0.37 * k) + 0.5 * std::cos(1.9 * k + 0.2) + (k % 7) * 0.1);
  }
  return x;
}

TEST(Fft, MatchesDirectSumInBothDirections) {
  for (int n : {1, 2, 8, 64}) {
    const std::vector<float> x = TestSeries(n);
    for (int direction : {-1, +1}) {
      std::vector<Complex> data(x.size());
      // The imaginary part is the series shifted by one sample, which makes the input truly
      // complex. The modulo wraps the last index to 0 and keeps n = 1 in range.
      for (std::size_t k = 0; k < x.size(); ++k) data[k] = {x[k], 0.3f * x[(k + 1) % x.size()]};
      // FftCore overwrites its argument, so the direct sum needs this copy.
      std::vector<Complex> in = data;
      FftCore(direction, data);
      for (int j = 0; j < n; ++j) {
        std::complex<double> sum = 0;
        for (int k = 0; k < n; ++k) {
          const std::complex<double> v(in[static_cast<std::size_t>(k)].re,
                                       in[static_cast<std::size_t>(k)].im);
          // The direction is the sign of the exponent, and neither direction divides by n.
          sum += v * std::polar(1.0, direction * 2 * M_PI * j * k / n);
        }
        EXPECT_NEAR(data[static_cast<std::size_t>(j)].re, sum.real(), 2e-5 * n) << n << " " << j;
        EXPECT_NEAR(data[static_cast<std::size_t>(j)].im, sum.imag(), 2e-5 * n) << n << " " << j;
      }
    }
  }
}

TEST(Fft, RoundTripAndParseval) {
  const float dt = 0.25f;
  for (int n : {2, 16, 256, 1024, 4096}) {
    const std::vector<float> x = TestSeries(n);
    const Spectrum s = forfft(dt, x);
    // Real input needs only the rows from zero to the Nyquist frequency: n = 16 gives 9.
    ASSERT_EQ(s.size(), n / 2 + 1);
    const Vector1<float> back = invfft(n, dt, s);
    double energyTime = 0, maxError = 0;
    for (int k = 1; k <= n; ++k) {
      energyTime += static_cast<double>(x[static_cast<std::size_t>(k - 1)]) *
                    x[static_cast<std::size_t>(k - 1)] * dt;
      maxError = std::max(
          maxError, std::fabs(back(k) - static_cast<double>(x[static_cast<std::size_t>(k - 1)])));
    }
    EXPECT_LT(maxError, 2e-6 * std::sqrt(n)) << n;
    // sum |x|^2 dt = df (|X(0)|^2 + 2 sum |X(f)|^2 + |X(nyquist)|^2)
    const double df = 1.0 / (n * static_cast<double>(dt));
    double energyFrequency = 0;
    for (int k = 1; k <= s.size(); ++k) {
      const double p =
          static_cast<double>(s(k).re) * s(k).re + static_cast<double>(s(k).im) * s(k).im;
      // The inner rows also stand for their conjugates at negative frequency and count twice. For
      // n = 16 that is 2 + 2 * 7 = 16 bins.
      energyFrequency += (k == 1 || k == s.size() ? 1.0 : 2.0) * p * df;
    }
    EXPECT_NEAR(energyFrequency / energyTime, 1.0, 1e-5) << n;
  }
}

TEST(Fft, ImpulseAtFirstSampleIsFlat) {
  std::vector<float> x(32, 0.0f);
  x[0] = 1;
  // The forward transform scales by dt, hence 0.5 in every row for a unit sample.
  const Spectrum s = forfft(0.5f, x);
  for (const Complex& c : s) {
    EXPECT_FLOAT_EQ(c.re, 0.5f);
    EXPECT_FLOAT_EQ(c.im, 0.0f);
  }
}

TEST(Fft, OneSidedSpectrumUsesMinusSignInExponent) {
  // A delay of one sample multiplies by exp(-i 2 pi f dt).
  const int n = 16;
  std::vector<float> x(n, 0.0f);
  x[1] = 1;
  const Spectrum s = forfft(1.0f, x);
  for (int k = 1; k <= s.size(); ++k) {
    const double phase = -2 * M_PI * (k - 1) / n;
    EXPECT_NEAR(s(k).re, std::cos(phase), 1e-6);
    EXPECT_NEAR(s(k).im, std::sin(phase), 1e-6);
  }
}

double Gain(const Spectrum& s, int k) { return std::hypot(s(k).re, s(k).im); }

Spectrum Ones(int nf) {
  Spectrum s(nf);
  for (Complex& c : s) c = {1, 0};
  return s;
}

TEST(Butterworth, CornerGainAndLimits) {
  // df = 0.01 Hz; a 10 s corner falls on row 11.
  const float df = 0.01f;
  Spectrum low = Ones(201), high = Ones(201);
  // The flag selects low-pass when true and high-pass when false; the corner is given as a period
  // in seconds.
  ButterworthSection(low, df, 10.0f, true);
  ButterworthSection(high, df, 10.0f, false);
  EXPECT_NEAR(Gain(low, 11), 1 / std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(Gain(high, 11), 1 / std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(low(1).re, 1.0, 1e-6);
  EXPECT_EQ(Gain(high, 1), 0.0);
  // Three poles: 18 dB an octave beyond the corner.
  EXPECT_NEAR(Gain(low, 201), std::pow(0.1 / 2.0, 3), 2e-5);
  // Row 2 is 0.01 Hz, a tenth of the corner frequency, so three poles leave about 0.001.
  EXPECT_NEAR(Gain(high, 2), std::pow(0.01 / 0.1, 3), 1e-6);
  // Gains of the two sections add in power to 1 (a complementary pair).
  for (int k : {3, 11, 40})
    EXPECT_NEAR(Gain(low, k) * Gain(low, k) + Gain(high, k) * Gain(high, k), 1.0, 1e-5);
}

TEST(Butterworth, Causal) {
  // The impulse response of the low-pass section is 0 before time 0,
  // which a one-sided spectrum shows as nothing at the end of the series.
  const int n = 1024;
  const float dt = 0.1f;
  Spectrum s = Ones(n / 2 + 1);
  // With the dt scaling of forfft, a constant dt is the spectrum of a unit impulse at the first
  // sample.
  for (Complex& c : s) c = {dt, 0};
  ButterworthSection(s, 1.0f / (n * dt), 2.0f, true);
  const Vector1<float> h = invfft(n, dt, s);
  double early = 0, total = 0;
  for (int k = 1; k <= n; ++k) {
    total += static_cast<double>(h(k)) * h(k);
    // The series is periodic, so negative times wrap round to its end: here samples 769 to 1024.
    if (k > 3 * n / 4) early += static_cast<double>(h(k)) * h(k);
  }
  EXPECT_LT(early / total, 1e-4);
}

TEST(Butterworth, BandPassAndBandStop) {
  const float df = 0.001f;
  Spectrum pass = Ones(1001), stop = Ones(1001), none = Ones(1001);
  but3p(pass, df, 20.0f, 5.0f);  // LP < HP: pass 0.05 to 0.2 Hz
  but3p(stop, df, 5.0f, 20.0f);  // LP >= HP: stop between 0.05 and 0.2 Hz
  // A period of 0 switches that section off, and the spectrum must come back exactly unchanged.
  but3p(none, df, 0.0f, 0.0f);
  const int centre = 101;  // 0.1 Hz
  EXPECT_GT(Gain(pass, centre), 0.9);
  EXPECT_LT(Gain(pass, 6), 0.05);     // 0.005 Hz
  EXPECT_LT(Gain(pass, 1001), 0.01);  // 1 Hz
  // At 0.1 Hz each section is an octave outside its corner, with gain 1 / sqrt(1 + 2^6) = 0.124,
  // so even two in phase add up to only 0.248.
  EXPECT_LT(Gain(stop, centre), 0.3);
  EXPECT_GT(Gain(stop, 6), 0.99);
  EXPECT_GT(Gain(stop, 1001), 0.99);
  for (const Complex& c : none) EXPECT_EQ(c, (Complex{1, 0}));
}

TEST(ComplexArithmetic, Cases) {
  const Complex a{1.5f, -2}, b{-0.5f, 3};
  EXPECT_EQ(ComplexAdd(a, b), (Complex{1, 1}));
  EXPECT_EQ(ComplexMultiply(a, b), (Complex{-0.75f + 6, 4.5f + 1}));
  EXPECT_EQ(ComplexPower(a, 1), a);
  const Complex cube = ComplexPower(a, 3);
  const std::complex<double> expected = std::pow(std::complex<double>(1.5, -2), 3);
  EXPECT_NEAR(cube.re, expected.real(), 1e-5);
  EXPECT_NEAR(cube.im, expected.imag(), 1e-5);
  const Complex r = ComplexMultiply(a, ComplexReciprocal(a));
  EXPECT_NEAR(r.re, 1, 1e-6);
  EXPECT_NEAR(r.im, 0, 1e-6);
  const Complex e = ComplexExp(0.5f, 1.0f);
  EXPECT_NEAR(e.re, std::exp(0.5) * std::cos(1.0), 1e-6);
  EXPECT_NEAR(e.im, std::exp(0.5) * std::sin(1.0), 1e-6);
  // The length is a power of two strictly above the argument, so 256 moves on to 512.
  EXPECT_EQ(FftLength(255), 256);
  EXPECT_EQ(FftLength(256), 512);
}

}  // namespace
}  // namespace krv
