// The GDSN trace file (.DSN): read, check what was accepted, and read again
// what the writer makes of it.
#include "formats/dsn_file.h"
#include "fuzz_support.h"

namespace {

// Zeros and poles are complex, so both parts are tested: one bad part is enough to spoil a
// response.
void CheckTrace(const krv::DsnTrace& t) {
  for (double v :
       {t.ResponseModulus, t.Second, t.SampleInterval, t.Latitude, t.Longitude, t.NormalisedGain}) {
    krv::fuzz::RequireFinite(v, "header field");
  }
  for (const auto& z : t.Zeros) {
    krv::fuzz::RequireFinite(z.real(), "zero");
    krv::fuzz::RequireFinite(z.imag(), "zero");
  }
  for (const auto& p : t.Poles) {
    krv::fuzz::RequireFinite(p.real(), "pole");
    krv::fuzz::RequireFinite(p.imag(), "pole");
  }
  krv::fuzz::RequireFiniteAll(t.Samples, "sample");
}

}  // namespace

// Refused input ends the run quietly; only a broken promise about accepted input aborts, which the
// fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  krv::DsnFile file;
  if (!krv::ReadDsnFile(lines, "FUZZ.DSN", file)) return 0;
  for (const krv::DsnTrace& t : file.Traces) {
    CheckTrace(t);
    (void)krv::DsnResponseLines(t);
  }
  std::string text;
  // The writer may refuse values that the reader took, and that is not counted as a failure.
  if (!krv::WriteDsnFile(file, text)) return 0;
  krv::DsnFile back;
  // Only acceptance is tested here; the traces read back are not compared with the first ones.
  const krv::Status again = krv::ReadDsnFile(krv::files::SplitLines(text), "FUZZ.DSN", back);
  if (!again) {
    std::fprintf(stderr, "the written file does not read back: %s\n", again.message().c_str());
    std::abort();
  }
  return 0;
}
