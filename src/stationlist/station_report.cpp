/*
 * Turns event lines and station entries into the pages of the station list. EventFromLine reads an
 * event from fixed columns, StationRowFor filters a station and computes its row, and
 * StationReport lays the rows out in pages. BeginEvent must come before AddStation, because it
 * stores the event that the page headers print. Emit puts each line both into the full text and
 * into a pending list, which TakeLines empties.
 */
#include "stationlist/station_report.h"

#include <cmath>
#include <limits>

#include "common/helpers.h"
#include "interpolation/distance_azimuth.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr int kLinesPerPage = 53;

int RoundedField(std::string_view line, int column, int width) {
  return RoundHalfEven(FnValAt(line, column, width));
}

// When FormatFixed gives no text, asterisks fill the width, "****" for 4, so the columns after it
// stay in place.
std::string Fixed(double value, int width, int decimals) {
  return FormatFixed(value, width, decimals)
      .value_or(std::string(static_cast<std::size_t>(width), '*'));
}

std::string Integer(double value, int width) { return Fixed(value, width, -1); }

std::string Clock(const ReportClock& t) {
  return Integer(t.Hour, 2) + ":" + Integer(t.Minute, 2) + ":" + Fixed(t.Second, 4, 1);
}

// Pads so that the next text starts at the given column, counted from 1: "Event" with 10 becomes
// nine characters. Longer text is not cut. The column must be at least 1, since 0 would wrap
// around in the unsigned subtraction.
std::string PadTo(std::string s, std::size_t column) {
  if (s.size() < column - 1) s.resize(column - 1, ' ');
  return s;
}

// The distance as the list shows it, to a hundredth of a degree. In single
// precision the computed distance is up to 1e-4 degrees off the true one
// from 10 to 150 degrees, a little more nearer 0 and 180 (60.0000076 for a
// station 60 degrees along the equator), so a station on a bound is
// compared as it is listed.
float ListedDistance(float distance) {
  return static_cast<float>(RoundHalfEven(static_cast<double>(distance) * 100) / 100.0);
}

// 3725.5 seconds give 1 hour, 2 minutes and 5.5 seconds. The hour is not wrapped at 24: 90000
// gives 25.
ReportClock ToClock(double t) {
  ReportClock c;
  c.Hour = static_cast<int>(std::floor(t / 3600));
  c.Minute = static_cast<int>(std::floor((t - 3600.0 * c.Hour) / 60));
  c.Second = static_cast<float>(t - 3600.0 * c.Hour - 60.0 * c.Minute);
  return c;
}

// The key of a station in the sorts by number, azimuth and distance.
double NumericKey(const StationEntry& s, SortOrder order, const ListEvent* event) {
  if (order == SortOrder::ByNumber) return s.Number;
  // Without an event all keys are equal, and the sort leaves the order as it is.
  if (!event) return 0;
  const DistanceAndAzimuth da =
      DistanceAzimuth(s.Latitude, s.Longitude, event->Latitude, event->Longitude);
  return order == SortOrder::ByAzimuth ? da.Azimuth : da.Distance;
}

}  // namespace

std::optional<ListEvent> EventFromLine(std::string_view line) {
  if (line.size() < 20) return std::nullopt;
  const int year = RoundedField(line, 1, 2), month = RoundedField(line, 3, 2),
            day = RoundedField(line, 5, 2), hour = RoundedField(line, 7, 2),
            minute = RoundedField(line, 9, 2);
  if (!FnInRange(year, 0, 99) || !FnInRange(month, 1, 12) || !FnInRange(day, 1, 31) ||
      !FnInRange(hour, 0, 24) || !FnInRange(minute, 0, 60)) {
    return std::nullopt;
  }
  // The columns imply the decimal point: "123" is 12.3 seconds, "-3825" is latitude -38.25 and
  // "-07305" is longitude -73.05.
  const double second = FnValAt(line, 11, 3) / 10, latitude = FnValAt(line, 14, 5) / 100,
               longitude = FnValAt(line, 19, 6) / 100, depth = FnValAt(line, 25, 3);
  // "1e99" fits the columns, but not a single.
  for (double v : {second, latitude, longitude, depth})
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
  ListEvent e;
  e.Label = std::string(line.substr(0, 6));
  e.Hour = hour;
  e.Minute = minute;
  e.Second = static_cast<float>(second);
  e.Latitude = static_cast<float>(latitude);
  e.Longitude = static_cast<float>(longitude);
  e.Depth = static_cast<float>(depth);
  return e;
}

bool ValidDateLabel(std::string_view label) {
  if (label.size() != 6) return false;
  for (char c : label)
    if (c < '0' || c > '9') return false;
  const int month = RoundedField(label, 3, 2), day = RoundedField(label, 5, 2);
  return FnInRange(month, 1, 12) && FnInRange(day, 1, 31);
}

std::string SortOrderName(SortOrder order) {
  switch (order) {
    case SortOrder::ByNumber: return "by number";
    case SortOrder::ByName: return "by name";
    case SortOrder::ByAzimuth: return "by azimuth";
    case SortOrder::ByDelta: return "by delta";
    default: return "unsorted";
  }
}

