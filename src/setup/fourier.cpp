/*
 * Carries real series to one-sided spectra and back, and filters such spectra in place. forfft and
 * invfft both lay their data out as a full complex array for FftCore; the scaling by dt and n is
 * done in these two, not in the core. but3p builds its filters from ButterworthSection, which
 * multiplies a spectrum bin by bin. A length that is not a power of 2 ends the program instead of
 * returning an error.
 */
#include "setup/fourier.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace krv {

namespace {

[[noreturn]] void SizeFault(std::size_t n) {
  std::fprintf(stderr, "krv: transform of %zu points is not a power of 2\n", n);
  std::abort();
}

// The AND clears the lowest set bit, so it leaves 0 only for a single set bit: 8 & 7 is 0, 12 & 11
// is 8. Zero would pass too and is ruled out first.
bool IsPowerOfTwo(std::size_t n) { return n > 0 && (n & (n - 1)) == 0; }

struct ComplexD {
  double re;
  double im;
};

}  // namespace

Complex ComplexAdd(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }

Complex ComplexMultiply(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Complex ComplexExp(float a, float b) {
  const double e = std::exp(static_cast<double>(a));
  return {static_cast<float>(e * std::cos(b)), static_cast<float>(e * std::sin(b))};
}

Complex ComplexReciprocal(Complex a) {
  const float m = a.re * a.re + a.im * a.im;
  return {a.re / m, -a.im / m};
}

Complex ComplexPower(Complex a, int n) {
  Complex result = a;
  for (int k = 2; k <= n; ++k) result = ComplexMultiply(result, a);
  return result;
}

float ComplexModulus(Complex a) { return std::hypot(a.re, a.im); }

int FftLength(int points) {
  // points must stay below 2^30, or the doubling leaves the range of int.
  int n = 1;
  while (n <= points) n *= 2;
  return n;
}

void FftCore(int direction, std::span<Complex> data) {
  const std::size_t n = data.size();
  if (!IsPowerOfTwo(n)) SizeFault(n);
  std::vector<ComplexD> x(n);
  for (std::size_t k = 0; k < n; ++k) x[k] = {data[k].re, data[k].im};
  for (std::size_t i = 0, j = 0; i < n; ++i) {  // bit-reversed order
    if (j > i) std::swap(x[i], x[j]);
    // Adds 1 to j with the carry running from the top bit down, which keeps j the bit reversal of
    // i: for n = 8 it takes 0, 4, 2, 6, 1, 5, 3, 7.
    std::size_t m = n >> 1;
    while (m >= 1 && j >= m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double theta = 6.283185307179586 / (direction * static_cast<double>(len));
    const double s = std::sin(0.5 * theta);
    // This is cos(theta) - 1 written through the half angle, which keeps its digits when theta is
    // small.
    const double wpr = -2.0 * s * s;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t m = 0; m < len / 2; ++m) {
      for (std::size_t i = m; i < n; i += len) {
        const std::size_t j = i + len / 2;
        const double tr = wr * x[j].re - wi * x[j].im;
        const double ti = wr * x[j].im + wi * x[j].re;
        // x[j] is written first because both results need the old x[i].
        x[j] = {x[i].re - tr, x[i].im - ti};
        x[i] = {x[i].re + tr, x[i].im + ti};
      }
      const double t = wr;
      wr += t * wpr - wi * wpi;
      wi += wi * wpr + t * wpi;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    data[k] = {static_cast<float>(x[k].re), static_cast<float>(x[k].im)};
  }
}

Spectrum forfft(float dt, std::span<const float> series) {
  const std::size_t n = series.size();
  if (!IsPowerOfTwo(n)) SizeFault(n);
  std::vector<Complex> work(n);
  for (std::size_t k = 0; k < n; ++k) work[k] = {series[k], 0.0f};
  FftCore(-1, work);
  const int nf = static_cast<int>(n / 2 + 1);
  Spectrum spectrum(nf);
  for (int k = 1; k <= nf; ++k) {
    const Complex& v = work[static_cast<std::size_t>(k - 1)];
    spectrum(k) = {v.re * dt, v.im * dt};
  }
  return spectrum;
}

Vector1<float> invfft(int n, float dt, const Spectrum& spectrum) {
  const int nf = n / 2 + 1;
  if (!IsPowerOfTwo(static_cast<std::size_t>(n))) SizeFault(static_cast<std::size_t>(n));
  if (spectrum.size() != nf) IndexFault(nf, spectrum.size());
  std::vector<Complex> work(static_cast<std::size_t>(n));
  for (int k = 1; k <= nf - 1; ++k) {
    work[static_cast<std::size_t>(k - 1)] = spectrum(k);
    // The upper half is the conjugate mirror that makes the series real: for n = 8, row 2 fills
    // elements 1 and 7, row 4 elements 3 and 5. Row nf is its own mirror and keeps only its real
    // part.
    if (k > 1) work[static_cast<std::size_t>(n + 1 - k)] = {spectrum(k).re, -spectrum(k).im};
  }
  work[static_cast<std::size_t>(nf - 1)] = {spectrum(nf).re, 0.0f};
  if (n == 1) work[0] = {spectrum(1).re, 0.0f};
  FftCore(+1, work);
  Vector1<float> series(n);
  // 1/n undoes the growth of a forward and backward pass, 1/dt the factor forfft put in.
  const double scale = 1.0 / (static_cast<double>(n) * dt);
  for (int k = 1; k <= n; ++k) {
    series(k) = static_cast<float>(work[static_cast<std::size_t>(k - 1)].re * scale);
  }
  return series;
}

void ButterworthSection(Spectrum& spectrum, float df, float cornerPeriod, bool lowPass) {
  if (cornerPeriod <= 0) return;
  const double fc = 1.0 / cornerPeriod;
  const double pr = 0.5 * fc;
  const double pi = 0.8660249710083008 * fc;
  for (int k = 1; k <= spectrum.size(); ++k) {
    const double f = (k - 1) * static_cast<double>(df);
    // D = (s + fc (0.5 + 0.866 i)) (s + fc (0.5 - 0.866 i)) (s + fc), s = i f
    const ComplexD a{pr, f + pi};
    const ComplexD b{pr, f - pi};
    const ComplexD ab{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    const ComplexD d{ab.re * fc - ab.im * f, ab.re * f + ab.im * fc};
    const ComplexD num = lowPass ? ComplexD{fc * fc * fc, 0.0} : ComplexD{0.0, -f * f * f};
    const double dd = d.re * d.re + d.im * d.im;
    // Division by the conjugate of D. fc is above 0 here, so dd is not 0 at f = 0; there the
    // low-pass factor is 1 and the high-pass factor 0.
    const ComplexD factor{(num.re * d.re + num.im * d.im) / dd,
                          (num.im * d.re - num.re * d.im) / dd};
    const Complex v = spectrum(k);
    spectrum(k) = {static_cast<float>(v.re * factor.re - v.im * factor.im),
                   static_cast<float>(v.re * factor.im + v.im * factor.re)};
  }
}

void but3p(Spectrum& spectrum, float df, float highPassPeriod, float lowPassPeriod) {
  const bool hp = highPassPeriod > 0;
  const bool lp = lowPassPeriod > 0;
  if (hp && lp && lowPassPeriod >= highPassPeriod) {
    // Both sections must start from the unfiltered spectrum, and each overwrites its input, hence
    // the copy. Periods HP = 2 and LP = 20 keep what lies below 0.05 Hz and above 0.5 Hz.
    Spectrum low = spectrum;
    ButterworthSection(low, df, lowPassPeriod, true);
    ButterworthSection(spectrum, df, highPassPeriod, false);
    for (int k = 1; k <= spectrum.size(); ++k) spectrum(k) = ComplexAdd(spectrum(k), low(k));
    return;
  }
  if (hp) ButterworthSection(spectrum, df, highPassPeriod, false);
  if (lp) ButterworthSection(spectrum, df, lowPassPeriod, true);
}

}  // namespace krv
