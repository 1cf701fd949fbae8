#include "interpolation/travel_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace krv {
namespace {

std::string ShippedFile(const char* name) {
  std::ifstream in(std::string(KRV_SOURCE_DIR "/data/") + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TravelTimeTable ShippedTable(const char* name) {
  TravelTimeTable table;
  const Status status = ReadTravelTimeTable(ShippedFile(name), name, table);
  EXPECT_TRUE(status.ok()) << status.message();
  return table;
}

// Published surface-focus P times at 30 degrees, to the tenth of a second given.
TEST(TravelTime, ShippedTablesGiveThePublishedTimes) {
  const struct {
    const char* file;
    int depths;
    float pAt30;
  } cases[] = {{"krj-b.dat", 14, 372.5f}, {"kriasp91.dat", 15, 370.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TravelTimeTable table = ShippedTable(c.file);
    for (int phase = 1; phase <= 2; ++phase) {
      EXPECT_EQ(table.Blocks(phase).DepthCount, c.depths);
      EXPECT_EQ(table.Blocks(phase).DistanceCount, 120);
    }
    EXPECT_NEAR(TravelTime(table, WavePhase::P, 30, 0).Time, c.pAt30, 0.05);
  }
}

// T = 100 + 8 x + g(h) + 0.002 x h with x = D - 10, g rising 0.1 s/km to
// 100 km and 0.05 s/km below: bilinear in every cell, so interpolation is
// exact and each cell has its own derivatives. S is P + 100 s.
std::string SyntheticTable() {
  const double depths[] = {0, 100, 300};
  const auto g = [](double h) { return h <= 100 ? 0.1 * h : 10 + 0.05 * (h - 100); };
  std::string text;
  for (const char* title : {"P times, synthetic", "S times, synthetic"}) {
    const double offset = title[0] == 'S' ? 100 : 0;
    text += std::string(title) + "\n3 10.0 5.0\n4\n";
    for (double h : depths) {
      char line[128];
      std::snprintf(line, sizeof line, "%.1f\n", h);
      text += line;
      for (int j = 0; j < 4; ++j) {
        const double x = 5.0 * j;
        std::snprintf(line, sizeof line, " %.2f", offset + 100 + 8 * x + g(h) + 0.002 * x * h);
        text += line;
      }
      text += "\n";
    }
  }
  return text;
}

TEST(TravelTime, InterpolatesExtendsAndExtrapolatesAsTabulated) {
  TravelTimeTable table;
  const Status status = ReadTravelTimeTable(SyntheticTable(), "synthetic.dat", table);
  ASSERT_TRUE(status.ok()) << status.message();
  constexpr double km = 111.19;
  const struct {
    WavePhase phase;
    float distance, depth;
    double time, slowness, depthDerivative;
  } cases[] = {
      {WavePhase::P, 17, 40, 160.56, 8.08 / km, 0.114},  // inside a cell
      {WavePhase::S, 17, 40, 260.56, 8.08 / km, 0.114},
      {WavePhase::P, 10, 0, 100, 8 / km, 0.1},  // the first node
      {WavePhase::P, 12.5f, 100, 130.5, 8.2 / km,
       0.055},                                          // at a tabulated depth: the interval below
      {WavePhase::P, 17, 400, 186.6, 8.8 / km, 0.064},  // below the last depth
      {WavePhase::P, 17, -20, 153.72, 7.96 / km, 0.114},  // above the first depth
      // Past the last distance (25): from the node at 20, 184.8 s at 40 km,
      // at 4.5 s/degree for P and 8.3 for S, with the last interval's slowness.
      {WavePhase::P, 31, 40, 184.8 + 11 * 4.5, 8.08 / km, 0.12},
      {WavePhase::S, 31, 40, 284.8 + 11 * 8.3, 8.08 / km, 0.12},
      {WavePhase::P, 9.9f, 40, 0, 0, 0},  // before the table: no time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(c.phase) << " at " << c.distance
                                    << " degrees, " << c.depth << " km");
    const TravelTimeValue v = TravelTime(table, c.phase, c.distance, c.depth);
    EXPECT_NEAR(v.Time, c.time, 1e-3);
    EXPECT_NEAR(v.Slowness, c.slowness, 1e-6);
    EXPECT_NEAR(v.DepthDerivative, c.depthDerivative, 1e-5);
  }
  EXPECT_EQ(TravelTime(TravelTimeTable{}, WavePhase::P, 30, 0).Time, 0);  // no table read
}

TEST(EllipticityCorrection, LatitudeTermsTimesDistanceFactor) {
  const struct {
    WavePhase phase;
    float distance, eventLatitude, stationLatitude;
    double correction;
  } cases[] = {
      {WavePhase::P, 60, 0, 0, 0.56},       // (7 + 7) x 0.04
      {WavePhase::S, 60, 0, 0, 0.98},       // the same x 1.75
      {WavePhase::P, 100, 47, -62, -0.91},  // (-4 - 9) x 0.07
      {WavePhase::P, 180, 90, -90, -2.52},  // the last field and digit: (-14 - 14) x 0.09
      {WavePhase::P, 4.9f, 30, 30, 0},      // the first digit is 0
      {WavePhase::S, 185, 30, 30, 0},       // beyond the distance digits
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EllipticityCorrection(c.phase, c.distance, c.eventLatitude, c.stationLatitude),
                c.correction, 1e-5)
        << c.distance << " " << c.eventLatitude << " " << c.stationLatitude;
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Every file cut short at a line end is refused, and the table read before
// stands.
TEST(ReadTravelTimeTable, CutFilesAreRefused) {
  const std::string text = ShippedFile("krj-b.dat");
  TravelTimeTable table = ShippedTable("krj-b.dat");
  int cuts = 0;
  for (std::size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1)) {
    const Status status = ReadTravelTimeTable(text.substr(0, end + 1), "krj-b.dat", table);
    EXPECT_FALSE(status.ok()) << "cut after byte " << end;
    EXPECT_EQ(status.message().rfind("krj-b.dat ends ", 0), 0u) << status.message();
    ++cuts;
  }
  EXPECT_EQ(cuts, 367);
  EXPECT_NEAR(TravelTime(table, WavePhase::P, 30, 0).Time, 372.5, 0.05);

  const std::size_t pBlockEnd = text.find("S times");
  EXPECT_EQ(ReadTravelTimeTable(text.substr(0, pBlockEnd), "krj-b.dat", table).message(),
            "krj-b.dat ends before block 2 (S)");
  const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  EXPECT_EQ(ReadTravelTimeTable(text.substr(0, lastLine + 40), "krj-b.dat", table).message(),
            "krj-b.dat ends in block 2 (S) before time 116 of 120 at depth 14");
}

TEST(ReadTravelTimeTable, DamagedFilesAreRefusedWithThePlaceAndTheLimit) {
  const std::string good = ShippedFile("krj-b.dat");
  const std::string header = "14 1.0 1.0 120";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {Replaced(good, header, "16 1.0 1.0 120"),
       "krj-b.dat line 2: block 1 (P) gives 16 as the number of depths; the table holds 2 to 15"},
      {Replaced(good, header, "14 1.0 1.0 121"),
       "krj-b.dat line 2: block 1 (P) gives 121 as the number of distances; the table holds 2 to "
       "120"},
      {Replaced(good, header, "1 1.0 1.0 120"),
       "krj-b.dat line 2: block 1 (P) gives 1 as the number of depths; the table holds 2 to 15"},
      {Replaced(good, header, "14.5 1.0 1.0 120"),
       "krj-b.dat line 2: block 1 (P) gives 14.5 as the number of depths; it must be a whole "
       "number"},
      {Replaced(good, header, "14 1.0 0 120"),
       "krj-b.dat line 2: block 1 (P) has a distance step of 0 degrees; it must be above 0"},
      {Replaced(good, "372.5", "37x.5"),
       "krj-b.dat line 6: '37x.5' is not a number (time 30 of 120 at depth 1 of block 1 (P))"},
      {Replaced(good, "\n33.00\n", "\n-5.00\n"),
       "krj-b.dat line 16: block 1 (P) has depth 2 at -5 km, not below the depth before it (0 km)"},
      // A time missing from block 1 shifts the rest: the S title is read as a number.
      {Replaced(good, "   912.8   917.2\n", "   912.8\n"),
       "krj-b.dat line 185: 'S' is not a number (time 120 of 120 at depth 14 of block 1 (P))"},
      {Replaced(good, "\nS times", "   921.6\nS times"),
       "krj-b.dat line 184: block 1 (P) has more than 120 times at its last depth: '   921.6'"},
      {good + "\n" + good.substr(0, good.find("S times")),
       "krj-b.dat line 370: a third block begins; the table holds 2, P and S"},
  };
  for (const auto& c : cases) {
    TravelTimeTable table;
    EXPECT_EQ(ReadTravelTimeTable(c.text, "krj-b.dat", table).message(), c.message);
    EXPECT_EQ(table.Blocks(1).DistanceCount, 0);  // nothing kept of a refused file
  }
}

}  // namespace
}  // namespace krv
