// The parameter file (.prm): the whole working state of an inversion, in
// fixed-column lines, in this order:
//    1 general      plots per screen, pixels per second, 0, sources, 0,
//                   layers, position format, PDT lines (0 for 7), item 9
//    2 duration     element duration, depth of source 1 below sea level, water depth
//    3 damping
//    4 switches     STF positivity, amplitude matching, t-test, normalised
//                   amplitudes, moment-tensor mode (flags -1/0), reverberations
//    5 rupture      velocity, azimuth, plunge
//    6 PDT lines    one per phase-data type, in PDT order
//    7 layer lines  one per crust layer: top, Vp, Vs, density
//    8 station count
//    9 station lines
//   10 source blocks, four lines each: the source (line A), the number of
//                   time-function elements alone (B), their amplitudes (C),
//                   the adjustment multipliers (D)
//   11 title        the whole line
//   12 control      plot switches and positions; the last item is the plot
//                   language, negated for separate pens
//   13 layout       focal spheres and time scales
//
// The record holds what the file says, in the file's units: angles in
// degrees, the source depths and the layer tops as written (below sea
// level). Each fixed-column field is the number at its start, 0 when none
// starts it (the item 2 of the duration line, which nothing uses, is never
// refused). The reader applies the format's own rules -- PDT lines 0 means 7,
// a multiplier line that ends after the STF multiplier leaves the tensor
// multipliers at 1, plots per screen is taken without its sign, position
// format and item 9 are at least 1, a polarity other than 1 or -1 is 1 --
// and refuses, naming the file, the line and the fault: an early end; counts
// beyond the limits (7 PDT lines, 1-2 layers, 50 stations, 1-6 sources, 25
// elements); a number beyond single precision; an element duration, a
// default sample interval, a velocity or a density that is not above 0; a
// second layer whose top lies above the first one's; station codes for
// phase or instrument that name no seismogram kind.
//
// What the setup program does with the record (the common block holds
// angles in radians and depths from the top of the source half-space):
// strike, dip, rake and the azimuth offset through FnRad; each source depth
// less PrmSourceTopDepth; layer tops less the first one's; the station
// codes compared with the data in memory or taken (PrmStationMatches); the
// variance scale from amplitude matching; the PDT-present flags again when
// data are loaded. The main menu's writer goes the other way, and gives the
// multipliers 1-7 without their sign.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/array1.h"
#include "formats/columns.h"
#include "platform/status.h"

namespace krv {

inline constexpr int kPrmMaxPdtLines = 7;
inline constexpr int kPrmMaxLayers = 2;
inline constexpr int kPrmMaxStations = 50;
inline constexpr int kPrmMaxSources = 6;
inline constexpr int kPrmMaxElements = 25;
inline constexpr int kPrmSourceValues = 13;

struct PrmPdt {
  float PdtPlotScale = 0;
  float PdtSeisLength = 0;  // s
  float PdtPlotLength = 0;  // s
  float PdtDefaultDt = 0;   // s
  float PdtDefaultTStar = 0;
  float PdtMagnification = 0;

  bool operator==(const PrmPdt&) const = default;
};

struct PrmLayer {
  float LayerTop = 0;  // km, as written
  float LayerVp = 0;   // km/s
  float LayerVs = 0;   // km/s
  float LayerRho = 0;  // g/cm^3

  bool operator==(const PrmLayer&) const = default;
};

struct PrmStation {
  std::string Code;  // columns 1-4, trailing blanks removed
  bool InUse = false;
  int Po1 = 0;
  int Po2 = 0;
  int WindowLength = 0;      // samples
  Array1<int, 2> PlotIndex;  // position formats 1 and 2
  int Polarity = 1;
  float SeismogramWeight = 0;
  float TStar = 0;
  float SavedWeight = 0;
  Array1<int, 2> PlotXY;
  float Magnification = 0;
  int PhaseCode = 0;       // 1 P, 2 SH; 0 with an instrument code of 0 (not given)
  int InstrumentCode = 0;  // 1-5, 7; 0 not given

  bool operator==(const PrmStation&) const = default;
};

struct PrmSource {
  // 1 strike, 2 dip, 3 rake (degrees), 4 depth below sea level (km),
  // 5 origin-time offset (s), 6 distance offset (km), 7 azimuth offset
  // (degrees), 8-13 Mnn, Mee, Mdd, Mne, Mnd, Med.
  Array1<float, kPrmSourceValues> SourceParams;
  float IsotropicMoment = 0;
  float Moment = 0;
  std::vector<float> Atau;                                // element amplitudes; their count is NTau
  Array1<float, kPrmSourceValues> AdjustmentMultipliers;  // as written
  float StfMultiplier = 0;

