/*
 * Builds the text of a solution summary and the header lines that go with it, and leaves writing
 * them to the caller. SummaryBuilder adds the sections in printed order, works out the facts of
 * each source once and uses them for its section and both its header lines. Lines with templates
 * are put together by Fields objects that share the builder's status, so one value too wide for
 * its template fails the whole summary. The caller's output is replaced only when no field has
 * failed.
 */
#include "parameters/summary_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/helpers.h"
#include "common/tensor.h"
#include "mainmenu/source_geometry.h"
#include "mainmenu/stf.h"
#include "parameters/station_table.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr float kNoDoubleCouple = -998.0f;
constexpr double kKmPerDegree = 111.19;

// The text of a number written without a template: a blank in place of a
// plus sign, then the shortest decimal text.
std::string Num(double x) { return (x >= 0 ? " " : "") + ShortestText(x); }

// One line of fields. A value that does not fit its template is written
// filled with "*" and named in the status, so that the file is refused.
class Fields {
 public:
  // The status is held by reference and collects failures across all the lines of a summary, so it
  // must outlive each line.
  Fields(std::string context, Status& status) : context_(std::move(context)), status_(status) {}

  Fields& Lit(std::string_view s) {
    text_ += s;
    return *this;
  }
  Fields& Text(std::string_view s, int width) {
    text_ += FormatText(s, width);
    return *this;
  }
  Fields& Put(const char* name, const std::string& tmpl, std::initializer_list<double> values) {
    std::vector<TemplateValue> v(values.begin(), values.end());
    const Formatted f = FormatTemplate(tmpl, v);
    // Only the first failure is recorded. The text is appended either way, so building goes on to
    // the end.
    if (!f.ok() && status_.ok()) {
      // badField counts from 1, and the bound keeps the index inside the list: field 2 of 4 values
      // gives index 1.
      const auto at = std::min(static_cast<std::size_t>(f.badField), values.size()) - 1;
      const double bad = *(values.begin() + static_cast<std::ptrdiff_t>(at));
      status_ = Status::Fail(context_ + ": " + name + " " + ShortestText(bad) +
                             " does not fit the field " + tmpl);
    }
    text_ += f.text;
    return *this;
  }
  Fields& I(const char* name, int w, double v) { return Put(name, FnFmtI(w), {v}); }
  Fields& F(const char* name, int w, int d, double v) { return Put(name, FnFmtF(w, d), {v}); }
  Fields& E(const char* name, int w, int d, double v) { return Put(name, FnFmtE(w, d), {v}); }
  Fields& Lead(const char* name, double v) { return Put(name, ExpTemplateLead(), {v}); }
  std::string Take() { return std::move(text_); }

 private:
  std::string context_;
  Status& status_;
  std::string text_;
};

// These templates hold a value and its error in brackets, so Put gets the numbers in pairs. kTB is
// 8 + 2 + 5 + 1 = 16 characters wide, which the mechanism fields without errors have to match.
const std::string kTB = FnFmtF(8, 2) + " (" + FnFmtF(5, 2) + ")";
const std::string kTC = FnFmtE(6, 3) + " (" + FnFmtE(6, 3) + ")";
const std::string kTD = FnFmtF(6, 2) + " (" + FnFmtF(4, 2) + ")";
const std::string kTA = FnFmtI(5) + "(" + FnFmtI(3) + ")";

// What both files say of one source.
struct SourceFacts {
  // A copy, because the shared data are const here and the normalising works on the source itself.
  Source source;  // with its time function normalised
  // When false, second and axes keep their defaults and are not to be printed.
  bool hasMechanism = false;
  FaultPlane second;
  PtbAxesResult axes;
  double depth = 0;
  int hours = 0, minutes = 0;
  double seconds = 0;
  double latitude = 0, longitude = 0;
  StfMeasure stf;
  MomentDigits moment, error;
};

