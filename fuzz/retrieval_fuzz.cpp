// A GDSN retrieval file: every trace in turn, as the trace reader takes them.
#include "fuzz_support.h"
#include "gdsn/retrv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krv::RetrvReader reader(std::vector<std::uint8_t>(data, data + size), "FUZZ.LPZ");
  // Every outcome but the end takes bytes, so the traces are at most size / 2.
  for (std::size_t n = 0; n <= size; ++n) {
    krv::RetrvTrace trace;
    krv::Status status;
    const krv::RetrvReader::Outcome outcome = reader.ReadTrace(trace, status);
    if (outcome == krv::RetrvReader::Outcome::kEnd ||
        outcome == krv::RetrvReader::Outcome::kBadFile) {
      return 0;
    }
    if (outcome != krv::RetrvReader::Outcome::kTrace) continue;
    const krv::RetrvHeader& h = trace.Header;
    const double values[] = {h.Latitude,         h.Longitude,    h.Elevation,
                             h.Seconds,          h.SamplingRate, h.InstrumentConstant,
                             h.SampleInterval(), h.RecordStart()};
    krv::fuzz::RequireFiniteAll(values, "header value");
    for (const krv::Complex& p : h.Poles) {
      krv::fuzz::RequireFinite(p.re, "pole");
      krv::fuzz::RequireFinite(p.im, "pole");
    }
    for (const krv::Complex& z : h.Zeros) {
      krv::fuzz::RequireFinite(z.re, "zero");
      krv::fuzz::RequireFinite(z.im, "zero");
    }
    krv::fuzz::RequireFiniteAll(trace.Samples, "sample");
  }
  std::fprintf(stderr, "the reader went on past the end of its bytes\n");
  std::abort();
}
