/*
 * Builds station list texts in memory, or reads the shipped list, and checks both halves of what
 * ParseStationList returns: the stations kept and the faults reported. Station lines have fixed
 * columns, so damage is done by overwriting characters at known offsets. Stations are indexed from
 * 1, faults from 0, and the line number in a fault counts comment lines too.
 */
#include "interpolation/station_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace krv {
namespace {

// Binary mode hands the parser the line ends just as they are in the file.
std::string ShippedList() {
  std::ifstream in(KRV_SOURCE_DIR "/data/krstatio.dat", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line in the columns of the station list.
std::string Line(const char* code, double latitude, double longitude, int number, int network) {
  // Code in columns 1-4, latitude in 5-11, longitude in 12-20, number in 21-24, network in 27. The
  // widths are minimums: a value that needs more would push the later fields to the right.
  char line[64];
  std::snprintf(line, sizeof line, "%-4s%7.3f%9.3f%4d  %1d", code, latitude, longitude, number,
                network);
  return line;
}

TEST(StationList, ShippedListHoldsAllItsStations) {
  const StationListReading reading = ParseStationList(ShippedList(), "krstatio.dat");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(reading.Faults.empty()) << reading.Faults.front();
  const StationList& list = reading.List;
  ASSERT_EQ(list.Count(), 209);
  EXPECT_EQ(list.Stations(1).Code, "aae ");
  EXPECT_FLOAT_EQ(list.Stations(1).Latitude, 9.029f);
  EXPECT_FLOAT_EQ(list.Stations(1).Longitude, 38.766f);
  EXPECT_EQ(list.Stations(209).Code, "zobo");
  EXPECT_EQ(list.Stations(209).Number, 209);
  EXPECT_EQ(list.Stations(209).Network, 2);

  // A latitude that fills its field runs on from the code.
  const auto wrab = LookupStation(list, "wrab");
  ASSERT_TRUE(wrab.has_value());
  EXPECT_FLOAT_EQ(wrab->Latitude, -19.933f);
  EXPECT_FLOAT_EQ(wrab->Longitude, 134.350f);
  EXPECT_EQ(wrab->Network, 3);

  const auto aae = LookupStation(list, "aae");  // a code of three letters is blank-padded
  ASSERT_TRUE(aae.has_value());
  EXPECT_EQ(aae->Number, 1);
  EXPECT_FALSE(LookupStation(list, "ANMO").has_value());  // codes are matched with their case
  EXPECT_FALSE(LookupStation(list, "xxxx").has_value());
}

// Two good lines are joined in different ways. Only a zzz line between them drops the second; a
// missing final line end does not.
TEST(StationList, CommentsAndTheEnd) {
  const std::string a = Line("abcd", 10, 20, 1, 0), b = Line("efg", -5.5, 170, 2, 2);
  struct Case {
    std::string text;
    int count;
  } cases[] = {
      {a + "\n' a comment\n" + b + "\nzzz\n", 2},
      {a + "\nzzz\n" + b + "\n", 1},
      {a + "\n" + b + "\n", 2},  // without a zzz line the last station is kept
      {a + "\n" + b, 2},
      {a + "\r\n\r\n" + b + "\r\n' last\r\n", 2},
  };
  for (const Case& c : cases) {
    const StationListReading reading = ParseStationList(c.text, "st.dat");
    EXPECT_TRUE(reading.Faults.empty());
    ASSERT_EQ(reading.List.Count(), c.count) << c.text;
    EXPECT_EQ(reading.List.Stations(1).Code, "abcd");
    if (c.count == 2) {
      EXPECT_FLOAT_EQ(reading.List.Stations(2).Longitude, 170);
    }
  }
}

TEST(StationList, DamagedLinesArePassedOverAndTheRestKept) {
  std::string latitudeTypo = Line("bad1", 9.029, 38.766, 1, 0);
  latitudeTypo[8] = 'x';
  std::string noLongitude = Line("bad4", 10, 20, 4, 0);
  noLongitude.replace(11, 9, 9, ' ');
  std::string hugeNumber = Line("bad7", 10, 20, 7, 0);
  // 3e55 fits the four columns and reads as a number, so it is the range check that has to refuse
  // it; an int could not hold it.
  hugeNumber.replace(20, 4, "3e55");
  const struct {
    std::string line;
    std::string fault;
  } damaged[] = {
      {latitudeTypo, "latitude (columns 5-11) '9.x29' is not a number"},
      {Line("bad2", 95, 10, 2, 0), "latitude 95.000 is outside -90 to 90"},
      {Line("bad3", 10, 400, 3, 0), "longitude 400.000 is outside -360 to 360"},
      {noLongitude, "longitude (columns 12-20) '' is not a number"},
      {Line("bad5", 10, 20, 5, 0).substr(0, 18),
       "the line ends in column 18, before the end of the longitude field"},
      {Line("", 10, 20, 6, 0), "there is no station code in columns 1-4"},
      {hugeNumber, "station number 3e55 is outside -9999 to 9999"},
  };
  std::string text = Line("ok0", 1, 2, 10, 0) + "\n";
  for (std::size_t i = 0; i < std::size(damaged); ++i) {
    text += damaged[i].line + "\n" + Line("ok", static_cast<double>(i), 3, 11, 1) + "\n";
  }
  const StationListReading reading = ParseStationList(text, "stations.dat");
  ASSERT_EQ(reading.List.Count(), 1 + static_cast<int>(std::size(damaged)));
  for (int i = 2; i <= reading.List.Count(); ++i) {
    EXPECT_EQ(reading.List.Stations(i).Code, "ok  ");
    EXPECT_FLOAT_EQ(reading.List.Stations(i).Latitude, static_cast<float>(i - 2));
  }
  ASSERT_EQ(reading.Faults.size(), std::size(damaged));
  for (std::size_t i = 0; i < std::size(damaged); ++i) {
    const std::string& fault = reading.Faults[i];
    EXPECT_EQ(fault.rfind("stations.dat line " + std::to_string(2 * i + 2) + ": ", 0), 0u) << fault;
    EXPECT_NE(fault.find(damaged[i].fault), std::string::npos) << fault;
    EXPECT_NE(fault.find("passed over"), std::string::npos) << fault;
  }
}

TEST(StationList, CutFileKeepsTheStationsBeforeTheCut) {
  const std::string text = ShippedList();
  // Line 100 holds the 98th station; the cut falls inside its longitude.
  std::size_t lineStart = 0;
  for (int line = 1; line < 100; ++line) lineStart = text.find('\n', lineStart) + 1;
  const StationListReading cut = ParseStationList(text.substr(0, lineStart + 16), "krstatio.dat");
  EXPECT_EQ(cut.List.Count(), 97);
  ASSERT_EQ(cut.Faults.size(), 1u);
  EXPECT_NE(cut.Faults[0].find("krstatio.dat line 100: the line ends in column 16"),
            std::string::npos)
      << cut.Faults[0];

  // Cut exactly between two lines, the text is just a shorter list and gives no fault.
  const StationListReading whole = ParseStationList(text.substr(0, lineStart), "krstatio.dat");
  EXPECT_EQ(whole.List.Count(), 97);
  EXPECT_TRUE(whole.Faults.empty());
}

TEST(StationList, StopsAtTheCapacityAndSaysSo) {
  std::string text = "' more stations than the list holds\n";
  for (int i = 1; i <= kMaxStations + 3; ++i) text += Line("s", 0, i * 0.5, i, 0) + "\n";
  const StationListReading reading = ParseStationList(text, "big.dat");
  ASSERT_EQ(reading.List.Count(), kMaxStations);
  EXPECT_EQ(reading.List.Stations(kMaxStations).Number, kMaxStations);
  ASSERT_EQ(reading.Faults.size(), 1u);
  EXPECT_EQ(reading.Faults[0],
            "big.dat line 252: more than 250 stations; the list ends before this line");
}

}  // namespace
}  // namespace krv
