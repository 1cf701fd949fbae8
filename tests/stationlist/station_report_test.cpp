#include "stationlist/station_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace krv {
namespace {

TravelTimeTable JeffreysBullen() {
  std::ifstream in(KRV_SOURCE_DIR "/data/krj-b.dat", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  TravelTimeTable table;
  EXPECT_TRUE(ReadTravelTimeTable(text.str(), "krj-b.dat", table).ok());
  return table;
}

StationEntry Station(const char* code, float lat, float lon, int number, int network) {
  return {code, lat, lon, number, network};
}

ListEvent Event(float lat, float lon, float depth) {
  ListEvent e;
  e.Label = "910523";
  e.Hour = 12;
  e.Latitude = lat;
  e.Longitude = lon;
  e.Depth = depth;
  return e;
}

// Hand values from the Jeffreys-Bullen surface-focus table: P 372.5 s at 30
// degrees and 381.3 s at 31, S 670.2 and 686.0; P 877.2 and 881.7 s at 111
// and 112, S 1612.0 and 1620.3; the distance factors 0.03 (25-30 degrees)
// and 0.07 (110-115) of the ellipticity correction, the latitude terms 7 at
// 0 and at -10 degrees, -4 at 45.
TEST(StationRow, GeometryTimesAndTakeOffAgainstHandValues) {
  const TravelTimeTable table = JeffreysBullen();
  ListSettings all;
  all.MinDelta = 0;
  all.MaxDelta = 180;
  all.Networks = NetworksFromText("0123456789");
  const struct {
    StationEntry station;
    ListEvent event;
    double distance, azimuth, backAzimuth, takeOff;
    int pMinute;
    double pSecond;
    int sMinute;
    double sSecond;
  } cases[] = {
      // On the equator, half-way between nodes: P 376.9 + 0.42, S 678.1 + 0.735.
      {Station("tst1", 0, 30.5f, 1, 0), Event(0, 0, 0), 30.5, 90, 270, 28.3504, 6, 17.32, 11,
       18.835},
      // The worked case of the distance routine: P 877.2 + 0.137 x 4.5 + 0.21,
      // S 1612.0 + 0.137 x 8.3 + 0.3675, take-off asin(4.5 / 111.19 x 6).
      {Station("tst2", 45, 10, 2, 2), Event(-10, 120, 0), 111.137, 314.37, 82.92, 14.0535, 14,
       38.0265, 26, 53.505},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station.Code);
    const std::optional<StationRow> row = StationRowFor(c.station, c.event, table, all);
    ASSERT_TRUE(row.has_value());
    EXPECT_NEAR(row->Distance, c.distance, 5e-4);
    EXPECT_NEAR(row->Azimuth, c.azimuth, 5e-3);
    EXPECT_NEAR(row->BackAzimuth, c.backAzimuth, 5e-3);
    EXPECT_NEAR(row->TakeOff, c.takeOff, 5e-3);
    EXPECT_EQ(row->P.Hour, 12);
    EXPECT_EQ(row->P.Minute, c.pMinute);
    EXPECT_NEAR(row->P.Second, c.pSecond, 5e-3);
    EXPECT_EQ(row->S.Hour, 12);
    EXPECT_EQ(row->S.Minute, c.sMinute);
    EXPECT_NEAR(row->S.Second, c.sSecond, 5e-3);
  }
}

TEST(StationRow, NetworksDistanceRangeAndMissingTimes) {
  const TravelTimeTable table = JeffreysBullen();
  ListSettings s;  // networks "01", 30 to 90 degrees
  const ListEvent equator = Event(0, 0, 33);
  // Within the range, its ends included (geocentric latitudes on the equator
  // are exact, so 30 and 90 degrees of longitude are those distances).
  EXPECT_TRUE(StationRowFor(Station("a", 0, 30, 1, 0), equator, table, s));
  EXPECT_TRUE(StationRowFor(Station("b", 0, 90, 2, 1), equator, table, s));
  EXPECT_FALSE(StationRowFor(Station("c", 0, 29.9f, 3, 0), equator, table, s));
  EXPECT_FALSE(StationRowFor(Station("d", 0, 60, 4, 2), equator, table, s));  // SRO is off

  // A station on either bound is listed, though single precision puts 60
  // degrees along the equator a little beyond 60; one a hundredth of a
  // degree beyond a bound is not.
  const struct {
    float longitude, min, max;
    bool listed;
  } bounds[] = {{60, 30, 60, true},        {60, 60, 90, true},       {60.01f, 30, 60, false},
                {59.99f, 60, 90, false},   {45.5f, 45.5f, 60, true}, {45.5f, 30, 45.5f, true},
                {45.49f, 45.5f, 60, false}};
  for (const auto& b : bounds) {
    ListSettings range;
    range.MinDelta = b.min;
    range.MaxDelta = b.max;
    EXPECT_EQ(StationRowFor(Station("e", 0, b.longitude, 5, 0), equator, table, range).has_value(),
              b.listed)
        << b.longitude << " in " << b.min << "-" << b.max;
  }

  s.Networks = NetworksFromText("0");  // WWSSN brings DWWSSN
  EXPECT_TRUE(StationRowFor(Station("b", 0, 60, 2, 1), equator, table, s));
  s.Networks = NetworksFromText("2");
  EXPECT_FALSE(StationRowFor(Station("a", 0, 60, 1, 0), equator, table, s));
  EXPECT_FALSE(StationRowFor(Station("b", 0, 60, 2, 1), equator, table, s));
  EXPECT_TRUE(StationRowFor(Station("d", 0, 60, 4, 2), equator, table, s));

  // Before the table's first distance there is no time and no take-off.
  s.MinDelta = 0;
  const std::optional<StationRow> near =
      StationRowFor(Station("n", 0, 0.5f, 5, 2), equator, table, s);
  ASSERT_TRUE(near);
  EXPECT_EQ(FormatStationLine(*near).substr(38), "     15.00    0: 0: 0.0   0: 0: 0.0");
}

TEST(StationReport, LinesAndPages) {
  StationRow row;
  row.Code = "ANMO";
  row.Number = 23;
  row.Distance = 30.5f;
  row.Azimuth = 90;
  row.BackAzimuth = 270;
  row.TakeOff = 28.35f;
  row.P = {12, 6, 17.32f};
  row.S = {12, 11, 18.84f};
  const std::string line = FormatStationLine(row);
  EXPECT_EQ(line, "ANMO  23     30.50     90.00    270.00     28.35   12: 6:17.3  12:11:18.8");
  EXPECT_EQ(line.size(), 73u);

  StationReport report;
  ListEvent e = Event(-33.45f, 150.12f, 150);
  e.Minute = 5;
  e.Second = 7.3f;
  report.BeginEvent(e);
  for (int k = 0; k < 60; ++k) report.AddStation(row);
  e.Label = "910524";
  report.BeginEvent(e);
  report.AddStation(row);
  const std::vector<std::string> lines = report.TakeLines();
  ASSERT_EQ(lines.size(), 5 + 52 + 1 + 5 + 8 + 1 + 5 + 1u);
  EXPECT_EQ(lines[0],
            "Event      Latitude Longitude     Depth  Origin Time                      Page");
  EXPECT_EQ(lines[1],
            "910523      -33.450   150.120   150.000   12: 5: 7.3                        1");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3], "Stat.  N     Delta   Azimuth    Backaz  Take-off     P-time     S-time");
  EXPECT_EQ(lines[4], std::string(79, '-'));
  EXPECT_EQ(lines[5 + 51], line);  // the 52nd station ends page 1
  EXPECT_EQ(lines[5 + 52], "\f");  // page 2 of the same event
  EXPECT_EQ(lines[5 + 52 + 2].substr(70), "      2");
  EXPECT_EQ(lines[5 + 52 + 1 + 5 + 7], line);  // the other 8 stations
  const std::size_t second = 5 + 52 + 1 + 5 + 8;
  EXPECT_EQ(lines[second], "\f");  // the next event starts a page with its own number 1
  EXPECT_EQ(lines[second + 2].substr(0, 6), "910524");
  EXPECT_EQ(lines[second + 2].substr(70), "      1");
  EXPECT_EQ(report.Text().substr(0, 5), "Event");
  EXPECT_TRUE(report.TakeLines().empty());
}

