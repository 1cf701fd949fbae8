// The inversion data file (.INV): read, check what was accepted, and read
// again what the writer makes of it.
#include "formats/inv_file.h"
#include "fuzz_support.h"

using krv::fuzz::RequireFinite;

namespace {

void CheckTrace(const krv::InvTrace& t) {
  for (double v : {t.Distance, t.Azimuth, t.Gain, t.StartTime, t.Weight, t.Peak, t.SampleInterval,
                   t.PredictedArrival, t.HighPass, t.LowPass}) {
    RequireFinite(v, "station line field");
  }
  krv::fuzz::RequireFiniteAll(t.Samples, "sample");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  krv::InvFile file;
  krv::InvReadNotes notes;
  // The inversion's own reader stops after 50 seismograms; the others read all.
  const int maxTraces = size % 2 == 0 ? 0 : krv::kMaxInvSeismograms;
  if (!krv::ReadInvFile(lines, "FUZZ.INV", file, maxTraces, &notes)) return 0;
  for (const krv::InvTrace& t : file.Traces) CheckTrace(t);

  std::string text;
  if (!krv::WriteInvFile(file, 6, text)) return 0;
  const std::vector<std::string> written = krv::files::SplitLines(text);
  krv::InvFile back;
  const krv::Status again = krv::ReadInvFile(written, "FUZZ.INV", back);
  if (!again) {
    std::fprintf(stderr, "the written file does not read back: %s\n", again.message().c_str());
    std::abort();
  }
  return 0;
}
