// Arrays numbered from 1, as the formulas number them.
//
// Array1<T, N> holds N values, Vector1<T> a run-time count. Both check every
// index: an index outside 1..size is a programming fault and stops the
// program with the index and the bound rather than reading a neighbour.
// Inner loops take a std::span of a run with Span(first, count).
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace krv {

[[noreturn]] inline void IndexFault(long index, long size) {
  std::fprintf(stderr, "krv: index %ld outside 1..%ld\n", index, size);
  std::abort();
}

template <class T, int N>
class Array1 {
 public:
  static constexpr int kSize = N;

  constexpr T& operator()(int i) {
    if (i < 1 || i > N) IndexFault(i, N);
    return data_[static_cast<std::size_t>(i - 1)];
  }
  constexpr const T& operator()(int i) const {
    if (i < 1 || i > N) IndexFault(i, N);
    return data_[static_cast<std::size_t>(i - 1)];
  }
  constexpr int size() const { return N; }

  // Values first .. first + count - 1.
  std::span<T> Span(int first, int count) {
    CheckRun(first, count);
    return {data_.data() + (first - 1), static_cast<std::size_t>(count)};
  }
  std::span<const T> Span(int first, int count) const {
    CheckRun(first, count);
    return {data_.data() + (first - 1), static_cast<std::size_t>(count)};
  }
  void Fill(const T& value) { data_.fill(value); }

  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }
  bool operator==(const Array1&) const = default;

 private:
  void CheckRun(int first, int count) const {
    if (count < 0 || first < 1 || first - 1 + count > N) IndexFault(first + count - 1, N);
  }
  std::array<T, static_cast<std::size_t>(N)> data_{};
};

template <class T>
class Vector1 {
 public:
  Vector1() = default;
  explicit Vector1(int count) : data_(static_cast<std::size_t>(count > 0 ? count : 0)) {}

  T& operator()(int i) {
    if (i < 1 || i > size()) IndexFault(i, size());
    return data_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    if (i < 1 || i > size()) IndexFault(i, size());
    return data_[static_cast<std::size_t>(i - 1)];
  }
  int size() const { return static_cast<int>(data_.size()); }
  // Resizing keeps the values that fit and sets new ones to zero.
  void Resize(int count) { data_.resize(static_cast<std::size_t>(count > 0 ? count : 0)); }
  void Fill(const T& value) { std::fill(data_.begin(), data_.end(), value); }

  std::span<T> Span(int first, int count) {
    CheckRun(first, count);
    return {data_.data() + (first - 1), static_cast<std::size_t>(count)};
  }
  std::span<const T> Span(int first, int count) const {
    CheckRun(first, count);
    return {data_.data() + (first - 1), static_cast<std::size_t>(count)};
  }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }
  bool operator==(const Vector1&) const = default;

 private:
  void CheckRun(int first, int count) const {
    if (count < 0 || first < 1 || first - 1 + count > size()) IndexFault(first + count - 1, size());
  }
  std::vector<T> data_;
};

// A table of R rows and C columns, (row, column) from 1, stored by column so
// that a column is one contiguous run.
template <class T, int R, int C>
class Array2 {
 public:
  constexpr T& operator()(int r, int c) {
    if (r < 1 || r > R) IndexFault(r, R);
    if (c < 1 || c > C) IndexFault(c, C);
    return data_[static_cast<std::size_t>((c - 1) * R + (r - 1))];
  }
  constexpr const T& operator()(int r, int c) const {
    if (r < 1 || r > R) IndexFault(r, R);
    if (c < 1 || c > C) IndexFault(c, C);
    return data_[static_cast<std::size_t>((c - 1) * R + (r - 1))];
  }
  std::span<T, R> Column(int c) {
    if (c < 1 || c > C) IndexFault(c, C);
    return std::span<T, R>(data_.data() + (c - 1) * R, R);
  }
  void Fill(const T& value) { data_.fill(value); }
  bool operator==(const Array2&) const = default;

 private:
  std::array<T, static_cast<std::size_t>(R* C)> data_{};
};

}  // namespace krv
