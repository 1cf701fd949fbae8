// The parameter file (.PRM): read, check what was accepted, write it back.
#include "formats/prm_file.h"
#include "fuzz_support.h"

using krv::fuzz::RequireFinite;
using krv::fuzz::RequireFiniteAll;

// Input that passes returns 0; a value that breaks a rule has to stop the process for the fuzzer
// to record it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  krv::PrmFile file;
  // A rejected file is an ordinary result, not a finding. The checks below bind the reader only
  // for files it accepted, so a NaN or infinity must be refused there or it is caught here.
  if (!krv::ReadPrmFile(lines, "FUZZ.PRM", file)) return 0;
  for (double v : {file.Tau, file.WaterDepth, file.LeastSquaresDamper, file.RuptureVelocity,
                   file.RuptureAzimuth, file.RupturePlunge, file.SpTimeScale, file.LpTimeScale,
                   file.FormatWidth2, file.FormatHeight2}) {
    RequireFinite(v, "general value");
  }
  for (const krv::PrmPdt& p : file.Pdts) {
    for (double v : {p.PdtPlotScale, p.PdtSeisLength, p.PdtPlotLength, p.PdtDefaultDt,
                     p.PdtDefaultTStar, p.PdtMagnification}) {
      RequireFinite(v, "phase-data type value");
    }
  }
  for (const krv::PrmLayer& l : file.Layers) {
    for (double v : {l.LayerTop, l.LayerVp, l.LayerVs, l.LayerRho}) RequireFinite(v, "layer");
  }
  for (const krv::PrmStation& s : file.Stations) {
    for (double v : {s.SeismogramWeight, s.TStar, s.SavedWeight, s.Magnification}) {
      RequireFinite(v, "station value");
    }
  }
  for (const krv::PrmSource& s : file.Sources) {
    // These three fields are ranges and are checked whole, while the single numbers of the source
    // go through RequireFinite below.
    RequireFiniteAll(s.SourceParams, "source parameter");
    RequireFiniteAll(s.AdjustmentMultipliers, "multiplier");
    RequireFiniteAll(s.Atau, "element amplitude");
    for (double v : {s.IsotropicMoment, s.Moment, s.StfMultiplier}) RequireFinite(v, "moment");
  }
  // The text and the result are both dropped. The writer runs only to show that it copes with any
  // file the reader accepts.
  std::string text;
  (void)krv::WritePrmFile(file, text);
  return 0;
}
