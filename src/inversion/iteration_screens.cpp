/*
 * Turns numbers into fixed-width text and lays them out on in-memory pages of characters, one for
 * help and one per source. Build must come first: it creates the pages, draws the headings and
 * stores the mode that picks the column layout. Fill then writes one iteration into the source
 * pages through FillSource and FillStf. They all write by way of Print, which turns row and column
 * into one offset. Later writes cover earlier ones, so the order of the Print calls is part of the
 * layout.
 */
#include "inversion/iteration_screens.h"

#include <charconv>
#include <cmath>

#include "inversion/misfit.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// The decimal text of a single to seven significant digits, as a
// single-precision number prints, as sign, digits and the power of ten of
// the first digit. Seven digits keep a product such as 1E-9 x 1E8 at 0.1
// rather than 0.099999994, whose cut would show 9.999.
struct Decimal {
  bool negative = false;
  std::string digits = "0";
  int exponent = 0;
};

Decimal DecimalOf(double value) {
  Decimal d;
  const float v = static_cast<float>(value);
  // Zero, infinities and NaN keep the default digits and so print as 0.
  if (v == 0 || !std::isfinite(v)) return d;
  char buffer[48];
  // The longest text, such as -1.234567e-38, takes 13 characters, so the buffer always suffices
  // and ec is not tested.
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 6);
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::size_t at = 0;
  if (text[at] == '-') {
    d.negative = true;
    ++at;
  }
  const std::size_t e = text.find('e');
  d.digits.clear();
  for (std::size_t k = at; k < e; ++k) {
    if (text[k] != '.') d.digits += text[k];
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = std::stoi(std::string(text.substr(e + 1)));
  return d;
}

// Integer part and `decimals` decimals of a decimal, cut.
std::string FixedText(const Decimal& d, int decimals) {
  std::string whole, fraction;
  const int n = static_cast<int>(d.digits.size());
  // Digit k stands at the power exponent - k. For 0.05 the digits are "5" and the exponent is -2,
  // so the fraction is first padded to one zero and then becomes "05". Digits past the wanted
  // decimals are dropped, which makes the cut.
  for (int k = 0; k < n; ++k) {
    const int power = d.exponent - k;
    if (power >= 0) {
      whole += d.digits[static_cast<std::size_t>(k)];
    } else if (-power <= decimals) {
      fraction.resize(static_cast<std::size_t>(-power - 1), '0');
      fraction += d.digits[static_cast<std::size_t>(k)];
    }
  }
  // Puts back the trailing zeros that DecimalOf stripped: 1200 is held as "12" with exponent 3, so
  // 3 - 2 + 1 = 2 zeros are added.
  if (!whole.empty()) whole.append(static_cast<std::size_t>(std::max(0, d.exponent - n + 1)), '0');
  if (whole.empty()) whole = "0";
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  // A value cut down to nothing loses its sign: -0.04 with one decimal gives 0.0.
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  return (d.negative && !zero ? "-" : "") + whole + "." + fraction;
}

std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width)
    return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Row, column and text of each help line. Build converts the first two with std::stoi, which
// throws if they are not numeric.
const char* const kHelp[][3] = {
    {"3", "1", "The iteration screen displays information about the model and statistics for "},
    {"4", "1", "each iteration. "},
    {"5", "1", "It - iteration number"},
    {"6", "1", "Err - standard error for the parameter above it for the most recent model"},
    {"7", "1", "UnwtdVAR - the unweighted variance of the amplitude residuals"},
    {"8", "1", "WtdVAR   - the weighted variance of the amplitude residuals"},
    {"9", "1", "R/D%  - the ratio in percent of the residual variance over the data variance"},
    {"11", "1", "If there are multiple sources (subevents) one iteration screen is kept for "},
    {"12", "1", "each. Press the subevent number (1-6) to see the screen for that event."},
    {"14", "1", "The MESSAGE line will describe conditions that cause the iterating to "},
    {"15", "1", "terminate. Also if the variance reduction goes below the minimum, iteration "},
    {"16", "1", "will cease."},
};

}  // namespace