TEST(EventFromLine, FieldsAndRanges) {
  const std::optional<ListEvent> e = EventFromLine("910523 312300-3345 15012150Title");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Label, "910523");
  EXPECT_EQ(e->Hour, 3);
  EXPECT_EQ(e->Minute, 12);
  EXPECT_FLOAT_EQ(e->Second, 30.0f);
  EXPECT_FLOAT_EQ(e->Latitude, -33.45f);
  EXPECT_FLOAT_EQ(e->Longitude, 150.12f);
  EXPECT_FLOAT_EQ(e->Depth, 150);
  EXPECT_DOUBLE_EQ(e->OriginSeconds(), 3 * 3600 + 12 * 60 + 30);
  for (const char* bad :
       {"910523 3123", "911323 312300-3345 15012150", "910500 312300-3345 150121",
        "910532 312300-3345 150121", "91052325  300-3345 150121", "9105230361300-3345 150121"}) {
    EXPECT_FALSE(EventFromLine(bad)) << bad;
  }
  EXPECT_TRUE(EventFromLine("0001012460  0    0    0"));  // hour 24 and minute 60 are allowed
  EXPECT_TRUE(ValidDateLabel("000101"));
  EXPECT_FALSE(ValidDateLabel("991301"));
  EXPECT_FALSE(ValidDateLabel("99010"));
}

TEST(SortStationList, ByNumberNameAzimuthAndDistance) {
  StationList list;
  list.Stations.Resize(4);
  list.Stations(1) = Station("ccc ", 0, 60, 3, 0);   // azimuth 90 from (0, 0), 60 degrees
  list.Stations(2) = Station("aaa ", 30, 0, 9, 0);   // azimuth 0, 29.8
  list.Stations(3) = Station("bbb ", 0, -45, 1, 0);  // azimuth 270, 45
  list.Stations(4) = Station("abb ", -50, 0, 5, 0);  // azimuth 180, 49.8
  const auto codes = [](const StationList& l) {
    std::string s;
    for (const StationEntry& e : l.Stations) s += e.Code.substr(0, 3) + " ";
    return s;
  };
  const ListEvent origin = Event(0, 0, 0);
  StationList l = list;
  SortStationList(l, SortOrder::ByNumber);
  EXPECT_EQ(codes(l), "bbb ccc abb aaa ");
  SortStationList(l, SortOrder::ByName);
  EXPECT_EQ(codes(l), "aaa abb bbb ccc ");
  SortStationList(l, SortOrder::ByAzimuth, &origin);
  EXPECT_EQ(codes(l), "aaa ccc abb bbb ");
  SortStationList(l, SortOrder::ByDelta, &origin);
  EXPECT_EQ(codes(l), "aaa bbb abb ccc ");
  l = list;
  SortStationList(l, SortOrder::Unsorted);
  EXPECT_EQ(codes(l), "ccc aaa bbb abb ");
}

}  // namespace
}  // namespace krv
