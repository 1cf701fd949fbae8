// The station list: what is kept must have finite positions and be found again.
#include "fuzz_support.h"
#include "interpolation/station_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const krv::StationListReading reading =
      krv::ParseStationList(krv::fuzz::Text(data, size), "KRSTATIO.DAT");
  // A count equal to kMaxStations passes; one more aborts, which the fuzzer records as a crash.
  if (reading.List.Count() > krv::kMaxStations) {
    std::fprintf(stderr, "kept %d stations\n", reading.List.Count());
    std::abort();
  }
  for (const krv::StationEntry& s : reading.List.Stations) {
    krv::fuzz::RequireFinite(s.Latitude, "latitude");
    krv::fuzz::RequireFinite(s.Longitude, "longitude");
    // Looks each entry up by the code as stored. Only success is tested, so two entries with the
    // same code pass if the lookup finds either one.
    if (!krv::LookupStation(reading.List, s.Code)) {
      std::fprintf(stderr, "station '%s' is kept but not found\n", s.Code.c_str());
      std::abort();
    }
  }
  return 0;
}
