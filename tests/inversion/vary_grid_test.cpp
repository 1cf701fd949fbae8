/*
 * Checks the walk over trial values of source parameters and the log text written for its steps.
 * The grid tests fill a Source's lists through Vary and call VaryGrid::SetUp, which puts the
 * sources at the first point. Next then writes each further point into the same sources until it
 * returns false, so a point has to be read before the following call. The log test passes the
 * steps of a run in order with one VaryLogState, because the minimum reported at the last step may
 * belong to an earlier one.
 */
#include "inversion/vary_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "inversion/problem.h"

namespace krv {
namespace {

struct Range {
  char letter;
  // In the units of SourceParams, so Y takes radians. A falling range has end below begin and a
  // negative step.
  float begin, end, step;
};

// Gives H 1, O 2, X 3 and Y 4, the index of the begin, end and step arrays. Adding 3 gives the
// column in SourceParams, 4 to 7. The letter must be one of these four.
int IndexOf(char letter) { return static_cast<int>(std::string_view("HOXY").find(letter)) + 1; }

// The order of the ranges reaches only VaryList; the bounds are stored by letter, so swapping two
// ranges changes the order of the list and nothing else.
void Vary(Source& s, const std::vector<Range>& ranges) {
  s.VaryList.clear();
  for (const Range& r : ranges) {
    const int k = IndexOf(r.letter);
    s.VaryList += r.letter;
    s.VaryBegin(k) = r.begin;
    s.VaryEnd(k) = r.end;
    s.VaryStep(k) = r.step;
  }
}

// Every point the walk visits, as the values of one parameter column.
std::vector<float> Walk(Array1<Source, kMaxSources>& sources, int sourceCount, int column,
                        long long* count = nullptr) {
  VaryGrid grid = VaryGrid::SetUp(sources, sourceCount);
  if (count) *count = grid.StepCount();
  // The first point comes from SetUp, not from Next, so a grid of one point still yields one
  // value.
  std::vector<float> seen{sources(1).SourceParams(column)};
  while (grid.Next(sources)) seen.push_back(sources(1).SourceParams(column));
  return seen;
}

TEST(Grid, EachRangeEndsAtItsEnd) {
  struct Case {
    Range range;
    std::vector<float> values;
  };
  // When the step does not divide the range, the end is added as a shorter last step: 10 to 32 by
  // 5 reaches 30, 35 would pass the end, and 32 is taken instead, six points in all.
  const Case cases[] = {
      {{'H', 10, 30, 5}, {10, 15, 20, 25, 30}},
      {{'H', 10, 32, 5}, {10, 15, 20, 25, 30, 32}},
      {{'H', 30, 10, -5}, {30, 25, 20, 15, 10}},
      {{'H', 30, 8, -5}, {30, 25, 20, 15, 10, 8}},
      {{'O', -2, 2, 4}, {-2, 2}},
      {{'H', 10, 10, 5}, {10}},
      {{'H', 10, 30, -5}, {10, 30}},  // an increment away from the end jumps to it
  };
  for (const Case& c : cases) {
    Array1<Source, kMaxSources> sources;
    Vary(sources(1), {c.range});
    long long count = 0;
    EXPECT_EQ(Walk(sources, 1, IndexOf(c.range.letter) + 3, &count), c.values)
        << c.range.begin << ".." << c.range.end << " by " << c.range.step;
    EXPECT_EQ(count, static_cast<long long>(c.values.size()));
  }
}

// X from 0 to 10 by 5 and Y from 0 to 90 by 45: the azimuth means nothing at
// a distance offset of 0, so 1 + 3 + 3 distinct points in either order.
TEST(Grid, VisitsEveryDistinctPointInEitherOrder) {
  const Range x{'X', 0, 10, 5};
  const Range y{'Y', 0, static_cast<float>(FnRad(90)), static_cast<float>(FnRad(45))};
  for (const auto& order : {std::vector<Range>{x, y}, std::vector<Range>{y, x}}) {
    Array1<Source, kMaxSources> sources;
    Vary(sources(1), order);
    VaryGrid grid = VaryGrid::SetUp(sources, 1);
    std::set<std::pair<int, int>> points;
    long long visits = 0;
    // The body runs before Next so that the point left by SetUp is counted too.
    do {
      ++visits;
      points.insert({static_cast<int>(std::lround(sources(1).SourceParams(6))),
                     static_cast<int>(std::lround(FnDeg(sources(1).SourceParams(7))))});
    } while (grid.Next(sources));
    // The set alone would hide a repeated point. A plain product would make 3 x 3 = 9 visits,
    // three of them at distance 0.
    EXPECT_EQ(visits, 7) << order[0].letter;
    EXPECT_EQ(grid.StepCount(), 7) << order[0].letter;
    const std::set<std::pair<int, int>> expected{{0, 0},  {5, 0},   {5, 45}, {5, 90},
                                                 {10, 0}, {10, 45}, {10, 90}};
    EXPECT_EQ(points, expected) << order[0].letter;
  }
}

TEST(Grid, SourcesMultiplyAndNothingVariedIsNoGrid) {
  Array1<Source, kMaxSources> sources;
  Vary(sources(1), {{'H', 10, 20, 5}});
  // Source 2 has 3 origin times and its two azimuths collapse to one; with the 3 depths of source
  // 1 that makes 3 x 3 x 1 = 9 points.
  Vary(sources(2), {{'O', 0, 4, 2}, {'Y', 0, 1, 1}});  // no distance offset: one azimuth
  long long count = 0;
  const std::vector<float> depths = Walk(sources, 2, 4, &count);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(depths.size(), 9u);
  EXPECT_EQ(depths[1], 15);  // source 1 turns fastest

  auto none = std::make_unique<Array1<Source, kMaxSources>>();
  Vary((*none)(1), {{'H', 10, 20, 0}, {'X', 0, 5, 0}});  // listed, but no increment
  VaryGrid grid = VaryGrid::SetUp(*none, 1);
  EXPECT_EQ(grid.StepCount(), 0);
  EXPECT_FALSE(grid.Next(*none));
}

TEST(VaryLog, BlocksOfOneRun) {
  auto c = testing::MakeProblem(testing::RingOfStations());
  c->data.IoPrefix = "C:\\EV\\KRVTEST";
  // The block prints variances times 1E8, so 2.5E-9 shows as 2.500E-01. R/D is the weighted
  // variance over the data variance: 1.0E-9 / 4.0E-8 = 2.5 %.
  c->inversion.UnweightedVariance = 2.5E-9f;
  c->inversion.WeightedVariance = 1.0E-9f;
  c->inversion.DataVariance = 4.0E-8f;
  c->inversion.LastRunSolved = true;
  c->crust.SourceTopDepth = 1;
  const InversionModel model = ModelOf(*c);
  const ClockReading now{"01-02-2026", "12:34:56", 0};
  VaryLogState state;
  std::string block, minimum;
  ASSERT_TRUE(VaryLogBlock(model, 1, 2, 8, now, state, block, minimum));
  EXPECT_EQ(block,
            "C:\\EV\\KRVTEST (2 steps of 8 iterations/step)    01-02-2026   12:34:56\n"
            "Src Strike Dip  Rake Depth  dTo   Dist    Az    Moment  UnwtdVAR    WtdVAR  R/D%\n"
            " 1  40.0  55.0  70.0  16.0   0.0   0.0   0.0 3.000E+18 2.500E-01 1.000E-01   2.5\n");
  // The minimum is given only with the last step, here 2 of 2.
  EXPECT_TRUE(minimum.empty());
  c->inversion.WeightedVariance = 5.0E-7f;  // R/D of 1250 %
  ASSERT_TRUE(VaryLogBlock(model, 2, 2, 8, now, state, block, minimum));
  EXPECT_EQ(block,
            " 1  40.0  55.0  70.0  16.0   0.0   0.0   0.0 3.000E+18 2.500E-01 5.000E+01 >999\n"
            "Minimum R/D% of 2.5 on step 1\n");
  EXPECT_EQ(minimum, "Minimum R/D% of 2.5 on step 1");

  // Points that solved nothing have no variances and are no minimum.
  c->inversion.LastRunSolved = false;
  // A new state, so that the 2.5 % of the solved run cannot count as the minimum of this one.
  VaryLogState unsolved;
  ASSERT_TRUE(VaryLogBlock(model, 1, 2, 8, now, unsolved, block, minimum));
  EXPECT_NE(block.find("3.000E+18  not solved: no variances\n"), std::string::npos) << block;
  ASSERT_TRUE(VaryLogBlock(model, 2, 2, 8, now, unsolved, block, minimum));
  EXPECT_EQ(minimum, "Minimum R/D%: no step was solved");

  // Still unsolved at this point, so the refusal comes from the depth and not from any variance.
  c->sources(1).SourceParams(4) = 1234567;
  VaryLogState fresh;
  const Status refused = VaryLogBlock(model, 1, 2, 8, now, fresh, block, minimum);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message().find("depth"), std::string::npos) << refused.message();
}

}  // namespace
}  // namespace krv
