/*
 * Moves a parsed parameter record into the common block and builds such a record back from it.
 * ReadParameterLines parses into a local record, checks its stations and then applies it, so both
 * refusals come before the first write to the common block. The Apply functions convert from file
 * units to internal ones, and the Of functions undo the source conversions. Order matters when
 * applying: the head sets the source count and the tables set the source top depth, and the source
 * loop needs both. AfterParameterRead is a separate step that relies on the applied values.
 */
#include "setup/parameter_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/helpers.h"
#include "setup/station_tables.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// Compared with a lower-cased prefix, so this text has to stay in lower case to match.
constexpr std::string_view kDemonstrationPrefix = "krvtest";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The source and layer counts come from the lengths of the record's lists, so they agree with what
// the later loops index.
void ApplyHead(const PrmFile& f, ChainCommon& c) {
  c.plot.PlotsPerScreen = f.PlotsPerScreen;
  c.plot.PixelsPerSecond = f.PixelsPerSecond;
  c.inversion.SourceCount = static_cast<int>(f.Sources.size());
  c.crust.LayerCount = static_cast<int>(f.Layers.size());
  c.plot.PositionFormat = f.PositionFormat;
  c.plot.PrmHeader8 = f.PrmHeader8;
  c.inversion.Tau = f.Tau;
  c.crust.WaterDepth = f.WaterDepth;
  c.inversion.LeastSquaresDamper = f.LeastSquaresDamper;
  c.inversion.StfPositivity = f.StfPositivity;
  c.inversion.AmplitudeMatching = f.AmplitudeMatching;
  c.inversion.TTestOn = f.TTestOn;
  c.plot.AmplitudesNormalized = f.AmplitudesNormalized;
  c.inversion.MomentTensorMode = f.MomentTensorMode;
  c.crust.Reverberations = f.Reverberations;
  // Derived from the amplitude matching switch instead of read from the file, which is why HeadOf
  // has no counterpart for it.
  c.inversion.VarianceScale = f.AmplitudeMatching ? 100000000.0f : 1.0f;
  c.inversion.RuptureVelocity = f.RuptureVelocity;
  c.inversion.RuptureAzimuth = f.RuptureAzimuth;
  c.inversion.RupturePlunge = f.RupturePlunge;
}

// Needs at least one layer, because the first layer's top is the reference for the others.
void ApplyTables(const PrmFile& f, ChainCommon& c) {
  for (std::size_t k = 0; k < f.Pdts.size(); ++k) {
    const PrmPdt& p = f.Pdts[k];
    PhaseDataKind& d = c.pdt(static_cast<int>(k) + 1);
    d.PdtPlotScale = p.PdtPlotScale;
    d.PdtSeisLength = p.PdtSeisLength;
    d.PdtPlotLength = p.PdtPlotLength;
    d.PdtDefaultDt = p.PdtDefaultDt;
    d.PdtDefaultTStar = p.PdtDefaultTStar;
    d.PdtMagnification = p.PdtMagnification;
  }
  const float firstTop = f.Layers.front().LayerTop;
  for (std::size_t k = 0; k < f.Layers.size(); ++k) {
    const PrmLayer& l = f.Layers[k];
    const int layer = static_cast<int>(k) + 1;
    // File tops of 5 and 20 become 0 and 15, so the first layer starts at 0 in memory.
    c.crust.LayerTop(layer) = l.LayerTop - firstTop;
    c.crust.LayerVp(layer) = l.LayerVp;
    c.crust.LayerVs(layer) = l.LayerVs;
    c.crust.LayerRho(layer) = l.LayerRho;
  }
  // ApplySource subtracts this depth, so it has to be set before the sources are taken.
  c.crust.SourceTopDepth = PrmSourceTopDepth(f);
}

// Without a new prefix the name, phase and instrument in memory are left alone;
// CheckParameterStations has by then matched them with the file. The other settings are
// overwritten in both cases.
void ApplyStation(const PrmStation& p, bool newPrefix, Seismogram& s) {
  if (newPrefix) {
    s.StationName = p.Code;
    s.PhaseCode = static_cast<Phase>(p.PhaseCode);
    s.InstrumentCode = p.InstrumentCode;
  }
  s.InUse = p.InUse;
  s.Po1 = p.Po1;
  s.Po2 = p.Po2;
  s.WindowLength = p.WindowLength;
  s.PlotIndex(1) = p.PlotIndex(1);
  s.Polarity = p.Polarity;
  s.SeismogramWeight = p.SeismogramWeight;
  s.TStar = p.TStar;
  s.SavedWeight = p.SavedWeight;
  s.PlotIndex(2) = p.PlotIndex(2);
  s.PlotXY(1) = p.PlotXY(1);
  s.PlotXY(2) = p.PlotXY(2);
  s.Magnification = p.Magnification;
}

