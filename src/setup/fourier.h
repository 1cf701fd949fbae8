// Complex arithmetic on pairs of singles, the radix-2 FFT between a real
// series and its one-sided spectrum, and the three-pole Butterworth filter.
//
// Notation: a series x(1..n) of interval dt (s); its one-sided spectrum has
// nf = n/2 + 1 rows, row k at the frequency (k - 1) df, df = 1/(n dt) (Hz).
// The forward transform approximates the continuous one with exp(-i 2 pi f t),
// so a causal filter is a function of s = i f. The transform follows the
// in-place radix-2 method with a trigonometric recurrence (Press et al.,
// Numerical Recipes, 1986, section 12.2); sums are kept in double.
#pragma once

#include <span>

#include "common/array1.h"

namespace krv {

struct Complex {
  float re = 0;
  float im = 0;
  bool operator==(const Complex&) const = default;
};

Complex ComplexAdd(Complex a, Complex b);
Complex ComplexMultiply(Complex a, Complex b);
Complex ComplexExp(float a, float b);  // exp(a) (cos b + i sin b)
// 1 / (a + i b); the reciprocal of 0 is not finite (IEEE division).
Complex ComplexReciprocal(Complex a);
Complex ComplexPower(Complex a, int n);  // n >= 1, by repeated multiplication
float ComplexModulus(Complex a);

// A one-sided spectrum, rows numbered from 1.
using Spectrum = Vector1<Complex>;

// The smallest power of 2 above n points (255 gives 256, 256 gives 512).
int FftLength(int points);
// In place: X(j) = sum over k of x(k) exp(direction 2 pi i j k / n), indices
// from 0; direction is +1 or -1, the size a power of 2.
void FftCore(int direction, std::span<Complex> data);
// One-sided spectrum (n/2 + 1 rows) of the real series x(1..n), n a power of 2.
Spectrum forfft(float dt, std::span<const float> series);
// The real series of n points (n a power of 2) whose spectrum is given; the
// spectrum must have n/2 + 1 rows. invfft(forfft(x)) gives back x.
Vector1<float> invfft(int n, float dt, const Spectrum& spectrum);

// One causal three-pole section with its corner at 1/period (Hz); nothing
// when the period is 0 or less.
void ButterworthSection(Spectrum& spectrum, float df, float cornerPeriod, bool lowPass);
// High-pass and low-pass periods in s (0 or less: none). LP < HP is a
// band-pass, LP >= HP a band-stop between 1/HP and 1/LP.
void but3p(Spectrum& spectrum, float df, float highPassPeriod, float lowPassPeriod);

}  // namespace krv