  bool operator==(const PrmSource&) const = default;
};

struct PrmFile {
  // General line.
  int PlotsPerScreen = 0;
  int PixelsPerSecond = 0;  // 0: automatic
  int PositionFormat = 1;
  int PrmHeader8 = 1;  // item 9, kept for the plotting program
  // Duration, damping, switches, rupture.
  float Tau = 0;  // half-duration of one element, s
  float WaterDepth = 0;
  float LeastSquaresDamper = 0;
  bool StfPositivity = false;
  bool AmplitudeMatching = false;
  bool TTestOn = false;
  bool AmplitudesNormalized = false;
  bool MomentTensorMode = false;
  int Reverberations = 0;
  float RuptureVelocity = 0;
  float RuptureAzimuth = 0;
  float RupturePlunge = 0;

  std::vector<PrmPdt> Pdts;      // PDT 1 on; all 7 in a file written whole
  std::vector<PrmLayer> Layers;  // 1 or 2
  std::vector<PrmStation> Stations;
  std::vector<PrmSource> Sources;
  std::string PrmTitle;  // the whole line

  // Control line.
  bool SphereLetters = false;
  bool LongPageLabel = false;
  int TitlePosition = 0;
  int MechLabelPosition = 0;
  int StfPosition = 0;
  int AmpScalePosition = 0;
  Array1<int, 2> SpherePosition;  // P, SH
  Array1<bool, 2> SpherePlot;
  int StationCodePosition = 0;
  bool SeparatePens = false;
  int PlotLanguage = 1;  // 0-5

  // Layout line.
  Array1<int, 2> SphereX;  // mm, P and SH
  Array1<int, 2> SphereY;
  Array1<int, 2> SphereRadius;
  float SpTimeScale = 0;
  float LpTimeScale = 0;
  float FormatWidth2 = 0;  // seismogram box of position format 2
  float FormatHeight2 = 0;