// The inverse of SourceRecordOf. The first loop copies the values as they stand, and the lines
// after it replace those that need another unit or origin.
void ApplySource(const PrmSource& p, float sourceTop, Source& s) {
  for (int k = 1; k <= kSourceValues; ++k) s.SourceParams(k) = p.SourceParams(k);
  // Converts from the record p and not from s, so repeating the call with the same record gives
  // the same radians.
  for (int k : {1, 2, 3, 7}) s.SourceParams(k) = static_cast<float>(FnRad(p.SourceParams(k)));
  // With a source top at 5 km, a file depth of 20 km is kept as 15.
  s.SourceParams(4) = p.SourceParams(4) - sourceTop;
  s.IsotropicMoment = p.IsotropicMoment;
  s.Moment = p.Moment;
  // Elements beyond NTau keep their earlier contents, so readers of Atau have to stop at NTau.
  s.NTau = static_cast<int>(p.Atau.size());
  for (int e = 1; e <= s.NTau; ++e) s.Atau(e) = p.Atau[static_cast<std::size_t>(e - 1)];
  for (int k = 1; k <= kSourceValues; ++k) s.AdjustmentMultipliers(k) = p.AdjustmentMultipliers(k);
  s.StfMultiplier = p.StfMultiplier;
}

void ApplyPlotLines(const PrmFile& f, ChainCommon& c) {
  PlotSettings& p = c.plot;
  p.PrmTitle = f.PrmTitle;
  p.SphereLetters = f.SphereLetters;
  p.LongPageLabel = f.LongPageLabel;
  p.TitlePosition = f.TitlePosition;
  p.MechLabelPosition = f.MechLabelPosition;
  p.StfPosition = f.StfPosition;
  p.AmpScalePosition = f.AmpScalePosition;
  p.StationCodePosition = f.StationCodePosition;
  for (int k = 1; k <= 2; ++k) {
    p.SpherePosition(k) = f.SpherePosition(k);
    p.SpherePlot(k) = f.SpherePlot(k);
    p.SphereX(k) = f.SphereX(k);
    p.SphereY(k) = f.SphereY(k);
    p.SphereRadius(k) = f.SphereRadius(k);
  }
  c.config.SeparatePens = f.SeparatePens;
  // A number outside 0 to 5 is pulled to the nearer end before the cast, so 9 becomes 5 and -1
  // becomes 0.
  p.PlotLanguage = static_cast<PlotLang>(std::clamp(f.PlotLanguage, 0, 5));
  p.SpTimeScale = f.SpTimeScale;
  p.LpTimeScale = f.LpTimeScale;
  // The file carries just the second format; the first keeps its present size.
  p.FormatWidth(2) = f.FormatWidth2;
  p.FormatHeight(2) = f.FormatHeight2;
}

// Counterpart of ApplyStation. The code is cut to four characters of the station label and then
// trimmed, so a short label leaves no padding in the record.
PrmStation StationRecordOf(const Seismogram& s) {
  PrmStation p;
  p.Code = TrimString(FnStationLabel(s).substr(0, 4));
  p.InUse = s.InUse;
  p.Po1 = s.Po1;
  p.Po2 = s.Po2;
  p.WindowLength = s.WindowLength;
  p.PlotIndex(1) = s.PlotIndex(1);
  p.PlotIndex(2) = s.PlotIndex(2);
  p.Polarity = s.Polarity;
  p.SeismogramWeight = s.SeismogramWeight;
  p.TStar = s.TStar;
  p.SavedWeight = s.SavedWeight;
  p.PlotXY(1) = s.PlotXY(1);
  p.PlotXY(2) = s.PlotXY(2);
  p.Magnification = s.Magnification;
  p.PhaseCode = static_cast<int>(s.PhaseCode);
  p.InstrumentCode = s.InstrumentCode;
  return p;
}

