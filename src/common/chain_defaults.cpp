// The defaults of the common block on a first start of the chain. Whatever
// is not named here stays zero or empty.
#include <array>

#include "common/chain_common.h"

namespace krv {

namespace {

// Per phase-data type, WWLP .. GDBP.
struct PdtDefaults {
  // The rows of kPdtDefaults fill these fields by position, so a field moved or inserted here
  // silently changes the meaning of the numbers below.
  float magnification, plotLength, seisLength, windowLength, dt, tStar;
};
// Row k - 1 belongs to type code k: the third row, with a dt of 0.1, is code 3, WWSP. A missing
// row would compile and leave zeros for the last type.
constexpr std::array<PdtDefaults, kMaxPdt> kPdtDefaults{{
    {3000, 60, 50, 30, 0.5f, 1.0f},
    {3000, 60, 60, 30, 0.5f, 4.0f},
    {25000, 12, 15, 10, 0.1f, 0.7f},
    {6000, 60, 60, 40, 1.0f, 1.0f},
    {6000, 60, 70, 50, 1.0f, 4.0f},
    {25000, 12, 15, 10, 0.1f, 0.7f},
    {3000, 60, 50, 30, 0.1f, 1.0f},
}};

// Geometrical-spreading factor against epicentral distance (degrees).
constexpr std::array<float, kDistanceTableSize> kDistances{30, 32.5f, 35, 37.5f, 40, 42.5f, 45, 50,
                                                           55, 60,    65, 70,    75, 80,    85, 90};
// Paired by index with kDistances, so both tables must keep the same order: index 4 gives 40
// degrees the factor 7.15E-5. The steps are 2.5 degrees up to 45 and 5 beyond, so an index cannot
// be computed from one fixed step.
constexpr std::array<float, kDistanceTableSize> kDistanceFactors{
    8.40E-5f, 7.95E-5f, 7.65E-5f, 7.40E-5f, 7.15E-5f, 6.90E-5f, 6.70E-5f, 6.35E-5f,
    5.95E-5f, 5.60E-5f, 5.30E-5f, 5.00E-5f, 4.70E-5f, 4.40E-5f, 4.10E-5f, 3.85E-5f};

// The file names are joined to tempDir with no separator between them, so tempDir must already end
// in one.
void SetStoreDefaults(SampleStores& stores, const std::string& tempDir) {
  stores.SampleStoreSize = kDefaultSampleStoreSize;
  stores.SampleStore.Resize(kDefaultSampleStoreSize);
  stores.GfxiTmpName = tempDir + "gfxi.tmp";
  stores.GfxixtTmpName = tempDir + "gfxixt.tmp";
  stores.SeisTmpName = tempDir + "seis.tmp";
}

// Air and water get a shear velocity of 0.001 rather than 0, so a division by it stays finite.
// LayerCount and the values of layer 1 belong together: a higher count needs further layers filled
// in.
void SetCrustDefaults(Crust& crust) {
  crust.RefMediumVp = 6.0f;
  crust.RefMediumVs = 3.4f;
  crust.RefMediumRho = 2.7f;
  crust.AirVp = 0.335f;
  crust.AirVs = 0.001f;
  crust.AirRho = 0.001f;
  crust.WaterVp = 1.5f;
  crust.WaterVs = 0.001f;
  crust.WaterRho = 1.03f;
  crust.WaterDepth = 0;
  crust.Reverberations = 2;
  crust.LayerCount = 1;
  crust.LayerTop(1) = 0;
  crust.LayerVp(1) = 6.5f;
  crust.LayerVs(1) = 3.7f;
  crust.LayerRho(1) = 2.8f;
  crust.RayDepth = 20.0f;
}

void SetInversionDefaults(InversionSettings& inv) {
  inv.MinVarianceDecrease = 0;
  inv.VarianceScale = 1E8f;
  inv.StfTolerance = -0.05f;
  inv.DampingIncrement = 100.0f;
  // Near the top of the float range, about 3.4E38, so an ordinary value compares smaller.
  inv.StfWork = 1E37f;
  inv.LeastSquaresDamper = 0;
  inv.ReferenceDistance = 40.0f;
  inv.AmplitudeMatching = true;
  inv.StfPositivity = true;
  inv.TTestOn = false;
  inv.Tau = 1.0f;
  inv.SourceCount = 1;
  inv.CurrentSource = 1;
  inv.RuptureVelocity = 0;
  inv.RuptureAzimuth = 0;
  inv.RupturePlunge = 0;
  // The block's tables count from 1 and the constant arrays from 0: entry 5 takes index 4.
  for (int k = 1; k <= kDistanceTableSize; ++k) {
    inv.DistanceFactorTable(k) = kDistanceFactors[static_cast<std::size_t>(k - 1)];
    inv.DistanceTable(k) = kDistances[static_cast<std::size_t>(k - 1)];
  }
}

// DefaultsSet goes up here, before the plot, source and type defaults are in place, so it holds
// true only once ApplyCommonDefaults has returned.
void SetProtocolDefaults(Protocol& p) {
  p.LauncherRan = true;
  p.NewPrefix = true;
  p.RedoCrustal = true;
  p.RedoConvolution = true;
  p.RedoInstrument = true;
  p.DefaultsSet = true;
  p.NoDataRead = true;
}

void SetPlotDefaults(PlotSettings& plot) {
  plot.PlotsPerScreen = 4;
  plot.PixelsPerSecond = 0;
  plot.SeismogramsOffset = false;
  plot.PlotData = true;
  plot.PlotSynthetics = true;
  plot.PlotScales = true;
  plot.TitlePosition = 0;
  plot.AmplitudesNormalized = false;
  plot.DashIncrement = 1.5f;
  plot.AmpScalePosition = 0;
  plot.PositionFormat = 1;
  plot.AppendMode = false;
  plot.SphereLetters = true;
  plot.LongPageLabel = true;
  plot.StfPosition = 31;
  plot.RowOffset = 30.0f;
  plot.FormatWidth(2) = 35.0f;
  plot.FormatHeight(2) = 30.0f;
  plot.PlotLanguage = PlotLang::PlotCallBefore2;
  for (int k = 1; k <= 2; ++k) {
    plot.SpherePlot(k) = true;
    plot.SpherePosition(k) = 0;
    plot.SphereX(k) = 125;
    plot.SphereY(k) = 90;
    plot.SphereRadius(k) = 30;
  }
}

void SetSourceDefaults(Array1<Source, kMaxSources>& sources) {
  sources(1).SourceParams(1) = static_cast<float>(FnRad(20));
  sources(1).SourceParams(2) = static_cast<float>(FnRad(30));
  sources(1).SourceParams(3) = static_cast<float>(FnRad(40));
  for (Source& s : sources) {
    s.NTau = 1;
    s.Atau(1) = 1.0f;
    s.Moment = 1.0E18f;
    s.SourceParams(4) = 20.0f;
    s.StfMultiplier = 1.0f;
    for (int k = 1; k <= kSourceValues; ++k) {
      bool offset = k >= 5 && k <= 7;  // time, distance and azimuth offsets start fixed
      s.AdjustmentMultipliers(k) = offset ? 0.0f : 1.0f;
    }
  }
}

void SetPdtDefaults(Array1<PhaseDataKind, kMaxPdt>& pdt) {
  for (int k = 1; k <= kMaxPdt; ++k) {
    const PdtDefaults& d = kPdtDefaults[static_cast<std::size_t>(k - 1)];
    PhaseDataKind& kind = pdt(k);
    kind.PdtMagnification = d.magnification;
    kind.PdtPlotLength = d.plotLength;
    kind.PdtPlotScale = 1.0f;
    kind.PdtSeisLength = d.seisLength;
    kind.PdtWindowLength = d.windowLength;
    kind.PdtDefaultDt = d.dt;
    kind.PdtDefaultTStar = d.tStar;
    // Both flags come from the code lists in the helpers, not from the table: code 7 gets both,
    // code 3 only PdtIsP.
    kind.PdtIsLongPeriod = PdtIsLongPeriod(k);
    kind.PdtIsP = PdtIsP(k);
  }
}

}  // namespace

// Assigns over c without clearing it, so unnamed members are zero or empty only if c is freshly
// built. c.config.TempDir must be set before the call, because the temporary file names are built
// from it here.
void ApplyCommonDefaults(ChainCommon& c) {
  SetStoreDefaults(c.stores, c.config.TempDir);
  SetCrustDefaults(c.crust);
  SetInversionDefaults(c.inversion);
  SetProtocolDefaults(c.protocol);
  SetPlotDefaults(c.plot);
  SetSourceDefaults(c.sources);
  SetPdtDefaults(c.pdt);
  c.data.StationCount = 0;
  c.data.PdtCount = kMaxPdt;
  c.data.IoPrefix.assign(1, '*');  // no file chosen yet
}

}  // namespace krv