  bool operator==(const PrmFile&) const = default;
};

inline constexpr std::array<Column, 9> kPrmGeneralColumns = {{
    {"plots per screen", 1, 8, -1, FieldKind::kInteger},
    {"pixels per second", 9, 8, -1, FieldKind::kInteger},
    {"item 3", 17, 8, -1, FieldKind::kZero},
    {"source count", 25, 8, -1, FieldKind::kInteger},
    {"item 5", 33, 8, -1, FieldKind::kZero},
    {"layer count", 41, 8, -1, FieldKind::kInteger},
    {"position format", 49, 8, -1, FieldKind::kInteger},
    {"PDT line count", 57, 8, -1, FieldKind::kInteger},
    {"item 9", 65, 8, -1, FieldKind::kInteger},
}};

inline constexpr std::array<Column, 3> kPrmDurationColumns = {{
    {"element duration", 1, 8, 2, FieldKind::kFixed},
    {"source depth", 9, 8, 2, FieldKind::kFixed},
    {"water depth", 17, 8, 2, FieldKind::kFixed},
}};

inline constexpr std::array<Column, 1> kPrmDampingColumns = {{
    {"damping", 1, 8, 2, FieldKind::kFixed},
}};

inline constexpr std::array<Column, 6> kPrmSwitchColumns = {{
    {"STF positivity", 1, 8, -1, FieldKind::kInteger},
    {"amplitude matching", 9, 8, -1, FieldKind::kInteger},
    {"t-test", 17, 8, -1, FieldKind::kInteger},
    {"normalised amplitudes", 25, 8, -1, FieldKind::kInteger},
    {"moment-tensor mode", 33, 8, -1, FieldKind::kInteger},
    {"reverberations", 41, 8, -1, FieldKind::kInteger},
}};

inline constexpr std::array<Column, 3> kPrmRuptureColumns = {{
    {"rupture velocity", 1, 8, 2, FieldKind::kFixed},
    {"rupture azimuth", 9, 8, 2, FieldKind::kFixed},
    {"rupture plunge", 17, 8, 2, FieldKind::kFixed},
}};

inline constexpr std::array<Column, 7> kPrmPdtColumns = {{
    {"PDT name", 1, 5, -1, FieldKind::kText},
    {"plot scale", 6, 8, 2, FieldKind::kFixed},
    {"seismogram length", 14, 8, 2, FieldKind::kFixed},
    {"plot length", 22, 8, 2, FieldKind::kFixed},
    // An interval such as 0.025 s keeps its third decimal.
    {"default sample interval", 30, 8, 2, FieldKind::kFixedAtLeast},
    {"default t*", 38, 8, 2, FieldKind::kFixed},
    {"magnification", 46, 8, -1, FieldKind::kInteger},
}};

inline constexpr std::array<Column, 4> kPrmLayerColumns = {{
    {"layer top", 1, 8, 2, FieldKind::kFixed},
    {"P velocity", 9, 8, 2, FieldKind::kFixed},
    {"S velocity", 17, 8, 2, FieldKind::kFixed},
    {"density", 25, 8, 2, FieldKind::kFixed},
}};

// Written in these columns, read as a number anywhere on its line.
inline constexpr std::array<Column, 1> kPrmStationCountColumns = {{
    {"station count", 1, 5, -1, FieldKind::kInteger},
}};

inline constexpr std::array<Column, 18> kPrmStationColumns = {{
    {"station code", 1, 4, -1, FieldKind::kText},
    {"in use", 5, 4, -1, FieldKind::kInteger},
    {"window start", 9, 5, -1, FieldKind::kInteger},
    {"alignment sample", 14, 5, -1, FieldKind::kInteger},
    {"window length", 19, 5, -1, FieldKind::kInteger},
    {"plot index", 24, 5, -1, FieldKind::kInteger},
    {"polarity", 29, 5, -1, FieldKind::kInteger},
    {"weight", 34, 7, 2, FieldKind::kFixed},
    {"t*", 41, 7, 2, FieldKind::kFixed},
    {"saved weight", 48, 7, 2, FieldKind::kFixed},
    {"plot index of format 2", 55, 5, -1, FieldKind::kInteger},
    {"item 12", 60, 5, -1, FieldKind::kZero},
    {"plot x", 65, 5, -1, FieldKind::kInteger},
    {"plot y", 70, 5, -1, FieldKind::kInteger},
    {"magnification", 75, 8, -1, FieldKind::kInteger},
    {"blank", 83, 1, -1, FieldKind::kBlank},
    {"phase code", 84, 1, -1, FieldKind::kInteger},
    {"instrument code", 85, 1, -1, FieldKind::kInteger},
}};

inline constexpr std::array<Column, 19> kPrmSourceColumns = {{
    {"strike", 1, 10, 2, FieldKind::kFixed},
    {"dip", 11, 10, 2, FieldKind::kFixed},
    {"rake", 21, 10, 2, FieldKind::kFixed},
    {"depth", 31, 10, 2, FieldKind::kFixed},
    {"origin-time offset", 41, 10, 2, FieldKind::kFixed},
    {"distance offset", 51, 10, 2, FieldKind::kFixed},
    {"azimuth offset", 61, 10, 2, FieldKind::kFixed},
    {"isotropic moment", 71, 10, 4, FieldKind::kExponent},
    {"item 9", 81, 10, 2, FieldKind::kZero},
    {"item 10", 91, 10, 2, FieldKind::kZero},
    {"item 11", 101, 10, 2, FieldKind::kZero},
    {"item 12", 111, 10, 2, FieldKind::kZero},
    {"moment", 121, 11, 5, FieldKind::kExponent},
    {"Mnn", 132, 10, 4, FieldKind::kFixed},
    {"Mee", 142, 10, 4, FieldKind::kFixed},
    {"Mdd", 152, 10, 4, FieldKind::kFixed},
    {"Mne", 162, 10, 4, FieldKind::kFixed},
    {"Mnd", 172, 10, 4, FieldKind::kFixed},
    {"Med", 182, 10, 4, FieldKind::kFixed},
}};

// Line C: this field once for each element.
inline constexpr Column kPrmElementColumn = {"element amplitude", 1, 7, 3, FieldKind::kFixed};

inline constexpr std::array<Column, 14> kPrmMultiplierColumns = {{
    {"strike multiplier", 1, 6, 2, FieldKind::kFixed},
    {"dip multiplier", 7, 6, 2, FieldKind::kFixed},
    {"rake multiplier", 13, 6, 2, FieldKind::kFixed},
    {"depth multiplier", 19, 6, 2, FieldKind::kFixed},
    {"origin-time multiplier", 25, 6, 2, FieldKind::kFixed},
    {"distance multiplier", 31, 6, 2, FieldKind::kFixed},
    {"azimuth multiplier", 37, 6, 2, FieldKind::kFixed},
    {"STF multiplier", 43, 6, 2, FieldKind::kFixed},
    {"Mnn multiplier", 49, 6, 2, FieldKind::kFixed},
    {"Mee multiplier", 55, 6, 2, FieldKind::kFixed},
    {"Mdd multiplier", 61, 6, 2, FieldKind::kFixed},
    {"Mne multiplier", 67, 6, 2, FieldKind::kFixed},
    {"Mnd multiplier", 73, 6, 2, FieldKind::kFixed},
    {"Med multiplier", 79, 6, 2, FieldKind::kFixed},
}};
// A multiplier line shorter than this ends after the STF multiplier.
inline constexpr int kPrmTensorMultipliersFrom = 49;

inline constexpr std::array<Column, 12> kPrmControlColumns = {{
    {"sphere letters", 1, 3, -1, FieldKind::kInteger},
    {"long page label", 4, 3, -1, FieldKind::kInteger},
    {"title position", 7, 3, -1, FieldKind::kInteger},
    {"mechanism label position", 10, 3, -1, FieldKind::kInteger},
    {"STF position", 13, 3, -1, FieldKind::kInteger},
    {"amplitude scale position", 16, 3, -1, FieldKind::kInteger},
    {"P sphere position", 19, 3, -1, FieldKind::kInteger},
    {"P sphere plot", 22, 3, -1, FieldKind::kInteger},
    {"SH sphere position", 25, 3, -1, FieldKind::kInteger},
    {"SH sphere plot", 28, 3, -1, FieldKind::kInteger},
    {"station code position", 31, 3, -1, FieldKind::kInteger},
    {"plot language", 34, 3, -1, FieldKind::kInteger},
}};

inline constexpr std::array<Column, 10> kPrmLayoutColumns = {{
    {"P sphere x", 1, 4, -1, FieldKind::kInteger},
    {"P sphere y", 5, 4, -1, FieldKind::kInteger},
    {"P sphere radius", 9, 4, -1, FieldKind::kInteger},
    {"SH sphere x", 13, 4, -1, FieldKind::kInteger},
    {"SH sphere y", 17, 4, -1, FieldKind::kInteger},
    {"SH sphere radius", 21, 4, -1, FieldKind::kInteger},
    {"short-period time scale", 25, 8, 2, FieldKind::kFixed},
    {"long-period time scale", 33, 8, 2, FieldKind::kFixed},
    {"format 2 width", 41, 8, 2, FieldKind::kFixed},
    {"format 2 height", 49, 8, 2, FieldKind::kFixed},
}};

static_assert(Contiguous(kPrmGeneralColumns) && Contiguous(kPrmDurationColumns) &&
              Contiguous(kPrmDampingColumns) && Contiguous(kPrmSwitchColumns) &&
              Contiguous(kPrmRuptureColumns) && Contiguous(kPrmPdtColumns) &&
              Contiguous(kPrmLayerColumns) && Contiguous(kPrmStationCountColumns) &&
              Contiguous(kPrmStationColumns) && Contiguous(kPrmSourceColumns) &&
              Contiguous(kPrmMultiplierColumns) && Contiguous(kPrmControlColumns) &&
              Contiguous(kPrmLayoutColumns));

// Fills `file` only when the whole text reads.
Status ReadPrmFile(std::span<const std::string> lines, std::string_view fileName, PrmFile& file);

// The lines of the file, each ending with a line feed. Refuses what the
// reader would refuse or read back otherwise, naming the line and the field.
Status WritePrmFile(const PrmFile& file, std::string& text);

// The depth below sea level of the top of the source half-space: the water
// depth, and the thickness of the first layer when there are two.
float PrmSourceTopDepth(const PrmFile& file);

// A station line of the file names the seismogram held in memory: the codes
// agree in their first four characters, case and trailing blanks aside, and
// when the line gives an instrument code, its phase and instrument agree too.
bool PrmStationMatches(const PrmStation& line, std::string_view memoryCode, int memoryPhase,
                       int memoryInstrument);

}  // namespace krv