SourceFacts FactsOf(const ChainCommon& c, int s) {
  SourceFacts f;
  f.source = c.sources(s);
  const auto& p = f.source.SourceParams;
  f.stf = NormaliseStf(false, c.inversion.Tau, f.source);
  f.hasMechanism = p(1) > kNoDoubleCouple;
  if (f.hasMechanism) {
    f.second = AuxiliaryPlane(p(1), p(2), p(3));
    f.axes = PtbAxes(p(1), p(2), p(3));
  }
  // The source parameter counts depth from SourceTopDepth, not from the surface.
  f.depth = static_cast<double>(p(4)) + c.crust.SourceTopDepth;
  const std::string& header = c.data.InvHeader;
  // The header holds the origin time without separators and the seconds in tenths: 1230456 from
  // column 7 is 12 h 30 m 45.6 s. p(5) shifts it by seconds, so the sum has to be split again.
  const double t = FnValAt(header, 7, 2) * 3600 + FnValAt(header, 9, 2) * 60 +
                   FnValAt(header, 11, 3) / 10 + p(5);
  // Rounding down keeps minutes and seconds from going negative: t = -10 gives -1 h, 59 m and 50
  // s. The hours are not wrapped at 24.
  f.hours = static_cast<int>(std::floor(t / 3600));
  f.minutes = static_cast<int>(std::floor((t - 3600.0 * f.hours) / 60));
  f.seconds = t - 3600.0 * f.hours - 60.0 * f.minutes;
  // The header has hundredths of a degree. p(6) is a distance in kilometres and p(7) its azimuth
  // in radians, so 111.19 km due north adds 1 degree.
  f.latitude = FnValAt(header, 14, 5) / 100 + p(6) * std::cos(p(7)) / kKmPerDegree;
  f.longitude = FnValAt(header, 19, 6) / 100 + p(6) * std::sin(p(7)) / kKmPerDegree;
  f.moment = MomentMantissa(f.source.Moment);
  f.error = MomentErrorMantissa(f.source.MomentError);
  return f;
}

struct Totals {
  Array1<int, kMaxPdt> used;  // per type: in use, weighted and windowed
  int all = 0;
  double ratio = 0;  // weighted over data variance
};

Totals TotalsOf(const ChainCommon& c) {
  Totals t;
  for (int i = 1; i <= std::clamp(c.data.StationCount, 0, kMaxSeismograms); ++i) {
    const Seismogram& s = c.seis(i);
    const int type = Code(s.StationTypeCode);
    // The type is checked before it serves as an index. A seismogram with weight 0 or an empty
    // window is not counted even if its use flag is set.
    if (s.SeismogramWeight > 0 && s.WindowLength > 0 && s.InUse && type >= 1 && type <= kMaxPdt) {
      ++t.used(type);
      ++t.all;
    }
  }
  // Without data variance the ratio stays 0 instead of dividing by zero.
  if (c.inversion.DataVariance != 0) {
    t.ratio = static_cast<double>(c.inversion.WeightedVariance) / c.inversion.DataVariance;
  }
  return t;
}

double PdtRatio(const PhaseDataKind& k) {
  return k.PdtDataVariance > 0 ? static_cast<double>(k.PdtResidualVariance) / k.PdtDataVariance
                               : 0.0;
}

class SummaryBuilder {
 public:
  // Both arguments are kept by reference and must outlive the builder. The totals are counted
  // once, for the phase-data section and for line B.
  SummaryBuilder(const ChainCommon& c, const ClockReading& now)
      : c_(c), now_(now), totals_(TotalsOf(c)) {}

  // Each call appends to lines_, so the order of calls is the order of the text. lines_ is not
  // cleared, so a builder serves for one Build.
  Status Build(SummaryOutput& out) {
    Head();
    Structure();
    Stations();
    PhaseData();
    out.headerLines.push_back(c_.data.IoPrefix + " " + DateTime());
    // A count of 0 still yields one source, and a count above the table's size is cut to it.
    for (int s = 1; s <= std::clamp(c_.inversion.SourceCount, 1, kMaxSources); ++s) {
      const SourceFacts f = FactsOf(c_, s);
      SourceSection(s, f);
      out.headerLines.push_back(LineA(s, f));
      out.headerLines.push_back(LineB(s, f));
    }
    for (const std::string& line : lines_) out.sum += line + "\n";
    return status_;
  }

