// The common block of the inversion chain: everything that the launcher, the
// setup program, the main menu, the parameter menus, the inversion and the
// plotting program hand on to one another.
//
// A chain program that starts without a hand-over sees every field zero or
// empty: the value-initialised record. The launcher fills in the defaults
// with ApplyCommonDefaults. Units: distances and depths in km, velocities in
// km/s, densities in g/cm^3, times in s, angles of SourceParams in radians,
// other angles in degrees unless a comment says otherwise.
#pragma once

#include <string>

#include "common/array1.h"
#include "common/config.h"
#include "common/helpers.h"

namespace krv {

inline constexpr int kMaxPdt = 7;
inline constexpr int kSourceValues = 13;  // strike, dip, rake, depth, 3 offsets, 6 tensor elements
inline constexpr int kMaxAtau = 28;
inline constexpr int kInstRecordBufferSize = 2000;
inline constexpr int kDistanceTableSize = 16;
inline constexpr int kDefaultSampleStoreSize = 15000;

// Plot-file languages, numbered as in the parameter file's control line.
enum class PlotLang {
  PlotCall2Plus = 0,
  PlotCallBefore2,
  PostScript,
  LaserJet3,
  Plot8x11,
  Plot11x17
};

// Observed and synthetic traces and elementary seismograms in memory, and
// the files they spool to beyond TracesInMemory.
struct SampleStores {
  int TracesInMemory = 0;
  int SampleStoreSize = 0;       // values in SampleStore
  Vector1<float> SampleStore;    // observed and synthetic samples
  Vector1<float> ElemStore;      // convolved elementary seismograms
  Vector1<float> InstResponses;  // instrument responses of all seismograms, 1 .. TotalSamples
  int TotalSamples = 0;          // samples of all seismograms
  // Built once at the first start from the temporary directory of that
  // moment; they stay there when the directory is changed later.
  std::string SeisTmpName;
  std::string GfxixtTmpName;
  std::string GfxiTmpName;
  // One stored response block, to compare the instruments of two seismograms.
  Array1<float, kInstRecordBufferSize> InstRecordBuffer;

  bool operator==(const SampleStores&) const = default;
};

// One station-phase pair.
struct Seismogram {
  // Where its samples are.
  int DataPoints = 0;       // samples read, at most kMaxTracePoints
  int Polarity = 0;         // +1 or -1
  int StoreOffset = 0;      // in SampleStore, seis.tmp and InstResponses
  int ElemStoreOffset = 0;  // in ElemStore and gfxixt.tmp
  float Magnification = 0;

  // What it is.
  std::string StationName;  // the 4-character station code
  Pdt StationTypeCode{};    // phase-data type
  Phase PhaseCode{};
  int InstrumentCode = 0;  // 1-7
  int DataTypeFlags = 0;   // trace-motion code word with the response flag
  float Distance = 0;      // epicentral, degrees
  float Azimuth = 0;       // degrees
  float Gain = 0;          // of the digitized trace
  float TStar = 0;         // attenuation t*
  float HighPass = 0;      // corners of the record
  float LowPass = 0;
  float ArrivalOffset = 0;   // phase arrival after the origin time of the event line, s
  float WindowTime = 0;      // window start as read from the data file, s
  float SampleInterval = 0;  // s

  // How the inversion uses it.
  bool InUse = false;
  bool NoData = false;         // no observed data
  float SeismogramWeight = 0;  // 0 excludes it
  float SavedWeight = 0;
  int Po1 = 0;           // first data sample of the window
  int Po2 = 0;           // data sample at which the synthetic is aligned
  int WindowLength = 0;  // samples
  int SynthPoints = 0;   // points used: DataPoints or the PDT's seismogram length over dt
  int DataPointsCopy = 0;
  int ComponentIndex = 0;  // running index of its first elementary seismogram
  // Element duration seen by the direct wave (1) and elementary components 1 and 2.
  Array1<float, 3> ApparentTau;

  // Results.
  float PeakAmplitude = 0;  // in the window, times the magnification, at least 1E-5
  float Slowness = 0;       // ray parameter, s/km
  float TakeOffAngle = 0;   // at the source, radians
  float ResidualVariance = 0;
  float ReferenceVariance = 0;  // for the t-test
  float AmplitudeFactor = 0;
  float SynthRms = 0;
  float DataRms = 0;  // times sqrt(dt) and the magnification, at least 1E-5

  // Plot positions: PlotIndex for position formats 1 and 2 (0 = not
  // plotted; the third is not used), PlotXY the x and y position.
  Array1<int, 3> PlotIndex;
  Array1<int, 2> PlotXY;