std::array<bool, 10> NetworksFromText(std::string_view text) {
  std::array<bool, 10> on{};
  for (char c : text)
    if (c >= '0' && c <= '9') on[static_cast<std::size_t>(c - '0')] = true;
  // Choosing 0 also turns on 1, so "0" and "01" give the same flags, while "1" gives network 1
  // alone. Text without a digit selects no network, and no station passes.
  if (on[0]) on[1] = true;
  return on;
}

// A selection sort on keys worked out once, so that comparisons do not repeat the distance
// calculation. Stations with equal keys may change places: 2a, 2b, 1 becomes 1, 2b, 2a.
void SortStationList(StationList& list, SortOrder order, const ListEvent* event) {
  if (order == SortOrder::Unsorted) return;
  Vector1<StationEntry>& s = list.Stations;
  const int n = s.size();
  Vector1<double> keys(n);
  for (int i = 1; i <= n; ++i) keys(i) = NumericKey(s(i), order, event);
  for (int i = 1; i < n; ++i) {
    int smallest = i;
    for (int j = i + 1; j <= n; ++j) {
      const bool less =
          order == SortOrder::ByName ? s(j).Code < s(smallest).Code : keys(j) < keys(smallest);
      if (less) smallest = j;
    }
    std::swap(s(i), s(smallest));
    std::swap(keys(i), keys(smallest));
  }
}

std::optional<StationRow> StationRowFor(const StationEntry& station, const ListEvent& event,
                                        const TravelTimeTable& table,
                                        const ListSettings& settings) {
  // The range is tested first because the number is then used as an index into ten flags.
  if (station.Network < 0 || station.Network > 9 ||
      !settings.Networks[static_cast<std::size_t>(station.Network)]) {
    return std::nullopt;
  }
  const DistanceAndAzimuth toStation =
      DistanceAzimuth(station.Latitude, station.Longitude, event.Latitude, event.Longitude);
  const float listed = ListedDistance(toStation.Distance);
  // Both bounds belong to the range. The rounded distance serves only this test; the row and the
  // travel times use the unrounded one.
  if (listed < settings.MinDelta || listed > settings.MaxDelta) {
    return std::nullopt;
  }
  StationRow row;
  row.Code = station.Code;
  for (char& c : row.Code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  row.Number = station.Number;
  row.Distance = toStation.Distance;
  row.Azimuth = toStation.Azimuth;
  row.BackAzimuth =
      DistanceAzimuth(event.Latitude, event.Longitude, station.Latitude, station.Longitude).Azimuth;
  for (WavePhase phase : {WavePhase::P, WavePhase::S}) {
    const TravelTimeValue v = TravelTime(table, phase, row.Distance, event.Depth);
    // A time of 0 is taken as no arrival, so the clock of that phase keeps its default.
    if (v.Time == 0) continue;
    const double t = v.Time +
                     EllipticityCorrection(phase, row.Distance, event.Latitude, station.Latitude) +
                     event.OriginSeconds();
    (phase == WavePhase::P ? row.P : row.S) = ToClock(t);
    if (phase == WavePhase::P) {
      // By Snell's law the sine of the take-off angle is the slowness times the velocity at the
      // source; a product of 0.5 gives 30 degrees.
      row.TakeOff = static_cast<float>(FnDeg(FnAsin(v.Slowness * settings.Vp)));
    }
  }
  return row;
}

std::string FormatStationLine(const StationRow& row) {
  std::string line = FormatText(row.Code, 4) + Integer(row.Number, 4);
  for (float v : {row.Distance, row.Azimuth, row.BackAzimuth, row.TakeOff}) line += Fixed(v, 10, 2);
  line += " ";
  line += "  " + Clock(row.P);
  line += "  " + Clock(row.S);
  return line;
}

void StationReport::Emit(std::string line) {
  text_ += line;
  text_ += '\n';
  pending_.push_back(std::move(line));
}

void StationReport::PrintListPageHeader() {
  // The first page of the report has no form feed before it; later pages do, including the first
  // page of a further event.
  if (anyPage_) Emit("\f");
  anyPage_ = true;
  ++page_;
  linesOnPage_ = 0;
  Emit(PadTo(PadTo("Event", 10) + "  Latitude Longitude     Depth  Origin Time", 75) + "Page");
  std::string second = PadTo(event_.Label, 10);
  for (float v : {event_.Latitude, event_.Longitude, event_.Depth}) second += Fixed(v, 10, 3);
  second += "   " + Clock({event_.Hour, event_.Minute, event_.Second});
  Emit(PadTo(second, 76) + " " + std::to_string(page_));
  Emit(" ");
  Emit("Stat.  N     Delta   Azimuth    Backaz  Take-off     P-time     S-time");
  Emit(std::string(79, '-'));
}

void StationReport::BeginEvent(const ListEvent& event) {
  event_ = event;
  page_ = 0;
  PrintListPageHeader();
}

void StationReport::AddStation(const StationRow& row) {
  ++linesOnPage_;
  // The count goes up before the test, so the 53rd station of an event opens page 2 and is printed
  // below its header.
  if (linesOnPage_ == kLinesPerPage) PrintListPageHeader();
  Emit(FormatStationLine(row));
}

std::vector<std::string> StationReport::TakeLines() {
  std::vector<std::string> lines;
  // The swap leaves pending_ empty, so each line is handed out once.
  lines.swap(pending_);
  return lines;
}

}  // namespace krv
