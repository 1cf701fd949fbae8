#include "setup/parameter_reader.h"

#include <algorithm>
#include <cctype>

#include "common/helpers.h"
#include "setup/station_tables.h"

namespace krv {
namespace {

constexpr std::string_view kDemonstrationPrefix = "krvtest";

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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
  c.inversion.VarianceScale = f.AmplitudeMatching ? 100000000.0f : 1.0f;
  c.inversion.RuptureVelocity = f.RuptureVelocity;
  c.inversion.RuptureAzimuth = f.RuptureAzimuth;
  c.inversion.RupturePlunge = f.RupturePlunge;
}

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
    c.crust.LayerTop(layer) = l.LayerTop - firstTop;
    c.crust.LayerVp(layer) = l.LayerVp;
    c.crust.LayerVs(layer) = l.LayerVs;
    c.crust.LayerRho(layer) = l.LayerRho;
  }
  c.crust.SourceTopDepth = PrmSourceTopDepth(f);
}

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

void ApplySource(const PrmSource& p, float sourceTop, Source& s) {
  for (int k = 1; k <= kSourceValues; ++k) s.SourceParams(k) = p.SourceParams(k);
  for (int k : {1, 2, 3, 7}) s.SourceParams(k) = static_cast<float>(FnRad(p.SourceParams(k)));
  s.SourceParams(4) = p.SourceParams(4) - sourceTop;
  s.IsotropicMoment = p.IsotropicMoment;
  s.Moment = p.Moment;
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
  p.PlotLanguage = static_cast<PlotLang>(std::clamp(f.PlotLanguage, 0, 5));
  p.SpTimeScale = f.SpTimeScale;
  p.LpTimeScale = f.LpTimeScale;
  p.FormatWidth(2) = f.FormatWidth2;
  p.FormatHeight(2) = f.FormatHeight2;
}

}  // namespace

Status CheckParameterStations(const PrmFile& file, const ChainCommon& common) {
  if (common.protocol.NewPrefix) return Status::Ok();
  const int inFile = static_cast<int>(file.Stations.size());
  const int inMemory = common.data.StationCount;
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

void ApplyParameterFile(const PrmFile& file, std::string_view chosenName, ChainCommon& c) {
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
  if (!c.protocol.NoDataRead) SetPdtFlags(c.seis, c.data.StationCount, c.pdt, c.data, c.plot);
  c.protocol.RedoCrustal = true;
  c.protocol.PrmRead = true;
}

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
  c.crust.RayDepth = c.sources(1).SourceParams(4) + c.crust.SourceTopDepth;
  c.protocol.RedoInstrument = true;
  c.protocol.RedoCrustal = true;
  c.protocol.RunCount = 0;
  for (Source& s : c.sources) s.VaryList.clear();
}

}  // namespace krv
