// The weighting menu's bulk operations and the station data menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "parameters/men2_fixture.h"
#include "parameters/station_table.h"
#include "parameters/weights.h"

namespace krv {
namespace {

using testing::Men2Fixture;
using testing::SetSeismogram;

Array1<float, kMaxPdt> Factors(float wwlp = 1) {
  Array1<float, kMaxPdt> f;
  f.Fill(1);
  f(Code(Pdt::WWLP)) = wwlp;
  return f;
}

TEST(Weights, AzimuthalDensityCountsOnlyTheSamePhaseAndFoldsTheGap) {
  ChainCommon c;
  SetSeismogram(c, 1, Pdt::WWLP, 100);
  SetSeismogram(c, 2, Pdt::GDLP, 100);  // same phase, same azimuth
  SetSeismogram(c, 3, Pdt::WWLS, 100);  // SH: no part in the P densities
  SetSeismogram(c, 4, Pdt::WWLP, 350);
  SetSeismogram(c, 5, Pdt::WWLP, 10);  // 20 degrees from 350 across north
  SetSeismogram(c, 6, Pdt::WWLP, 200);
  c.seis(6).InUse = false;  // keeps its weight
  c.seis(6).SeismogramWeight = 0.7f;
  ApplyWeightOption(WeightOption::AzimuthDensity, c.seis, 6, Factors());
  EXPECT_NEAR(c.seis(1).SeismogramWeight, 1 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(c.seis(2).SeismogramWeight, 1 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(c.seis(3).SeismogramWeight, 1.0, 1e-6);
  EXPECT_NEAR(c.seis(4).SeismogramWeight, 1 / std::sqrt(1 + std::exp(-1.0)), 1e-6);
  EXPECT_NEAR(c.seis(5).SeismogramWeight, 1 / std::sqrt(1 + std::exp(-1.0)), 1e-6);
  EXPECT_EQ(c.seis(6).SeismogramWeight, 0.7f);
}

TEST(Weights, ResetsStoreRestoreFactorsAndTheMean) {
  ChainCommon c;
  for (int i = 1; i <= 4; ++i)
    SetSeismogram(c, i, i <= 2 ? Pdt::WWLP : Pdt::GDLP, 30.0f * static_cast<float>(i));
  const float start[] = {0, 2, 3, 5};
  auto reset = [&] {
    for (int i = 1; i <= 4; ++i) c.seis(i).SeismogramWeight = start[i - 1];
  };
  c.seis(4).NoData = true;  // takes part in nothing
  reset();
  ApplyWeightOption(WeightOption::ResetNonZero, c.seis, 4, Factors());
  EXPECT_EQ(c.seis(1).SeismogramWeight, 0.0f);
  EXPECT_EQ(c.seis(2).SeismogramWeight, 1.0f);
  EXPECT_EQ(c.seis(4).SeismogramWeight, 5.0f);
  ApplyWeightOption(WeightOption::ResetAll, c.seis, 4, Factors());
  EXPECT_EQ(c.seis(1).SeismogramWeight, 1.0f);
  EXPECT_EQ(c.seis(4).SeismogramWeight, 5.0f);

  reset();
  ApplyWeightOption(WeightOption::Store, c.seis, 4, Factors());
  ApplyWeightOption(WeightOption::ResetAll, c.seis, 4, Factors());
  ApplyWeightOption(WeightOption::Restore, c.seis, 4, Factors());
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c.seis(i).SeismogramWeight, start[i - 1]);

  // A factor typed as -1 switches WWLP off; 0 skips the type.
  EXPECT_EQ(TypeFactorOf(-1), 0.0f);
  EXPECT_EQ(TypeFactorOf(0), 1.0f);
  ApplyWeightOption(WeightOption::TypeFactor, c.seis, 4, Factors(TypeFactorOf(-1)));
  EXPECT_EQ(c.seis(2).SeismogramWeight, 0.0f);
  EXPECT_EQ(c.seis(3).SeismogramWeight, 3.0f);

  // The mean of the positive weights taking part becomes 1.
  reset();
  ApplyWeightOption(WeightOption::Normalise, c.seis, 4, Factors());
  EXPECT_NEAR(c.seis(2).SeismogramWeight, 2 * 2.0 / 5, 1e-6);
  EXPECT_NEAR(c.seis(3).SeismogramWeight, 3 * 2.0 / 5, 1e-6);
  EXPECT_EQ(c.seis(1).SeismogramWeight, 0.0f);
  // With no positive weight the factor is 1 and nothing moves.
  for (int i = 1; i <= 3; ++i) c.seis(i).SeismogramWeight = 0;
  ApplyWeightOption(WeightOption::Normalise, c.seis, 4, Factors());
  EXPECT_EQ(c.seis(2).SeismogramWeight, 0.0f);
}

TEST(Weights, OptionFiveAsksEachTypePresentByKeys) {
  Men2Fixture f;
  ChainCommon& c = *f.common;
  SetSeismogram(c, 1, Pdt::WWLP, 10);
  SetSeismogram(c, 2, Pdt::GDLP, 20);
  c.pdt(Code(Pdt::WWLP)).PdtPresent = true;
  c.pdt(Code(Pdt::GDLP)).PdtPresent = true;
  ASSERT_EQ(f.Key('c', "w5-1\r2\r\x1b\x1b").next, ChainProgram::KrvMen1);
  EXPECT_EQ(c.seis(1).SeismogramWeight, 0.0f);
  EXPECT_EQ(c.seis(2).SeismogramWeight, 2.0f);
}

TEST(StationTable, PagesCursorAndLine) {
  EXPECT_EQ(StationPages(19), 1);
  EXPECT_EQ(StationPages(20), 2);
  EXPECT_EQ(StationPages(39), 3);
  EXPECT_EQ(StationPages(50), 3);
  // Down on the last line of a page goes to the top of the next column;
  // Up on line 1 and Right on column 6 stay.
  StationCursor k{2, 1, 1};
  EXPECT_TRUE(MoveStationCursor(k, '2', 2));
  LimitStationCursor(k, 20);  // page 2 holds seismogram 20 alone
  EXPECT_EQ(k.line, 1);
  EXPECT_EQ(k.column, 2);
  EXPECT_TRUE(MoveStationCursor(k, key::kUp, 2));
  LimitStationCursor(k, 20);
  EXPECT_EQ(k.line, 1);
  EXPECT_TRUE(MoveStationCursor(k, key::kEnd, 2));
  EXPECT_TRUE(MoveStationCursor(k, 'r', 2));
  LimitStationCursor(k, 20);
  EXPECT_EQ(k.column, 6);
  EXPECT_TRUE(MoveStationCursor(k, '3', 2));  // on the last page: nothing
  EXPECT_EQ(k.page, 2);
  EXPECT_TRUE(MoveStationCursor(k, key::kPgUp, 2));
  EXPECT_TRUE(MoveStationCursor(k, '9', 2));
  EXPECT_EQ(k.page, 1);
  EXPECT_FALSE(MoveStationCursor(k, 'c', 2));

  ChainCommon c;
  SetSeismogram(c, 7, Pdt::WWLS, 123.4f);
  Seismogram& s = c.seis(7);
  s.ResidualVariance = 2.5e-9f;
  const StationLineText line = StationDataLine(s, 7, 1e8f);
  EXPECT_EQ(line.info, " 7ST17   WWLS d 50.0 123.4  22.9 .250E+00");
  EXPECT_EQ(line.fields, "     1     1    10    12  20.0  1.00");
  s.NoData = true;
  EXPECT_EQ(StationDataLine(s, 7, 1e8f).info.substr(32), " No Data ");
}

TEST(StationTable, ChangesKeepTheWindowAndWeightSound) {
  ChainCommon c;
  SetSeismogram(c, 1, Pdt::WWLP, 0);
  Seismogram& s = c.seis(1);
  SetStationField(s, 5, 25);  // seconds at 0.5 s a sample
  EXPECT_EQ(s.WindowLength, 50);
  SetStationField(s, 2, -1);
  EXPECT_EQ(s.Polarity, -1);
  SetStationField(s, 2, 3);  // not a polarity
  EXPECT_EQ(s.Polarity, -1);
  s.SeismogramWeight = 0.05f;
  StepStationField(s, 6, -1);
  EXPECT_EQ(s.SeismogramWeight, 0.0f);
  SetStationField(s, 4, 500);  // beyond the samples: Po2 to the last, no window left
  EXPECT_EQ(s.Po2, 100);
  EXPECT_EQ(s.WindowLength, 0);
  SetStationField(s, 1, 0);
  EXPECT_FALSE(s.InUse);
  StepStationField(s, 1, +1);
  EXPECT_TRUE(s.InUse);
}

TEST(StationMenu, EditsByKeysAndUpdatesThePhaseDataFlagsOnLeaving) {
  Men2Fixture f;
  ChainCommon& c = *f.common;
  SetSeismogram(c, 1, Pdt::WWLP, 10);
  SetSeismogram(c, 2, Pdt::WWSP, 20);
  c.pdt(Code(Pdt::WWSP)).PdtPresent = true;
  c.data.HasShortPeriod = true;
  // Down to seismogram 2, switch it off; right to the weight, type 0.3.
  ASSERT_EQ(f.Key('l', "2-1c0.3\r\x1b").next, ChainProgram::KrvMen1);
  EXPECT_FALSE(c.seis(2).InUse);
  EXPECT_EQ(c.seis(2).SeismogramWeight, 0.3f);
  EXPECT_FALSE(c.pdt(Code(Pdt::WWSP)).PdtPresent);
  EXPECT_FALSE(c.data.HasShortPeriod);
  EXPECT_TRUE(c.data.HasLongPeriod);
  EXPECT_EQ(f.Text(4, 43, 36), "     0     1    10    12  20.0  0.30");
}

}  // namespace
}  // namespace krv