 private:
  Fields Line(const std::string& context) { return Fields(context, status_); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  std::string DateTime() const { return now_.date + "   " + now_.time; }
  // Applied to variances only as they are printed; the ratios are formed from unscaled values,
  // where the factor would cancel.
  float Scale() const { return c_.inversion.VarianceScale; }

  void Head() {
    Add("Earthquake file: " + c_.data.IoPrefix + "   " + DateTime());
    Add("");
    Add("Hypocenter Header");
    Add("    " + c_.data.InvHeader);
    Add("");
  }

  void Structure() {
    const Crust& k = c_.crust;
    Add("-- Source structure --");
    Add("   Ztop      Vp      Vs     Rho");
    // One field is enough, since the template serves each of the four values in turn.
    const std::string four = FnFmtF(8, 2);
    if (k.WaterDepth > 0) {
      Add(Line("water")
              .Put("water", four, {0.0, k.WaterVp, k.WaterVs, k.WaterRho})
              .Lit("w")
              .Take());
    }
    const int layers = std::clamp(k.LayerCount, 1, 2);
    for (int l = 1; l <= layers; ++l) {
      // Layer tops are stored without the water, so its depth is added: under 2 of water a top at
      // 0 is printed as 2.00. The c on the upper of two layers refers to the note printed after
      // them.
      Add(Line("layer " + std::to_string(l))
              .Put("layer", four,
                   {static_cast<double>(k.LayerTop(l)) + k.WaterDepth, k.LayerVp(l), k.LayerVs(l),
                    k.LayerRho(l)})
              .Lit(l == 1 && layers == 2 ? "c" : "")
              .Take());
    }
    if (layers == 2) {
      Add("c- complete response calculated for" + Num(k.Reverberations) + " bounces");
    }
  }

  void Stations() {
    Add("");
    Add("-- Station Data --");
    Add(" N Sta  FP-I PDT Po1 Po2 +/-   Win   Del    Az   TOA Tres   Wt      Var   DT   t* "
        "HpFlt LpFlt RefMag Calib");
    for (int i = 1; i <= std::clamp(c_.data.StationCount, 0, kMaxSeismograms); ++i) {
      const Seismogram& s = c_.seis(i);
      const double dt = s.SampleInterval;
      Fields f = Line("seismogram " + std::to_string(i) + " (" + s.StationName + ")");
      f.I("number", 2, i).Text(FnStationLabel(s) + " ", 6);
      f.I("use flag", 1, s.InUse ? 1 : 0).I("phase", 1, static_cast<int>(s.PhaseCode));
      // The response flag is taken from the sign of DataTypeFlags: a negative value prints 1.
      f.I("response flag", 1, s.DataTypeFlags < 0 ? 1 : 0).I("instrument", 1, s.InstrumentCode);
      f.Text(FnTypeName(Code(s.StationTypeCode)), 4);
      f.I("Po1", 4, s.Po1).I("Po2", 4, s.Po2).I("polarity", 4, s.Polarity);
      f.F("window", 6, 1, s.WindowLength * dt).F("distance", 6, 1, s.Distance);
      f.F("azimuth", 6, 1, s.Azimuth).F("take-off angle", 6, 1, FnDeg(s.TakeOffAngle));
      // Po2 counts samples from 1, hence the - 1: Po2 = 11 at 0.5 s is 5.0 s, and with a
      // WindowTime of 4.8 the residual is 0.2.
      f.F("time residual", 5, 1, (s.Po2 - 1) * dt - s.WindowTime);
      f.F("weight", 5, 1, s.SeismogramWeight);
      if (s.NoData) {
        f.Lit(" No Data ");
      } else {
        f.Lead("variance", static_cast<double>(s.ResidualVariance) * Scale());
      }
      f.F("sample interval", 5, 2, dt).F("t*", 5, 2, s.TStar);
      f.F("high-pass", 6, 2, s.HighPass).F("low-pass", 6, 2, s.LowPass);
      f.I("magnification", 8, s.Magnification).Text(FnMotionWord(s.DataTypeFlags).substr(0, 5), 5);
      Add(f.Take());
    }
  }

  void PhaseData() {
    const InversionSettings& inv = c_.inversion;
    Add("");
    Add("-- Phase Data --");
    Add("Type  Num    Mag.   Time    ResVar DataVar    R/D %");
    for (int t = 1; t <= std::clamp(c_.data.PdtCount, 0, kMaxPdt); ++t) {
      const PhaseDataKind& k = c_.pdt(t);
      // A type that is not present gets no line here, while line B has a count for each type up to
      // PdtCount.
      if (!k.PdtPresent) continue;
      Fields f = Line("phase-data type " + FnTypeName(t));
      f.Text(FnTypeName(t), 5).I("count", 4, totals_.used(t));
      f.I("magnification", 8, k.PdtMagnification).F("seismogram length", 8, 2, k.PdtSeisLength);
      f.Lead("residual variance", static_cast<double>(k.PdtResidualVariance) * Scale());
      f.Lead("data variance", static_cast<double>(k.PdtDataVariance) * Scale());
      f.F("R/D %", 7, 2, 100 * PdtRatio(k));
      Add(f.Take());
    }
    Add("");
    Fields total = Line("total");
    // The 16 blanks stand for the magnification and length fields, 8 each, which a total does not
    // have, so the variances stay in their columns.
    total.Lit("Total").I("count", 4, totals_.all).Lit(std::string(16, ' '));
    total.Lead("weighted variance", static_cast<double>(inv.WeightedVariance) * Scale());
    total.Lead("data variance", static_cast<double>(inv.DataVariance) * Scale());
    total.F("R/D %", 7, 2, 100 * totals_.ratio);
    Add(total.Take());
    Add("");
    Add(Line("rupture")
            .Lit("Rupture Velocity, Azimuth, Plunge = ")
            .Put("rupture", FnFmtF(8, 2),
                 {inv.RuptureVelocity, inv.RuptureAzimuth, inv.RupturePlunge})
            .Take());
    Add("");
  }

  void SourceSection(int s, const SourceFacts& f) {
    const Source& src = f.source;
    const auto& p = src.SourceParams;
    const bool tensor = c_.inversion.MomentTensorMode;
    const std::string context = "source " + std::to_string(s);
    Add("-- Source number" + Num(s) + " --");
    Add("Time " + Num(f.hours) + "h" + Num(f.minutes) + "m" + Num(FnRound(f.seconds, 1)) + "s    " +
        " Latitude " + Num(FnRound(f.latitude, 2)) + "  Longitude " + Num(FnRound(f.longitude, 2)));
    Add("Source function elements:  TAU = " + Num(c_.inversion.Tau) + " NTAU = " + Num(src.NTau));
    Elements(context, src);
    Add(Line(context)
            .Lit(" Half-duration = " + Num(FnRound(f.stf.centroid, 1)) + "   95% duration = ")
            .Put("95% duration", kTB, {f.stf.duration, src.StfError})
            .Take());
    // The blank line keeps the number of lines the same in both modes.
    Add(tensor ? "Best double couple:" : "");
    Add("      Strike           Dip            Rake           Depth");
    Fields mech = Line(context);
    // As wide as the three 16-character fields it replaces, so the depth stays in its column.
    if (!f.hasMechanism) {
      mech.Lit("       N/A              N/A             N/A     ");
    }
    for (int k = 1; k <= 3 && f.hasMechanism; ++k) {
      if (tensor) {
        // 4 + 8 + 4 gives the 16 characters of kTB. In tensor mode MechanismErrors belongs to the
        // tensor elements, so the angles are shown without errors.
        mech.Lit("    ").F("mechanism", 8, 2, FnDeg(p(k))).Lit("    ");
      } else {
        // Twice the stored error goes in the brackets, as for depth and moment; StfError above is
        // printed undoubled.
        mech.Put("mechanism", kTB, {FnDeg(p(k)), 2.0 * src.MechanismErrors(k)});
      }
    }
    mech.Put("depth", kTB, {f.depth, 2.0 * src.LocationErrors(1)});
    Add(mech.Take());
    if (tensor) TensorLines(context, src);
    Add("        Moment             Or. Time        Distance        Azimuth");
    Add(Line(context)
            .Put("moment", kTC, {src.Moment, 2.0 * src.MomentError})
            .Put("time offset", kTB, {p(5), 2.0 * src.LocationErrors(2)})
            .Put("distance offset", kTB, {p(6), 2.0 * src.LocationErrors(3)})
            .Put("azimuth offset", kTB, {FnDeg(p(7)), 2.0 * src.LocationErrors(4)})
            .Take());
    Add("Aux Pl Str,Dip    Paz    Ppl    Taz    Tpl    Baz    Bpl");
    if (f.hasMechanism) {
      const PtbAxesResult& a = f.axes;
      Add(Line(context)
              .Put("second plane and axes", FnFmtF(7, 1),
                   {FnDeg(f.second.Strike), FnDeg(f.second.Dip), FnDeg(a.P.Azimuth),
                    FnDeg(a.P.Plunge), FnDeg(a.T.Azimuth), FnDeg(a.T.Plunge), FnDeg(a.B.Azimuth),
                    FnDeg(a.B.Plunge)})
              .Take());
    } else {
      Add(" N/A ...(indeterminate double couple)....");
    }
    Add("");
  }

  void Elements(const std::string& context, const Source& src) {
    Fields line = Line(context);
    bool open = false;
    for (int e = 1; e <= src.NTau; ++e) {
      // Printed as percentages: an element of 0.25 with an error of 0.01 gives 25 and, doubled, 2.
      // Ten elements make one line of 8 and one of 2.
      line.Put("time function element", kTA, {100.0 * src.Atau(e), 200.0 * src.AtauError(e)});
      open = true;
      if (e % 8 == 0) {
        Add(line.Take());
        open = false;
      }
    }
    // The line is ended after the last element, as after every eighth.
    Add(open ? line.Take() : "");
  }

  void TensorLines(const std::string& context, const Source& src) {
    Add("Moment tensor elements (normalized by Moment):");
    Add("     Mnn          Mee          Mdd          Mne          Mnd          Med");
    Fields f = Line(context);
    for (int k = 8; k <= 13; ++k) {
      // Parameters 8 to 13 pair with errors 1 to 6, hence k - 7.
      f.Put("tensor element", kTD, {src.SourceParams(k), 2.0 * src.MechanismErrors(k - 7)});
    }
    Add(f.Take());
    // The elements are relative to the moment, so both parts are multiplied by it to give absolute
    // moments.
    const TensorParts parts = TensorIsoDev(src.SourceParams);
    Add(Line(context)
            .Lit(" Deviatoric Moment = ")
            .E("deviatoric moment", 6, 3, src.Moment * parts.Deviatoric)
            .Lit("  Isotropic Moment = ")
            .E("isotropic moment", 6, 3, src.Moment * parts.Isotropic)
            .Take());
  }

  std::string TitleField() const { return FormatText(FnMid(c_.data.InvHeader, 28, 5), 5); }

  std::string LineA(int s, const SourceFacts& f) {
    const auto& p = f.source.SourceParams;
    // Order and width alone tell the fields of this record apart, so a changed width shifts
    // everything after it.
    Fields a = Line("KRVFPS.HDR line A of source " + std::to_string(s));
    a.Text(FnMid(c_.data.InvHeader, 1, 6), 6).I("hour", 2, f.hours).I("minute", 2, f.minutes);
    // Scaling does away with decimal points: 45.6 s is written as 456 and 12.34 degrees as 1234.
    a.I("second", 3, f.seconds * 10).I("latitude", 5, f.latitude * 100);
    a.I("longitude", 6, f.longitude * 100).I("depth", 3, f.depth).Text(TitleField(), 5);
    a.I("moment mantissa", 3, f.moment.mantissa).I("moment exponent", 2, f.moment.exponent);
    if (f.hasMechanism) {
      a.I("strike", 4, FnDeg(p(1))).I("dip", 3, FnDeg(p(2))).I("rake", 4, FnDeg(p(3)));
    } else {
      // 4 + 3 + 4 blanks in place of the angles, so that tensor elements after them keep their
      // columns.
      a.Lit(std::string(11, ' '));
    }
    if (c_.inversion.MomentTensorMode) {
      for (int k = 8; k <= 13; ++k) a.F("tensor element", 5, 2, p(k));
    }
    return a.Take();
  }

  std::string LineB(int s, const SourceFacts& f) {
    const Source& src = f.source;
    const auto& p = src.SourceParams;
    const bool tensor = c_.inversion.MomentTensorMode;
    const std::string title = TitleField();
    Fields b = Line("KRVFPS.HDR line B of source " + std::to_string(s));
    b.Text(FnMid(c_.data.InvHeader, 1, 6), 6).I("hour", 3, f.hours).I("minute", 3, f.minutes);
    b.F("second", 5, 1, f.seconds).F("latitude", 8, 2, f.latitude);
    b.F("longitude", 8, 2, f.longitude).F("depth", 6, 1, f.depth);
    // The depth's own error, as the .sum pairs them; the azimuth offset's
    // error has no business beside the depth.
    b.F("depth error", 6, 1, 2.0 * src.LocationErrors(1));
    // The five title characters are read as two numbers: 65123 gives 6.5 and 123.
    b.F("title number", 4, 1, FnValAt(title, 1, 2) / 10).I("title number", 4, FnValAt(title, 3, 3));
    b.I("moment mantissa", 3, f.moment.mantissa).I("moment exponent", 2, f.moment.exponent);
    b.I("moment error mantissa", 3, f.error.mantissa);
    b.I("moment error exponent", 2, f.error.exponent);
    b.F("95% duration", 5, 1, f.stf.duration);
    if (f.hasMechanism) {
      // Each angle is followed by a field of the same width for its error, left blank in tensor
      // mode, where the errors go with the elements at the end of the line.
      const int widths[] = {4, 3, 4};
      const char* names[] = {"strike", "dip", "rake"};
      for (int k = 1; k <= 3; ++k) {
        const int w = widths[k - 1];
        b.I(names[k - 1], w, FnDeg(p(k)));
        if (tensor) {
          b.Lit(std::string(static_cast<std::size_t>(w), ' '));
        } else {
          b.I("mechanism error", w, 2.0 * src.MechanismErrors(k));
        }
      }
      b.I("second strike", 4, FnDeg(f.second.Strike)).I("second dip", 4, FnDeg(f.second.Dip));
      for (const AxisDirection& axis : {f.axes.P, f.axes.T, f.axes.B}) {
        b.I("axis azimuth", 4, FnDeg(axis.Azimuth)).I("axis plunge", 4, FnDeg(axis.Plunge));
      }
    }
    for (int t = 1; t <= std::clamp(c_.data.PdtCount, 0, kMaxPdt); ++t) {
      b.I("seismogram count", 3, totals_.used(t));
    }
    b.F("water depth", 4, 1, c_.crust.WaterDepth);
    b.Lead("weighted variance", static_cast<double>(c_.inversion.WeightedVariance) * Scale());
    // In whole per cent, where the summary text has two decimals.
    b.I("R/D %", 4, 100 * totals_.ratio);
    if (tensor) {
      for (int k = 1; k <= 6; ++k) {
        b.F("tensor element", 5, 2, p(k + 7)).F("tensor error", 5, 2, 2.0 * src.MechanismErrors(k));
      }
    }
    return b.Take();
  }

  const ChainCommon& c_;
  const ClockReading& now_;
  Totals totals_;
  std::vector<std::string> lines_;
  Status status_;
};

// Mantissa and exponent of x > 0 from its decimal digits, three significant.
MomentDigits DigitsOf(double x) {
  MomentDigits d;
  // The negated test also catches NaN, which x <= 0 would let through; such input returns the
  // default digits.
  if (!(x > 0) || !std::isfinite(x)) return d;
  // For 2.5e18 the exponent is 18, and dividing by 10^16 leaves the three digits 250.
  d.exponent = static_cast<int>(std::floor(std::log10(x)));
  // The decimal text is what the user typed and saw; its digits are exact.
  double scaled = x / std::pow(10.0, d.exponent - 2);
  // At a power of ten log10 can come out just under the whole number, and the quotient then
  // reaches 1000; it becomes 100 with the exponent one higher.
  if (scaled >= 1000 - 1e-9) {
    ++d.exponent;
    scaled /= 10;
  }
  // The small addend keeps a quotient such as 250.9999999999 from being cut to 250.
  d.mantissa = static_cast<int>(std::floor(scaled + 1e-9));
  return d;
}

// Widening a float directly brings in binary digits: 0.3f becomes about 0.300000012. Going through
// its shortest text gives 0.3, and the widened value is used only if that text yields no number.
double DecimalValue(float x) {
  return LeadingNumber(ShortestText(x)).value_or(static_cast<double>(x));
}

}  // namespace

MomentDigits MomentMantissa(float moment) { return DigitsOf(DecimalValue(moment)); }

MomentDigits MomentErrorMantissa(float momentError) {
  MomentDigits d;
  const double twice = 2 * DecimalValue(momentError);
  if (!(twice + 0.1 > 0) || !std::isfinite(twice)) return d;
  // The 0.1 enters only the logarithm and keeps it finite for an error of 0, which gives exponent
  // -1 and mantissa 0. An error of 1.2 is doubled to 2.4 and gives exponent 0 and mantissa 240.
  d.exponent = static_cast<int>(std::floor(std::log10(twice + 0.1)));
  d.mantissa = static_cast<int>(std::floor(twice / std::pow(10.0, d.exponent - 2) + 1e-9));
  return d;
}

Status BuildSolutionSummary(const ChainCommon& c, const ClockReading& now, SummaryOutput& out) {
  // Built aside, so that a failure leaves the caller's output as it was and only the status tells
  // of it.
  SummaryOutput built;
  Status s = SummaryBuilder(c, now).Build(built);
  if (s) out = std::move(built);
  return s;
}

}  // namespace krv