std::string FormatNumberFixed(double value, int width, int decimals) {
  return RightAligned(FixedText(DecimalOf(value), decimals), width);
}

std::string FormatNumberWidth(double value, int width, int decimals) {
  Decimal d = DecimalOf(value);
  const int exponent = d.exponent;
  // A zero exponent puts the first digit before the point. The width covers the mantissa only, so
  // 3E18 at width 5 yields 8 characters.
  d.exponent = 0;
  return RightAligned(FixedText(d, decimals), width) + "E" + std::to_string(exponent);
}

std::string FormatIntegerRight(long long value, int width) {
  return RightAligned(std::to_string(value), width);
}

void IterationScreens::Print(int n, int row, int column, std::string_view text) {
  std::string& t = texts_.at(static_cast<std::size_t>(n - 1));
  // Row 2, column 1 is position 81. A column above 80 lands in a later row, which FillStf needs
  // for long element lists.
  const int position = kCols * row + column - kCols;
  if (position < 1 || position > kSize) return;
  const std::size_t from = static_cast<std::size_t>(position - 1);
  t.replace(from, std::min(text.size(), t.size() - from), text.substr(0, t.size() - from));
}

std::string IterationScreens::Row(int n, int row) const {
  return Text(n).substr(static_cast<std::size_t>(row - 1) * kCols, kCols);
}

void IterationScreens::Build(bool momentTensor, int iterationCount, int freeCount,
                             int sourceCount) {
  momentTensor_ = momentTensor;
  texts_.assign(static_cast<std::size_t>(sourceCount) + 1, std::string(kSize, ' '));
  const std::string rule(kCols, '-');
  Print(1, 1, 1, rule);
  Print(1, 1, 58, " KRV    HELP SCREEN ");
  for (const auto& line : kHelp) Print(1, std::stoi(line[0]), std::stoi(line[1]), line[2]);
  Print(1, 21, 1, rule);
  Print(1, 21, 37, " Enter Source number for ITERATION SCREEN ");
  for (int s = 1; s <= sourceCount; ++s) {
    const int n = s + 1;
    Print(n, 1, 1, "Source");
    Print(n, 1, 10, FormatIntegerRight(iterationCount, 3));
    Print(n, 1, 14, "iterations     parameters");
    // Fills the gap left between the two words of the previous text, so it has to be written after
    // it.
    Print(n, 1, 25, FormatIntegerRight(freeCount, 3));
    Print(n, 1, 47, "==== KRV   ITERATION SCREEN ==");
    Print(n, 2, 1,
          momentTensor
              ? "It   Mnn  Mee  Mdd  Mne  Mnd  Med  Dpt dTo Dist Az  Moment UnwtdVAR WtdVAR  R/D%"
              : "It Strike   Dip  Rake Depth   dTo  Dist    Az   Moment  UnwtdVAR  WtdVAR   R/D%");
    Print(n, 12, 1, "It   STF element amplitudes in percent of total");
  }
}

void IterationScreens::Fill(int iteration, const InversionModel& model) {
  // The second bound skips sources that Build made no page for; before Build nothing is written.
  for (int s = 1; s <= model.inv.SourceCount && s + 1 <= count(); ++s) {
    FillSource(iteration, model, s);
  }
}

