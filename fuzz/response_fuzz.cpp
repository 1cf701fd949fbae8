// An instrument-response block: the first line is the keyword, the rest the
// block. An XF reference names the same text again, so that references that
// lead back to themselves are tried. An accepted block is turned into a
// response, which must be finite.
#include "common/helpers.h"
#include "fuzz_support.h"
#include "setup/instrument_response.h"
#include "setup/response_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  if (lines.empty()) return 0;
  const std::string keyword = lines.front();
  lines.erase(lines.begin());
  const krv::ResponseFileLoader loader = [&](std::string_view name, std::string& resolvedName,
                                             std::vector<std::string>& loaded) {
    resolvedName = std::string(name);
    loaded = lines;
    return krv::Status::Ok();
  };
  krv::TextCursor text("FUZZ.INV", lines, 2);
  const krv::ParsedResponse parsed = krv::ParseInstrumentResponse(text, keyword, {}, 1.0f, loader);
  if (!parsed.Outcome) return 0;
  krv::fuzz::RequireFinite(parsed.ResponseGain, "response gain");
  for (const krv::ResponseBlock& b : parsed.Blocks) {
    krv::fuzz::RequireFiniteAll(b.RealsBefore, "real before");
    krv::fuzz::RequireFiniteAll(b.RealsAfter, "real after");
    krv::fuzz::RequireFiniteAll(b.Values, "value");
  }
  (void)krv::WriteResponseText(parsed.Blocks);

  krv::ResponseRequest request;
  request.InstrumentCode = 4;
  request.DataTypeWord = krv::FnPackCode(parsed.TypeCode, 0);
  request.ResponseGain = parsed.ResponseGain;
  request.SampleInterval = 1;
  request.Points = 255;
  const krv::InstrumentResponse r =
      krv::ComputeInstrumentResponse(request, krv::ResolvedBlock(parsed.Blocks));
  if (!r.Outcome) return 0;
  krv::fuzz::RequireFiniteAll(r.Samples, "impulse response sample");
  krv::fuzz::RequireFinite(r.Gain, "gain");
  return 0;
}