PrmSource SourceRecordOf(const Source& s, float sourceTop) {
  PrmSource p;
  for (int k = 1; k <= kSourceValues; ++k) p.SourceParams(k) = s.SourceParams(k);
  // Angles go back to degrees and, below, the depth back to its file origin: 15 in memory with a
  // source top at 5 km is written as 20.
  for (int k : {1, 2, 3, 7}) p.SourceParams(k) = static_cast<float>(FnDeg(s.SourceParams(k)));
  p.SourceParams(4) = s.SourceParams(4) + sourceTop;
  p.IsotropicMoment = s.IsotropicMoment;
  p.Moment = s.Moment;
  // The clamp keeps the copied range inside the array even when NTau is negative or too large; a
  // negative count gives an empty list.
  p.Atau.assign(s.Atau.begin(), s.Atau.begin() + std::clamp(s.NTau, 0, kMaxStfElements));
  for (int k = 1; k <= kSourceValues; ++k) {
    const float m = s.AdjustmentMultipliers(k);
    // The sign of the first seven multipliers is dropped, so -0.5 is written as 0.5, while later
    // ones keep theirs.
    p.AdjustmentMultipliers(k) = k <= 7 ? std::fabs(m) : m;
  }
  p.StfMultiplier = s.StfMultiplier;
  return p;
}

// Counterpart of ApplyHead. The source and layer counts are absent because the record expresses
// them through its list lengths.
void HeadOf(const ChainCommon& c, PrmFile& f) {
  f.PlotsPerScreen = c.plot.PlotsPerScreen;
  f.PixelsPerSecond = c.plot.PixelsPerSecond;
  f.PositionFormat = c.plot.PositionFormat;
  // 0 until a parameter file gives it, which reads back as 1.
  f.PrmHeader8 = std::max(1, c.plot.PrmHeader8);
  f.Tau = c.inversion.Tau;
  f.WaterDepth = c.crust.WaterDepth;
  f.LeastSquaresDamper = c.inversion.LeastSquaresDamper;
  f.StfPositivity = c.inversion.StfPositivity;
  f.AmplitudeMatching = c.inversion.AmplitudeMatching;
  f.TTestOn = c.inversion.TTestOn;
  f.AmplitudesNormalized = c.plot.AmplitudesNormalized;
  f.MomentTensorMode = c.inversion.MomentTensorMode;
  f.Reverberations = c.crust.Reverberations;
  f.RuptureVelocity = c.inversion.RuptureVelocity;
  f.RuptureAzimuth = c.inversion.RuptureAzimuth;
  f.RupturePlunge = c.inversion.RupturePlunge;
}

// Mirrors ApplyPlotLines field by field. A plot setting added to one has to be added to the other,
// or it is lost when a file is written and read back.
void PlotLinesOf(const ChainCommon& c, PrmFile& f) {
  const PlotSettings& p = c.plot;
  f.PrmTitle = p.PrmTitle;
  f.SphereLetters = p.SphereLetters;
  f.LongPageLabel = p.LongPageLabel;
  f.TitlePosition = p.TitlePosition;
  f.MechLabelPosition = p.MechLabelPosition;
  f.StfPosition = p.StfPosition;
  f.AmpScalePosition = p.AmpScalePosition;
  f.StationCodePosition = p.StationCodePosition;
  for (int k = 1; k <= 2; ++k) {
    f.SpherePosition(k) = p.SpherePosition(k);
    f.SpherePlot(k) = p.SpherePlot(k);
    f.SphereX(k) = p.SphereX(k);
    f.SphereY(k) = p.SphereY(k);
    f.SphereRadius(k) = p.SphereRadius(k);
  }
  f.SeparatePens = c.config.SeparatePens;
  f.PlotLanguage = static_cast<int>(p.PlotLanguage);
  f.SpTimeScale = p.SpTimeScale;
  f.LpTimeScale = p.LpTimeScale;
  f.FormatWidth2 = p.FormatWidth(2);
  f.FormatHeight2 = p.FormatHeight(2);
}

}  // namespace