void IterationScreens::FillSource(int iteration, const InversionModel& model, int s) {
  const int n = s + 1;
  const bool mt = momentTensor_;
  const Source& src = model.sources(s);
  // Iterations 1 to 8 take rows 3 to 10, and a ninth would start again at row 3. The error row is
  // the next iteration's value row, so only the latest errors stay visible.
  const int r = (iteration - 1) % 8 + 1;
  const int valueRow = r + 2, errorRow = r + 3;
  Print(n, valueRow, 1, std::string(kCols, ' '));
  Print(n, valueRow, 1, FormatIntegerRight(iteration, 2));
  Print(n, errorRow, 1, std::string(kCols, ' '));
  Print(n, errorRow, 1, "Err");
  int column = 4;
  auto put = [&](double value, double error, bool free, int width, int decimals) {
    Print(n, valueRow, column, FormatNumberFixed(FnRound(value, 2), width, decimals));
    if (free) Print(n, errorRow, column, FormatNumberFixed(FnRound(error, 2), width, decimals));
    // Advances even when no error is printed, so that fixed parameters keep the later columns in
    // place.
    column += width;
  };
  for (int k = 1; k <= MechanismCount(mt); ++k) {
    const int j = MechanismColumn(mt, k);
    const double value = mt ? src.SourceParams(j) : FnDeg(src.SourceParams(j));
    // Errors are indexed by k, but values and multipliers by the mapped column j.
    put(value, src.MechanismErrors(k), src.AdjustmentMultipliers(j) > 0, mt ? 5 : 6, mt ? 2 : 1);
  }
  const int widths[2][4] = {{6, 6, 6, 6}, {5, 4, 4, 5}};
  for (int k = 1; k <= kLocationParameters; ++k) {
    double value = src.SourceParams(LocationColumn(k));
    if (k == 1) value += model.crust.SourceTopDepth;
    if (k == 4) value = FnDeg(value);
    const int decimals = mt && k == 4 ? 0 : 1;
    put(value, src.LocationErrors(k), src.AdjustmentMultipliers(LocationColumn(k)) > 0,
        widths[mt ? 1 : 0][k - 1], decimals);
  }
  // With six mechanism and four location columns in moment tensor mode, the last field ends at
  // column 51 with its bare decimal point. The moment field starts there and covers that point, so
  // it must be written afterwards.
  column = mt ? 51 : 47;
  Print(n, valueRow, column, FormatNumberWidth(src.Moment, 5, 2));
  Print(n, errorRow, column, FormatNumberWidth(src.MomentError, 5, 2));
  column += mt ? 9 : 10;
  const InversionSettings& inv = model.inv;
  Print(n, valueRow, column, FormatNumberWidth(inv.UnweightedVariance * inv.VarianceScale, 5, 3));
  column += mt ? 8 : 9;
  Print(n, valueRow, column, FormatNumberWidth(inv.WeightedVariance * inv.VarianceScale, 5, 3));
  column += mt ? 8 : 9;
  const double ratio = VarianceRatioPercent(inv.WeightedVariance, inv.DataVariance);
  // Four digits before the point would overflow the five characters and print as stars.
  Print(n, valueRow, column, ratio >= 999 ? " >999" : FormatNumberFixed(ratio, 5, 1));
  FillStf(iteration, src, n);
}

void IterationScreens::FillStf(int iteration, const Source& src, int n) {
  const int r = (iteration - 1) % 8 + 1;
  int a = r + 12, b = r + 13;
  // Beyond 18 elements the rows no longer move with the iteration: each one overwrites rows 13 and
  // 16, leaving rows 14 and 15 for amplitudes that run on.
  if (src.NTau > 18) {
    a = 13;
    b = 16;
  }
  const bool free = src.StfMultiplier > 0;
  // Clears the "Err" of the previous iteration. The iteration number is only two characters wide
  // and would leave its last "r" standing.
  Print(n, b - 1, 1, "   ");
  Print(n, a, 1, FormatIntegerRight(iteration, 2));
  int column = 4;
  for (int e = 1; e <= std::min(src.NTau, kMaxStfElements); ++e, column += 4) {
    Print(n, a, column, FormatIntegerRight(RoundHalfEven(src.Atau(e) * 100.0), 4));
    if (!free) continue;
    const float error = src.AtauError(e);
    Print(n, b, column,
          error <= 99.995f ? FormatIntegerRight(RoundHalfEven(error * 100.0), 4) : " Big");
  }
  if (free) Print(n, b, 1, "Err");
}

}  // namespace krv
