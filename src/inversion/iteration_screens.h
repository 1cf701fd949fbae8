// The texts of the iteration screens: a help screen and one screen per
// source with the model, its errors and the variances of every iteration
// and the STF amplitudes in percent. Each is 25 rows of 80 characters held
// as one string, written at fixed places (a write that passes column 80
// runs on into the next row) and shown by the program. No I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inversion/inversion_model.h"
#include "inversion/parameters.h"

namespace krv {

// A number cut (not rounded) to `decimals` decimals of its shortest decimal
// text, right-aligned in `width` characters with the point at place
// width - decimals (with no decimals the point ends the field). Filled with
// "*" when it does not fit.
std::string FormatNumberFixed(double value, int width, int decimals);
// The mantissa (one digit before the point) as FormatNumberFixed, then "E"
// and the exponent: " 3.00E18", "1.234E-5"; 0 gives " 0.00E0".
std::string FormatNumberWidth(double value, int width, int decimals);
// An integer right-aligned in `width` characters, or "*" when it does not fit.
std::string FormatIntegerRight(long long value, int width);

class IterationScreens {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr int kSize = kCols * kRows;

  // Text 1 the help screen, s + 1 the screen of source s.
  void Build(bool momentTensor, int iterationCount, int freeCount, int sourceCount);
  // The values, errors and variances of iteration i for every source.
  void Fill(int iteration, const InversionModel& model);

  int count() const { return static_cast<int>(texts_.size()); }
  const std::string& Text(int n) const { return texts_.at(static_cast<std::size_t>(n - 1)); }
  // Row 1 .. 25 of text n, 80 characters.
  std::string Row(int n, int row) const;

  // Replaces the characters from (row, column) on, as far as the text reaches.
  void Print(int n, int row, int column, std::string_view text);

 private:
  void FillSource(int iteration, const InversionModel& model, int s);
  void FillStf(int iteration, const Source& src, int n);
  std::vector<std::string> texts_;
  bool momentTensor_ = false;
};

}  // namespace krv