  // Instrument-response bookkeeping: what the response-block parser returned
  // and where the block lies in instcons.tmp.
  int RespIntA = 0;
  int RespIntB = 0;
  float RespValue = 0;  // 1.0 when none
  int InstRecord = 0;
  // The gain and the parser's value as the data file gave them. Responses
  // are always computed from these, so that the gain of a record is
  // normalised once per data read and Gain stays what the samples in the
  // store are divided by.
  float GainAsRead = 0;
  float RespValueAsRead = 0;

  bool operator==(const Seismogram&) const = default;
};

// One source of the model.
struct Source {
  // 1 strike, 2 dip, 3 rake (radians), 4 depth (km below the top of the
  // source half-space), 5 origin-time offset, 6 distance offset, 7 azimuth
  // offset, 8-13 Mnn, Mee, Mdd, Mne, Mnd, Med (north, east, down).
  Array1<float, kSourceValues> SourceParams;
  // Per SourceParams value: above 0 frees it and scales its increments.
  Array1<float, kSourceValues> AdjustmentMultipliers;
  int NTau = 0;                  // elements of the source time function, at most kMaxStfElements
  Array1<float, kMaxAtau> Atau;  // element amplitudes
  Array1<float, kMaxAtau> AtauError;
  float StfMultiplier = 0;  // 0 keeps the source time function fixed
  float Moment = 0;         // scalar moment
  float IsotropicMoment = 0;
  // (a, c): axis a = 1 T, 2 P, 3 B; component c = 1 north, 2 east, 3 down.
  Array2<float, 3, 3> PrincipalAxes;
  // Variable-range steps of parameters H, O, X, Y; VaryList names those varied.
  Array1<float, 4> VaryBegin;
  Array1<float, 4> VaryEnd;
  Array1<float, 4> VaryStep;
  std::string VaryList;
  Array1<float, 4> LocationErrors;
  float MomentError = 0;
  float StfError = 0;
  Array1<float, 6> MechanismErrors;  // strike, dip, rake, or the six tensor elements

  bool operator==(const Source&) const = default;
};

// One phase-data type.
struct PhaseDataKind {
  bool PdtPresent = false;  // occurs among the seismograms
  bool PdtIsLongPeriod = false;
  bool PdtIsP = false;
  float PdtMagnification = 0;  // reference magnification
  float PdtPlotLength = 0;     // s
  float PdtPlotScale = 0;
  float PdtSeisLength = 0;    // s
  float PdtWindowLength = 0;  // s, given to new data
  float PdtDefaultDt = 0;     // s
  float PdtDefaultTStar = 0;
  float PdtDataVariance = 0;
  float PdtResidualVariance = 0;

  bool operator==(const PhaseDataKind&) const = default;
};

// The data set: its files and what the seismograms have in common.
struct DataSet {
  std::string IoPrefix;  // path and event name without extension
  std::string InvFileName;
  std::string InvHeader;  // the event line of the data file
  int StationCount = 0;   // seismograms, at most kMaxSeismograms
  int MaxPoints = 0;      // largest point count of all seismograms
  int PdtCount = 0;
  bool HasShortPeriod = false;
  bool HasLongPeriod = false;  // or broadband
  bool HasGdsn = false;
  float CurrentDt = 0;  // sample interval of the seismogram being handled

  bool operator==(const DataSet&) const = default;
};

// The structure above the source and the media around it.
struct Crust {
  int LayerCount = 0;  // 1 or 2
  Array1<float, 2> LayerTop;
  Array1<float, 2> LayerVp;
  Array1<float, 2> LayerVs;
  Array1<float, 2> LayerRho;
  int Reverberations = 0;    // complete reverberations in layer 1
  float SourceTopDepth = 0;  // below sea level, of the top of the source half-space
  float SourceVp = 0;
  float SourceVs = 0;
  float SourceRho = 0;
  float SourceVpVs = 0;
  float RayDepth = 0;  // source depth for the ray parameters
  float WaterDepth = 0;
  float WaterVp = 0;
  float WaterVs = 0;
  float WaterRho = 0;
  float AirVp = 0;
  float AirVs = 0;
  float AirRho = 0;
  // The medium of the geometrical-spreading table.
  float RefMediumVp = 0;
  float RefMediumVs = 0;
  float RefMediumRho = 0;