PrmFile ParameterFileOf(const ChainCommon& c) {
  PrmFile f;
  HeadOf(c, f);
  for (int k = 1; k <= kMaxPdt; ++k) {
    const PhaseDataKind& d = c.pdt(k);
    // The values are given by position, so their order has to follow the member order of PrmPdt;
    // the layer record below depends on PrmLayer in the same way.
    f.Pdts.push_back({d.PdtPlotScale, d.PdtSeisLength, d.PdtPlotLength, d.PdtDefaultDt,
                      d.PdtDefaultTStar, d.PdtMagnification});
  }
  // At least one layer is written even when the count is 0, which gives ApplyTables the first
  // layer it needs, and at most two.
  for (int l = 1; l <= std::clamp(c.crust.LayerCount, 1, 2); ++l) {
    f.Layers.push_back(
        {c.crust.LayerTop(l), c.crust.LayerVp(l), c.crust.LayerVs(l), c.crust.LayerRho(l)});
  }
  for (int i = 1; i <= std::min(c.data.StationCount, kMaxSeismograms); ++i) {
    f.Stations.push_back(StationRecordOf(c.seis(i)));
  }
  // A source count of 0 still writes source 1, and a count above the array size is cut to it.
  for (int s = 1; s <= std::clamp(c.inversion.SourceCount, 1, kMaxSources); ++s) {
    f.Sources.push_back(SourceRecordOf(c.sources(s), c.crust.SourceTopDepth));
  }
  PlotLinesOf(c, f);
  return f;
}

// With a new prefix nothing is compared, since ApplyStation then takes the identities from the
// file.
Status CheckParameterStations(const PrmFile& file, const ChainCommon& common) {
  if (common.protocol.NewPrefix) return Status::Ok();
  const int inFile = static_cast<int>(file.Stations.size());
  const int inMemory = common.data.StationCount;
  // Running to the longer list makes a surplus station on either side a mismatch: with 3 in the
  // file and 5 in memory the refusal names station 4. Two empty lists pass.
  for (int i = 1; i <= std::max(inFile, inMemory); ++i) {
    const bool matches =
        i <= inFile && i <= inMemory &&
        PrmStationMatches(file.Stations[static_cast<std::size_t>(i - 1)],
                          common.seis(i).StationName, static_cast<int>(common.seis(i).PhaseCode),
                          common.seis(i).InstrumentCode);
    if (!matches) {
      return Status::Fail(".PRM and .INV files do not match on station # " + std::to_string(i));
    }
  }
  return Status::Ok();
}

// Does no checking of its own, so a caller without a new prefix has to run CheckParameterStations
// first.
void ApplyParameterFile(const PrmFile& file, std::string_view chosenName, ChainCommon& c) {
  // The comparison ignores case. Any other prefix is kept, so the name of a parameter file does
  // not rename data already chosen.
  if (Lower(c.data.IoPrefix) == kDemonstrationPrefix) c.data.IoPrefix = FnStripExt(chosenName);
  ApplyHead(file, c);
  c.protocol.RedoConvolution = true;
  ApplyTables(file, c);
  c.data.StationCount = static_cast<int>(file.Stations.size());
  for (int i = 1; i <= c.data.StationCount; ++i) {
    ApplyStation(file.Stations[static_cast<std::size_t>(i - 1)], c.protocol.NewPrefix, c.seis(i));
  }
  for (int s = 1; s <= c.inversion.SourceCount; ++s) {
    ApplySource(file.Sources[static_cast<std::size_t>(s - 1)], c.crust.SourceTopDepth,
                c.sources(s));
  }
  ApplyPlotLines(file, c);
  // Runs after the station loop because it is handed the seismograms and the station count just
  // updated there.
  if (!c.protocol.NoDataRead) SetPdtFlags(c.seis, c.data.StationCount, c.pdt, c.data, c.plot);
  c.protocol.RedoCrustal = true;
  c.protocol.PrmRead = true;
}

// The check has to precede the apply step, which overwrites the station count that the check
// compares against.
Status ReadParameterLines(std::span<const std::string> lines, std::string_view fileName,
                          ChainCommon& common) {
  PrmFile file;
  if (Status s = ReadPrmFile(lines, fileName, file); !s) return s;
  if (Status s = CheckParameterStations(file, common); !s) return s;
  ApplyParameterFile(file, fileName, common);
  return Status::Ok();
}

void AfterParameterRead(ChainCommon& c) {
  c.inversion.CurrentSource = 1;
  // The stored depth is counted from the source top, so that depth is added back: 15 + 5 gives a
  // ray depth of 20 km.
  c.crust.RayDepth = c.sources(1).SourceParams(4) + c.crust.SourceTopDepth;
  c.protocol.RedoInstrument = true;
  c.protocol.RedoCrustal = true;
  c.protocol.RunCount = 0;
  // Goes through the whole source array, not just the sources in use, so a source activated later
  // starts with an empty list.
  for (Source& s : c.sources) s.VaryList.clear();
}

}  // namespace krv
