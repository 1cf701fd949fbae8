// The station list report: for each event, the stations of the chosen
// networks within a range of epicentral distance, with distance, azimuth,
// back-azimuth, P take-off angle and the P and S arrival times.
//
// Units: degrees, km, km/s, seconds. The take-off angle is asin(p Vp) with p
// the P slowness dT/dx in s/km of the travel-time table and Vp the P velocity
// at the source; arrival times are the table's times with the ellipticity
// correction, after the origin time, as clock times of the day.
//
// Page layout: a header of five lines (a form-feed line before every page but
// the first of the run), then up to 52 station lines on the first page of an
// event and 53 on each further page.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpolation/station_list.h"
#include "interpolation/travel_time.h"

namespace krv {

inline constexpr float kNoTakeOff = 15.0f;  // degrees, when there is no P time

struct ListEvent {
  std::string Label;  // the date, YYMMDD
  int Hour = 0;
  int Minute = 0;
  float Second = 0;
  float Latitude = 0, Longitude = 0;  // degrees
  float Depth = 0;                    // km
  double OriginSeconds() const { return 3600.0 * Hour + 60.0 * Minute + Second; }
};

// The event of an event line; nothing when the line is shorter than 20
// characters, its year, month, day, hour or minute is out of range
// (0-99, 1-12, 1-31, 0-24, 0-60), or a value does not fit a single.
std::optional<ListEvent> EventFromLine(std::string_view line);

// Whether a typed date YYMMDD has a month 1-12 and a day 1-31.
bool ValidDateLabel(std::string_view label);

enum class SortOrder { Unsorted = 1, ByNumber, ByName, ByAzimuth, ByDelta };
std::string SortOrderName(SortOrder order);

// Network d is on when its digit occurs in the text; WWSSN (0) brings DWWSSN (1).
std::array<bool, 10> NetworksFromText(std::string_view text);

// Selection sort, as the list has always been sorted: for each place the
// smallest remaining key (the first of equal ones) is exchanged into it.
// Orders by azimuth and by distance take the keys from the event.
void SortStationList(StationList& list, SortOrder order, const ListEvent* event = nullptr);

struct ReportClock {
  int Hour = 0, Minute = 0;
  float Second = 0;
};

struct StationRow {
  std::string Code;
  int Number = 0;
  float Distance = 0, Azimuth = 0, BackAzimuth = 0;
  float TakeOff = kNoTakeOff;
  ReportClock P, S;  // 0:0:0.0 when the table gives no time
};

struct ListSettings {
  float Vp = 6.0f;  // km/s
  float MinDelta = 30, MaxDelta = 90;
  std::array<bool, 10> Networks = NetworksFromText("01");
  SortOrder Order = SortOrder::Unsorted;
};

// The row of a station, or nothing when its network is off or its distance,
// to the hundredth of a degree that the list shows, lies outside the range
// (the ends belong to it).
std::optional<StationRow> StationRowFor(const StationEntry& station, const ListEvent& event,
                                        const TravelTimeTable& table, const ListSettings& settings);

std::string FormatStationLine(const StationRow& row);

// The report of a run, page by page.
class StationReport {
 public:
  // A new event: its first page.
  void BeginEvent(const ListEvent& event);
  void AddStation(const StationRow& row);
  // The lines written so far and not yet taken.
  std::vector<std::string> TakeLines();
  // The whole report as text, each line ended by a line feed.
  const std::string& Text() const { return text_; }

 private:
  void PrintListPageHeader();
  void Emit(std::string line);

  ListEvent event_;
  int page_ = 0;
  int linesOnPage_ = 0;
  bool anyPage_ = false;
  std::vector<std::string> pending_;
  std::string text_;
};

}  // namespace krv