  bool operator==(const Crust&) const = default;
};

// What the inversion does and what it found, and the source model's scalars.
struct InversionSettings {
  bool MomentTensorMode = false;   // else double couple
  bool LastRunMode = false;        // MomentTensorMode of the last run
  bool LastRunSolved = false;      // its errors and variances belong to the model it left
  bool AmplitudeMatching = false;  // else shape
  bool StfPositivity = false;
  bool TTestOn = false;
  bool SingleIterationErrors = false;
  int SourceCount = 0;
  int CurrentSource = 0;  // shown and edited in the menus
  float Tau = 0;          // half-duration of one triangular element, s
  float CurrentApparentTau = 0;
  float RuptureVelocity = 0;
  float RuptureAzimuth = 0;
  float RupturePlunge = 0;
  float LeastSquaresDamper = 0;
  float StfTolerance = 0;      // tolerated negative fraction under positivity
  float DampingIncrement = 0;  // factor by which positivity raises its damping
  float StfWork = 0;
  float MinVarianceDecrease = 0;  // per cent
  float VarianceScale = 0;        // display factor of variances
  float DataVariance = 0;
  float WeightedVariance = 0;
  float UnweightedVariance = 0;
  // Geometrical spreading relative to ReferenceDistance (degrees).
  float ReferenceDistance = 0;
  Array1<float, kDistanceTableSize> DistanceFactorTable;
  Array1<float, kDistanceTableSize> DistanceTable;  // degrees
  float SpareSingle = 0;

  bool operator==(const InversionSettings&) const = default;
};

// Screen plots and plot files. Lengths in mm.
struct PlotSettings {
  int PlotsPerScreen = 0;
  int PixelsPerSecond = 0;  // 0 = automatic
  bool SeismogramsOffset = false;
  bool PlotData = false;
  bool PlotSynthetics = false;
  bool PlotScales = false;
  bool PauseBetweenPlots = false;
  int TitlePosition = 0;  // 0 = centred on top
  bool AmplitudesNormalized = false;
  int StationCodePosition = 0;  // 0 top, 1 left, in position format 2
  float DashIncrement = 0;
  int SynthLineType = 0;  // 0 dashed, 1 dotted, 2 solid
  int AmpScalePosition = 0;
  std::string PlotFilePrefix;
  Array1<bool, 2> PlotPhase;  // P, SH
  int PositionFormat = 0;     // 1 or 2
  int PrmHeader8 = 0;
  std::string PrmTitle;
  bool AppendMode = false;
  float SpTimeScale = 0;
  float LpTimeScale = 0;
  int MechLabelPosition = 0;  // 0 none, 1 under the title, 2 over the focal sphere
  bool SphereLetters = false;
  bool LongPageLabel = false;
  int StfPosition = 0;  // 0 = none
  float RowOffset = 0;
  bool ShNewPage = false;
  float PlotWork = 0;
  // Focal spheres, for P (1) and SH (2).
  Array1<bool, 2> SpherePlot;
  Array1<int, 2> SphereX;
  Array1<int, 2> SphereY;
  Array1<int, 2> SphereRadius;
  Array1<int, 2> SpherePosition;  // 0 = centre
  // Seismogram box per position format.
  Array1<float, 2> FormatWidth;
  Array1<float, 2> FormatHeight;
  PlotLang PlotLanguage{};
  float RowPosition = 0;
  float PlotterUnits = 0;  // per inch
  float PlotOriginX = 0;
  float PlotOriginY = 0;
  int PageCounter = 0;

  bool operator==(const PlotSettings&) const = default;
};

// The hand-over protocol.
struct Protocol {
  bool LauncherRan = false;  // a chain program refuses to run alone while false
  bool DefaultsSet = false;
  bool ParamsChanged = false;  // the inversion parameter menu has been shown
  int LastMenuKey = 0;         // character code of the main-menu key last chosen
  bool PrmRead = false;
  bool NoDataRead = false;
  int RunCount = 0;  // above 0: synthetics of the model shown exist
  bool NewPrefix = false;
  bool RedoCrustal = false;
  bool RedoConvolution = false;
  bool RedoInstrument = false;

  bool operator==(const Protocol&) const = default;
};

struct ChainCommon {
  DisplayConfig config;
  SampleStores stores;
  Array1<Seismogram, kMaxSeismograms> seis;
  Array1<Source, kMaxSources> sources;
  Array1<PhaseDataKind, kMaxPdt> pdt;
  DataSet data;
  Crust crust;
  InversionSettings inversion;
  PlotSettings plot;
  Protocol protocol;
};

// The defaults that the launcher lays out on a first start. The spool-file
// names are built from config.TempDir as it stands.
void ApplyCommonDefaults(ChainCommon& c);

// The station code upper-cased, then "*" when the seismogram is left out of
// the inversion (no window, no weight, not in use or no data), else " ".
std::string FnStationLabel(const Seismogram& s);
bool FnIsP(const Seismogram& s);
bool FnIsLongPeriod(const Seismogram& s);
bool FnIsShortPeriod(const Seismogram& s);
bool FnIsBroadband(const Seismogram& s);
bool FnIsGdsn(const Seismogram& s);
bool FnIsWwssn(const Seismogram& s);

}  // namespace krv
