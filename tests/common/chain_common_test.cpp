/*
 * Checks the values that ApplyCommonDefaults leaves in a ChainCommon, then the station label and
 * the type predicates that read a single Seismogram. The defaults tests start from a fresh block
 * made by Defaults, so they share no state and can run in any order. Records are indexed from 1
 * and the plain arrays of expected values from 0, hence the k - 1 in the loops. Comparisons are
 * exact where the default is a plain single, and have a tolerance where degrees were turned into
 * radians.
 */
#include "common/chain_common.h"

#include <gtest/gtest.h>

#include <array>

namespace krv {
namespace {

// TempDir has to be set before ApplyCommonDefaults, because the names of the scratch files are
// built from it during that call: "/tmp/krv/" gives "/tmp/krv/seis.tmp".
ChainCommon Defaults() {
  ChainCommon c;
  c.config.TempDir = "/tmp/krv/";
  ApplyCommonDefaults(c);
  return c;
}

TEST(CommonDefaults, Sources) {
  ChainCommon c = Defaults();
  EXPECT_NEAR(c.sources(1).SourceParams(1), 20 * kPi / 180, 1e-7);
  EXPECT_NEAR(c.sources(1).SourceParams(2), 30 * kPi / 180, 1e-7);
  EXPECT_NEAR(c.sources(1).SourceParams(3), 40 * kPi / 180, 1e-7);
  // Entries 5 to 7 are the ones with multiplier 0; every source gets the same thirteen values, the
  // first source included.
  const std::array<float, kSourceValues> multipliers{1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  for (int s = 1; s <= kMaxSources; ++s) {
    const Source& src = c.sources(s);
    EXPECT_EQ(src.Moment, 1.0E18f) << s;
    EXPECT_EQ(src.NTau, 1) << s;
    EXPECT_EQ(src.Atau(1), 1.0f) << s;
    EXPECT_EQ(src.Atau(2), 0) << s;
    EXPECT_EQ(src.StfMultiplier, 1.0f) << s;
    EXPECT_EQ(src.SourceParams(4), 20.0f) << s;
    for (int k = 1; k <= kSourceValues; ++k) {
      EXPECT_EQ(src.AdjustmentMultipliers(k), multipliers[static_cast<std::size_t>(k - 1)])
          << s << " " << k;
      // Value 4 is 20 for every source, but values 1 to 3 are set for source 1 alone. So source 2
      // with k = 1 must hold 0, while source 1 with k = 1 is skipped here, its angle having been
      // checked above.
      bool named = k == 4 || (s == 1 && k <= 3);
      if (!named) {
        EXPECT_EQ(src.SourceParams(k), 0) << s << " " << k;
      }
    }
    EXPECT_EQ(src.IsotropicMoment, 0) << s;
    // The inner parentheses keep the macro from splitting the type at its commas.
    EXPECT_EQ(src.PrincipalAxes, (Array2<float, 3, 3>{})) << s;
  }
}

TEST(CommonDefaults, PhaseDataTypes) {
  ChainCommon c = Defaults();
  struct Row {
    float magnification, plotLength, seisLength, windowLength, dt, tStar;
    bool longPeriod, p;
  };
  // Row k - 1 belongs to type code k, so the order matters: code 5 reads the fifth row, with
  // magnification 6000, a seismogram length of 70 and t* 4. A kMaxPdt above seven would still
  // compile and leave all-zero rows at the end.
  const Row rows[kMaxPdt] = {
      {3000, 60, 50, 30, 0.5f, 1.0f, true, true},   {3000, 60, 60, 30, 0.5f, 4.0f, true, false},
      {25000, 12, 15, 10, 0.1f, 0.7f, false, true}, {6000, 60, 60, 40, 1.0f, 1.0f, true, true},
      {6000, 60, 70, 50, 1.0f, 4.0f, true, false},  {25000, 12, 15, 10, 0.1f, 0.7f, false, true},
      {3000, 60, 50, 30, 0.1f, 1.0f, true, true},
  };
  EXPECT_EQ(c.data.PdtCount, 7);
  for (int k = 1; k <= kMaxPdt; ++k) {
    const PhaseDataKind& kind = c.pdt(k);
    const Row& want = rows[k - 1];
    EXPECT_EQ(kind.PdtMagnification, want.magnification) << k;
    EXPECT_EQ(kind.PdtPlotLength, want.plotLength) << k;
    EXPECT_EQ(kind.PdtPlotScale, 1.0f) << k;
    EXPECT_EQ(kind.PdtSeisLength, want.seisLength) << k;
    EXPECT_EQ(kind.PdtWindowLength, want.windowLength) << k;
    EXPECT_EQ(kind.PdtDefaultDt, want.dt) << k;
    EXPECT_EQ(kind.PdtDefaultTStar, want.tStar) << k;
    EXPECT_EQ(kind.PdtIsLongPeriod, want.longPeriod) << k;
    EXPECT_EQ(kind.PdtIsP, want.p) << k;
    EXPECT_FALSE(kind.PdtPresent) << k;
    EXPECT_EQ(kind.PdtDataVariance, 0) << k;
    EXPECT_EQ(kind.PdtResidualVariance, 0) << k;
  }
}

TEST(CommonDefaults, ModelInversionAndSpreadingTable) {
  ChainCommon c = Defaults();
  const Crust& k = c.crust;
  EXPECT_EQ(k.LayerCount, 1);
  EXPECT_EQ(k.LayerVp(1), 6.5f);
  EXPECT_EQ(k.LayerVs(1), 3.7f);
  EXPECT_EQ(k.LayerRho(1), 2.8f);
  // Just the first LayerCount layers are filled; the next one stays 0.
  EXPECT_EQ(k.LayerVp(2), 0);
  EXPECT_EQ(k.Reverberations, 2);
  EXPECT_EQ(k.RayDepth, 20.0f);
  EXPECT_EQ(k.WaterVp, 1.5f);
  EXPECT_EQ(k.WaterRho, 1.03f);
  // The suffix f is needed for an exact match: 0.335 has no exact binary form, so the double
  // literal would differ from the stored single.
  EXPECT_EQ(k.AirVp, 0.335f);
  EXPECT_EQ(k.RefMediumVs, 3.4f);
  EXPECT_EQ(k.SourceVp, 0);
  EXPECT_EQ(k.SourceTopDepth, 0);

  const InversionSettings& inv = c.inversion;
  EXPECT_TRUE(inv.AmplitudeMatching);
  EXPECT_TRUE(inv.StfPositivity);
  EXPECT_FALSE(inv.TTestOn);
  EXPECT_FALSE(inv.MomentTensorMode);
  EXPECT_EQ(inv.VarianceScale, 1E8f);
  EXPECT_EQ(inv.StfTolerance, -0.05f);
  EXPECT_EQ(inv.DampingIncrement, 100.0f);
  EXPECT_EQ(inv.StfWork, 1E37f);
  EXPECT_EQ(inv.Tau, 1.0f);
  EXPECT_EQ(inv.SourceCount, 1);
  EXPECT_EQ(inv.CurrentSource, 1);
  EXPECT_EQ(inv.ReferenceDistance, 40.0f);
  // Sixteen distances run from 30 to 90. The first step is 2.5, but fifteen such steps would end
  // at 67.5, so the spacing is not uniform and an index can't be computed from a distance.
  EXPECT_EQ(inv.DistanceTable(1), 30);
  EXPECT_EQ(inv.DistanceTable(2), 32.5f);
  EXPECT_EQ(inv.DistanceTable(16), 90);
  EXPECT_EQ(inv.DistanceFactorTable(1), 8.40E-5f);
  EXPECT_EQ(inv.DistanceFactorTable(8), 6.35E-5f);
  EXPECT_EQ(inv.DistanceFactorTable(16), 3.85E-5f);
  // Starts at 2 because each entry is compared with the one before it. Both comparisons are
  // strict, so a repeated distance or factor fails too.
  for (int i = 2; i <= kDistanceTableSize; ++i) {
    EXPECT_GT(inv.DistanceTable(i), inv.DistanceTable(i - 1)) << i;
    EXPECT_LT(inv.DistanceFactorTable(i), inv.DistanceFactorTable(i - 1)) << i;
  }
  EXPECT_EQ(inv.DataVariance, 0);
  EXPECT_EQ(c.data.IoPrefix, "*");
  EXPECT_EQ(c.data.StationCount, 0);
}

TEST(CommonDefaults, StoresProtocolAndPlot) {
  ChainCommon c = Defaults();
  EXPECT_EQ(c.stores.SampleStoreSize, 15000);
  EXPECT_EQ(c.stores.SampleStore.size(), 15000);
  EXPECT_EQ(c.stores.ElemStore.size(), 0);
  EXPECT_EQ(c.stores.InstResponses.size(), 0);
  EXPECT_EQ(c.stores.SeisTmpName, "/tmp/krv/seis.tmp");
  EXPECT_EQ(c.stores.GfxixtTmpName, "/tmp/krv/gfxixt.tmp");
  EXPECT_EQ(c.stores.GfxiTmpName, "/tmp/krv/gfxi.tmp");

  // The whole record is compared, so a flag that is set by default but not named here makes the
  // test fail as well.
  Protocol want;
  want.LauncherRan = want.DefaultsSet = want.NoDataRead = true;
  want.NewPrefix = want.RedoCrustal = want.RedoConvolution = want.RedoInstrument = true;
  EXPECT_EQ(c.protocol, want);  // ParamsChanged, PrmRead, LastMenuKey, RunCount stay 0

  const PlotSettings& p = c.plot;
  EXPECT_EQ(p.PlotsPerScreen, 4);
  // The flags are joined in one expectation, so a failure tells that one of them is wrong but not
  // which.
  EXPECT_TRUE(p.PlotData && p.PlotSynthetics && p.PlotScales && p.SphereLetters && p.LongPageLabel);
  EXPECT_FALSE(p.SeismogramsOffset || p.AppendMode || p.AmplitudesNormalized || p.ShNewPage);
  EXPECT_EQ(p.DashIncrement, 1.5f);
  EXPECT_EQ(p.PositionFormat, 1);
  EXPECT_EQ(p.StfPosition, 31);
  EXPECT_EQ(p.RowOffset, 30.0f);
  EXPECT_EQ(p.PlotLanguage, PlotLang::PlotCallBefore2);
  EXPECT_EQ(p.FormatWidth(1), 0);
  EXPECT_EQ(p.FormatWidth(2), 35.0f);
  EXPECT_EQ(p.FormatHeight(2), 30.0f);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_TRUE(p.SpherePlot(k));
    EXPECT_FALSE(p.PlotPhase(k));
    EXPECT_EQ(p.SphereX(k), 125);
    EXPECT_EQ(p.SphereY(k), 90);
    EXPECT_EQ(p.SphereRadius(k), 30);
    EXPECT_EQ(p.SpherePosition(k), 0);
  }
}

TEST(CommonDefaults, SeismogramsAndConfigurationUntouched) {
  ChainCommon c = Defaults();
  // The defaults must leave the seismogram slots as a newly made record has them, and must keep
  // the TempDir that was set before the call.
  for (int i = 1; i <= kMaxSeismograms; ++i) EXPECT_EQ(c.seis(i), Seismogram{}) << i;
  EXPECT_EQ(c.config.TempDir, "/tmp/krv/");
  EXPECT_EQ(c.config.ScreenType, 0);
}

TEST(ChainCommon, StationLabel) {
  // This record meets every condition for a plain label: a window, a weight, in use and with data.
  // The copies below break one condition each, so each is shown to bring the asterisk by itself.
  Seismogram s;
  s.StationName = "kev";
  s.WindowLength = 60;
  s.SeismogramWeight = 1;
  s.InUse = true;
  EXPECT_EQ(FnStationLabel(s), "KEV  ");
  Seismogram unweighted = s;
  unweighted.SeismogramWeight = 0;
  EXPECT_EQ(FnStationLabel(unweighted), "KEV *");  // in use but weightless
  Seismogram noWindow = s;
  noWindow.WindowLength = 0;
  Seismogram unused = s;
  unused.InUse = false;
  Seismogram noData = s;
  noData.NoData = true;
  for (const Seismogram& excluded : {noWindow, unused, noData}) {
    EXPECT_EQ(FnStationLabel(excluded), "KEV *");
  }
  // The name is put in capitals and cut or padded to four characters, then comes one column for
  // the mark: "kev" gives "KEV" and two blanks, "Brasil" gives "BRAS" and one.
  s.StationName = "Brasil";
  EXPECT_EQ(FnStationLabel(s), "BRAS ");
}

TEST(ChainCommon, PhaseDataTypePredicates) {
  struct Row {
    bool p, longPeriod, shortPeriod, broadband, gdsn, wwssn;
  };
  // The first two columns must agree with PdtIsP and PdtIsLongPeriod in the defaults test, so a
  // changed type needs both tables edited. Type 7 counts as long-period and broadband at once;
  // broadband is not a third choice beside long and short.
  const Row rows[kMaxPdt] = {
      {true, true, false, false, false, true},  {false, true, false, false, false, true},
      {true, false, true, false, false, true},  {true, true, false, false, true, false},
      {false, true, false, false, true, false}, {true, false, true, false, true, false},
      {true, true, false, true, true, false},
  };
  for (int k = 1; k <= kMaxPdt; ++k) {
    Seismogram s;
    s.StationTypeCode = static_cast<Pdt>(k);
    const Row& want = rows[k - 1];
    EXPECT_EQ(FnIsP(s), want.p) << k;
    EXPECT_EQ(FnIsLongPeriod(s), want.longPeriod) << k;
    EXPECT_EQ(FnIsShortPeriod(s), want.shortPeriod) << k;
    EXPECT_EQ(FnIsBroadband(s), want.broadband) << k;
    EXPECT_EQ(FnIsGdsn(s), want.gdsn) << k;
    EXPECT_EQ(FnIsWwssn(s), want.wwssn) << k;
  }
  // Without a type the predicates are false, so they are not complements of each other: not being
  // P does not make a record S, nor does failing FnIsWwssn make it GDSN.
  EXPECT_FALSE(FnIsP(Seismogram{}));  // no type yet
  EXPECT_FALSE(FnIsWwssn(Seismogram{}));
}

}  // namespace
}  // namespace krv
