/*
 * Turns the shared inversion state into lines and text, in mm with y upwards, for one page of the
 * seismogram plot. The constructor settles the format, box size, longest traces and peak
 * amplitude; the scale bars and the traces both read these members, which keeps them in agreement.
 * DrawDecorations draws what belongs to the page as a whole, and DrawSeismogram draws one station:
 * pass 0 gives labels and the observed trace, another pass the synthetic one. Sphere symbols,
 * trace scales and window ticks come from the same per-station records, so a change to one formula
 * usually has a partner elsewhere.
 */
#include "plotting/plot_page.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "mainmenu/realign.h"
#include "platform/numfmt.h"
#include "plotting/focal_sphere_plot.h"
#include "plotting/plot_labels.h"
#include "shared/tokens.h"

namespace krv::plot {
namespace {

constexpr double kTickHalf = 1.5;  // mm, window and time ticks
constexpr int kMaxTicks = 1000;    // a bar of more ticks cannot be read
// Trace points beyond these (mm) are drawn at them: a trace of absurd
// amplitude stays a line along the edge of the paper.
constexpr double kTraceLow = -50;
constexpr double kTraceHigh = 300;
constexpr double kLabelRoom = 188;  // mm below the start of the page label

bool Positive(double v) { return std::isfinite(v) && v > 0; }

// Clamped while still a double, because converting a finite double beyond the range of a float is
// undefined.
float HeldToPaper(double v) { return static_cast<float>(std::clamp(v, kTraceLow, kTraceHigh)); }

// The loops over sources and stations count from 1 to these results, so a count out of range in
// the state cannot lead them past the tables. A negative count means no passes.
int SourceCountOf(const ChainCommon& c) {
  return std::clamp(c.inversion.SourceCount, 0, kMaxSources);
}
int StationCountOf(const ChainCommon& c) {
  return std::clamp(c.data.StationCount, 0, kMaxSeismograms);
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

// A count of points that a double can hold but an int may not.
int CountOf(double v) {
  // NaN, infinity, zero and negatives give no points. Others are cut, not rounded (7.9 gives 7),
  // and the cap of 1e9 fits a 32-bit int.
  if (!std::isfinite(v) || v <= 0) return 0;
  return static_cast<int>(std::min(v, 1e9));
}

double Length(const std::string& text) { return static_cast<double>(text.size()); }

void DrawPolyline(Page& page, const std::vector<float>& x, const std::vector<float>& y,
                  LineType type, double increment, int pen) {
  if (!x.empty()) page.Polyline(x, y, type, increment, pen);
}

}  // namespace

// Asks for a place in the format and for data, but not for the phase or the plot scale of its
// kind. DrawnOnPage does the reverse: it tests those two and lets NoData pass.
bool Plottable(const Seismogram& s, int format) {
  return s.PlotIndex(std::clamp(format, 1, 2)) > 0 && s.InUse && !s.NoData;
}

// Looks first at the seismograms that have a place in this format, then at all those in use with
// data. The result may still be 0, which the constructor handles.
double LargestPeak(const ChainCommon& common, int format) {
  const auto largest = [&](bool onlyPlottable) {
    double peak = 0;
    for (int i = 1; i <= StationCountOf(common); ++i) {
      const Seismogram& s = common.seis(i);
      if (onlyPlottable ? !Plottable(s, format) : (!s.InUse || s.NoData)) continue;
      // Widened to double before the product, so two large floats do not overflow. The sign is
      // dropped: a peak of -4 with factor 2.5 counts as 10.
      const double p = std::fabs(static_cast<double>(s.PeakAmplitude) * s.AmplitudeFactor);
      if (std::isfinite(p)) peak = std::max(peak, p);
    }
    return peak;
  };
  double peak = largest(true);
  if (peak == 0) peak = largest(false);
  return peak;
}

// Without peaks (a state that no inversion left), the largest sample drawn.
double LargestSample(ChainCommon& common, int format) {
  double peak = 0;
  for (int i = 1; i <= StationCountOf(common); ++i) {
    const Seismogram& s = common.seis(i);
    if (!Plottable(s, format)) continue;
    TracePair traces;
    // A seismogram whose traces cannot be fetched is passed over, so one failure does not stop the
    // scaling of the others.
    if (!FetchTracePair(common, i, traces)) continue;
    // Observed samples take the station's factor and synthetics do not, just as DrawSeismogram
    // draws them.
    for (const float v : traces.observed)
      peak = std::max(peak, std::fabs(v * double{s.AmplitudeFactor}));
    for (const float v : traces.synthetic) peak = std::max(peak, std::fabs(double{v}));
  }
  // The result divides amplitudes later, so it must not be zero or infinite. NaN samples never win
  // the max above; an infinite one leads to 1 here.
  return std::isfinite(peak) && peak > 0 ? peak : 1;
}

bool DrawnOnPage(const ChainCommon& common, int i, int k, int format) {
  const Seismogram& s = common.seis(i);
  // The type indexes the table of kinds, so it is checked before pdt is called.
  const int type = Code(s.StationTypeCode);
  if (type < 1 || type > kMaxPdt) return false;
  return s.PlotIndex(std::clamp(format, 1, 2)) > 0 && common.pdt(type).PdtPlotScale > 0 &&
         static_cast<int>(s.PhaseCode) == k && s.InUse;
}

bool PageWanted(const ChainCommon& common, int k) {
  if (!common.plot.PlotPhase(k)) return false;
  for (int type = 1; type <= kMaxPdt; ++type) {
    // Page 1 takes the P kinds and page 2 all others. One kind with a positive scale is enough,
    // even if no station of that kind exists.
    if ((PdtIsP(type) ? 1 : 2) == k && common.pdt(type).PdtPlotScale > 0) return true;
  }
  return false;
}

// The result is indexed by seismogram number, with slot 0 unused and 0 for those not drawn. The
// order of drawn decides the letters: for {4, 7, 9} with 4 and 9 at one place, 4 gets A, 7 gets B
// and 9 gets A again.
std::vector<int> StationLetters(const ChainCommon& common, const std::vector<int>& drawn) {
  std::vector<int> letters(static_cast<std::size_t>(kMaxSeismograms) + 1, 0);
  int next = 'A';
  for (std::size_t n = 0; n < drawn.size(); ++n) {
    const Seismogram& s = common.seis(drawn[n]);
    int letter = 0;
    for (std::size_t m = 0; m < n; ++m) {
      const Seismogram& earlier = common.seis(drawn[m]);
      const bool sameCode = FnStationLabel(earlier).substr(0, 4) == FnStationLabel(s).substr(0, 4);
      const bool samePlace = earlier.Distance == s.Distance && earlier.Azimuth == s.Azimuth;
      // There is no break, so the latest match decides: a station with the code of an A and the
      // place of a later B becomes B. Exact comparison of distance and azimuth is meant for equal
      // stored values, not near ones.
      if (sameCode || samePlace) letter = letters[static_cast<std::size_t>(drawn[m])];
    }
    if (letter == 0) letter = next++;
    letters[static_cast<std::size_t>(drawn[n])] = letter;
  }
  return letters;
}

// Members are initialised in the order the class declares them, so format_ must be declared before
// maxPeak_, which uses it.
PlotPageDrawer::PlotPageDrawer(ChainCommon& common, const FormatTables& tables, PlotCanvas& canvas,
                               PageSetting setting)
    : c_(common),
      tables_(tables),
      canvas_(canvas),
      setting_(std::move(setting)),
      format_(FormatInUse(common.plot)),
      box_(TraceBoxOf(common.plot)),
      longest_(FindLongestTraces(common.pdt)),
      maxPeak_(LargestPeak(common, format_)) {
  // From here on maxPeak_ is positive and finite, and can be divided by.
  if (!Positive(maxPeak_)) maxPeak_ = LargestSample(common, format_);
}

// Labels and time bars go on the first page only. The sphere and the amplitude bars depend on the
// page's wave type and are drawn for each page.
void PlotPageDrawer::DrawDecorations() {
  if (setting_.firstPage) DrawLabels();
  if (c_.plot.SpherePlot(setting_.page)) DrawSphere();
  if (c_.plot.PlotScales) {
    DrawAmplitudeScale();
    if (setting_.firstPage) DrawTimeScales();
  }
}

void PlotPageDrawer::DrawLabels() {
  const PlotSettings& plot = c_.plot;
  if (format_ == 1 && plot.LongPageLabel) {
    // Down the left edge from 190 mm: a label longer than that is made
    // smaller, so that it ends on the page in the widest font of the two.
    const std::string label = BuildPageLabel(c_, setting_.date);
    const double widest =
        std::max(canvas_.Width(std::nullopt, kFontCourier, label, kSmallTextSize),
                 canvas_.Width(canvas_.File().Language(), kFontCourier, label, kSmallTextSize));
    // The width grows in proportion to the size, so a label 235 mm wide is drawn at 188 / 235 =
    // 0.8 of the normal size. From 190 mm it then ends 2 mm above the lower edge.
    const double size = widest > kLabelRoom ? kSmallTextSize * kLabelRoom / widest : kSmallTextSize;
    canvas_.Both().Text(kFontCourier, 0.5, 190, label, -90, size);
  }
  double referenceX = plot.SphereX(1);
  double titleY = 190;
  // With a box the title starts at the box corner; without one it is centred over the P sphere.
  // The same point is handed on for the mechanism lines, even when the title is blank.
  const bool boxed = tables_.Holds(format_, plot.TitlePosition);
  if (boxed) {
    const BoxCorner b = tables_.Box(format_, plot.TitlePosition);
    referenceX = b.x;
    titleY = b.y;
  }
  if (format_ == 1 && !TrimString(plot.PrmTitle).empty()) {
    if (boxed) {
      canvas_.Both().Text(kFontTimes, referenceX, titleY, plot.PrmTitle, 0, kTitleTextSize);
    } else {
      canvas_.CentredText(kFontTimes, referenceX, titleY, plot.PrmTitle, kTitleTextSize);
    }
  }
  DrawMechanismLabels(referenceX, titleY);
}

void PlotPageDrawer::DrawMechanismLabels(double referenceX, double titleY) {
  const PlotSettings& plot = c_.plot;
  const int sources = SourceCountOf(c_);
  if (plot.MechLabelPosition == 1 && format_ == 1) {
    const double size = 0.7 * kTitleTextSize;
    for (int s = 1; s <= sources; ++s) {
      // The first line lies 1.2 title heights below the title and each further source another 1.2,
      // so the title itself is never overwritten.
      canvas_.CentredText(kFontTimes, referenceX, titleY - s * 1.2 * kTitleTextSize,
                          MechText(c_, s), size);
    }
  } else if (plot.MechLabelPosition == 2) {
    const double size = plot.SphereRadius(setting_.page) / 3.0;
    for (int s = 1; s <= sources; ++s) {
      // Over the P sphere, its start moved left by a third of a letter's
      // size a character and kept on the page.
      const std::string text = MechText(c_, s);
      const double x = std::max(plot.SphereX(1) - Length(text) * size / 3, 0.0);
      // Sources are stacked downwards in their order: of two, source 1 stands one line higher and
      // source 2 lies lowest, 1.1 radii above the centre.
      const double y = plot.SphereY(1) + 1.1 * plot.SphereRadius(1) + (sources - s) * 1.2 * size;
      canvas_.Both().Text(kFontCourier, x, y, text, 0, size);
    }
  }
}

void PlotPageDrawer::DrawSphere() {
  const PlotSettings& plot = c_.plot;
  const int k = setting_.page;
  const SphereFrame frame{static_cast<double>(plot.SphereX(k)),
                          static_cast<double>(plot.SphereY(k)),
                          static_cast<double>(plot.SphereRadius(k))};
  // A radius of zero, or one that is not finite, means no sphere and no lines.
  if (!Positive(frame.radius)) return;
  DrawSphereOutline(canvas_, frame);
  DrawSphereLines(canvas_, c_, frame, k == 1 ? SphereWave::P : SphereWave::SH);
}

// Uses the same centre and radius as DrawSphere, so that the stations fall within the drawn
// outline. The azimuth is converted by FnRad; the take-off angle goes in as stored.
void PlotPageDrawer::StationPoint(int i, double& x, double& y) const {
  const PlotSettings& plot = c_.plot;
  const int k = setting_.page;
  const Seismogram& s = c_.seis(i);
  ProjectToSphere({static_cast<double>(plot.SphereX(k)), static_cast<double>(plot.SphereY(k)),
                   static_cast<double>(plot.SphereRadius(k))},
                  s.TakeOffAngle, FnRad(s.Azimuth), x, y);
}

void PlotPageDrawer::DrawStationOnSphere(int i, int letter) {
  double x = 0;
  double y = 0;
  StationPoint(i, x, y);
  // Letters appear only in format 1. A station without a letter falls through to the symbol.
  if (format_ == 1 && c_.plot.SphereLetters && letter > 0) {
    canvas_.TextCentredOn(kFontCourier, x, y, std::string(1, static_cast<char>(letter)),
                          kSmallTextSize);
    return;
  }
  // A circle in the plot file, a square of the same size on the screen.
  const double size = std::min(3.5, 0.05 * c_.plot.SphereRadius(setting_.page));
  // The size is 5 percent of the sphere radius up to 3.5 mm: a radius of 40 gives 2, and 70 or
  // more gives 3.5.
  canvas_.File().Symbol(false, x, y, kSymbolCircle, 0, size);
  const float h = static_cast<float>(size / 2);
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  // The fifth point repeats the first to close the square.
  const std::vector<float> sx = {fx - h, fx + h, fx + h, fx - h, fx - h};
  const std::vector<float> sy = {fy - h, fy - h, fy + h, fy + h, fy - h};
  DrawPolyline(canvas_.Screen(), sx, sy, LineType::Solid, 0, kPenOther);
}

void PlotPageDrawer::DrawAmplitudeScale() {
  const PlotSettings& plot = c_.plot;
  // Normalized traces each have their own reference, so no common bar could be true for them.
  if (format_ == 2 || plot.AmplitudesNormalized) return;
  const int k = setting_.page;
  int m = 0;
  for (int type = 1; type <= kMaxPdt; ++type) {
    const PhaseDataKind& kind = c_.pdt(type);
    if (!kind.PdtPresent || (PdtIsP(type) ? 1 : 2) != k) continue;
    ++m;
    // A kind with scale 0 would divide by zero in the next step.
    const double scale = kind.PdtPlotScale != 0 ? kind.PdtPlotScale : 1;
    // The inverse of the height formula in DrawTrace: the amplitude that is drawn 10 mm high. With
    // half height 20, scale 1 and a peak of 8 it is 10 / 20 * 8 = 4. Change both together.
    const double value = 10 / (box_.halfHeight * scale) * maxPeak_;
    double x = plot.SphereX(k) - 0.75 * plot.SphereRadius(k) - 7 * m;
    double base = plot.SphereY(k) - 0.5 * plot.SphereRadius(k) - 10;
    // Bars stand 7 mm apart. Beside the sphere they run leftwards from it, in a box rightwards
    // from its corner.
    if (tables_.Holds(1, plot.AmpScalePosition)) {
      const BoxCorner b = tables_.Box(1, plot.AmpScalePosition);
      x = b.x + 7 * m + 3;
      base = b.y + 0.75 * box_.halfHeight;
    }
    // One line of four points: a bar 10 mm high with a 1 mm hook at each end.
    const std::vector<float> bx = {static_cast<float>(x + 1), static_cast<float>(x),
                                   static_cast<float>(x), static_cast<float>(x + 1)};
    const std::vector<float> by = {static_cast<float>(base), static_cast<float>(base),
                                   static_cast<float>(base + 10), static_cast<float>(base + 10)};
    DrawPolyline(canvas_.Both(), bx, by, LineType::Solid, 0, kPenOther);
    // Up the bar, from below its middle by the label's length in letters.
    const std::string label = AmplitudeScaleText(value) + FnTypeLetter(type);
    canvas_.Both().Text(kFontCourier, x - 1, base + 5 - Length(label) * kSmallTextSize / 2.7, label,
                        90, kSmallTextSize);
  }
}

double PlotPageDrawer::DrawTimeBar(double x, double base, double length, double step, double scale,
                                   const std::string& label) {
  Page& page = canvas_.Both();
  const auto at = [&](double t) { return x + t * scale; };
  page.Text(kFontCourier, at(0) - 1.75, base - 5, "0", 0, kSmallTextSize);
  page.Text(kFontCourier, at(length) - 3.5, base - 5, FnStr(length) + label, 0, kSmallTextSize);
  std::vector<float> px;
  std::vector<float> py;
  const auto add = [&](double tx, double ty) {
    px.push_back(static_cast<float>(tx));
    py.push_back(static_cast<float>(ty));
  };
  add(x, base);
  // The small addition saves the last tick when a division falls just short: 0.3 / 0.1 gives
  // 2.9999999999999996, which would be cut to 2.
  const int ticks = std::min(CountOf(length / step + 1e-9), kMaxTicks);
  // Each tick goes down and back to the base, so bar and ticks form one unbroken line that ends at
  // the last tick.
  for (int n = 0; n <= ticks; ++n) {
    const double tx = at(n * step);
    add(tx, base);
    add(tx, base - kTickHalf);
    add(tx, base);
  }
  DrawPolyline(page, px, py, LineType::Solid, 0, kPenOther);
  return base;
}

void PlotPageDrawer::DrawTimeScales() {
  const PlotSettings& plot = c_.plot;
  if (!tables_.Holds(format_, plot.StfPosition)) return;
  const BoxCorner b = tables_.Box(format_, plot.StfPosition);
  const double x = b.x + 7;
  // Every bar first moves up by 7, so the start lies 7 too low. The first bar then has its base at
  // b.y + 5 and its figures at b.y.
  double base = b.y + 5 - 7;
  const double width = plot.FormatWidth(format_);
  if (!setting_.appending) {
    // The band is named only if two bars have to be told apart.
    const bool both = c_.data.HasLongPeriod && c_.data.HasShortPeriod;
    const auto bar = [&](double stored, double longest, double step, double least,
                         const char* band) {
      const std::string label = both ? std::string("s ") + band : "s";
      const double scale = UsableTimeScale(stored, box_.width, longest);
      const double fits =
          std::floor((width - static_cast<double>(label.size()) * kSmallTextSize) / (10 * scale)) *
          10;
      // Whole tens of seconds: with room for 47 s and a longest trace of 65 s, the bar is min(40,
      // 60) = 40 s. The least length wins over the room, so a fit of 20 with a least of 30 gives
      // 30.
      const double length = std::max(least, std::min(fits, std::floor(longest / 10) * 10));
      base += 7;
      DrawTimeBar(x, base, length, step, scale, label);
    };
    if (c_.data.HasLongPeriod) bar(plot.LpTimeScale, longest_.longPeriod, 10, 30, "LP");
    if (c_.data.HasShortPeriod) bar(plot.SpTimeScale, longest_.shortPeriod, 2, 8, "SP");
  }
  base += 7;
  double duration = 3;
  for (int s = 1; s <= SourceCountOf(c_); ++s) {
    const Source& source = c_.sources(s);
    const int n = std::clamp(source.NTau, 0, kMaxStfElements);
    // The function returns to zero one step after its last element: offset 2, tau 1 and 5 elements
    // end at 2 + 6 = 8 s. An end that is not finite is ignored, and the axis never covers less
    // than 3 s.
    const double end = source.SourceParams(5) + (n + 1) * double{c_.inversion.Tau};
    if (std::isfinite(end)) duration = std::max(duration, end);
  }
  const double step = duration < 6 ? 1 : (duration >= 20 ? 5 : 2);
  // Always goes beyond the duration unless the tick limit cuts it: 8 s with step 2 gives floor(8 /
  // 2 + 1) = 5 steps, so 10 s.
  const double length = std::min(std::floor(duration / step + 1), double{kMaxTicks}) * step;
  // The lower bound keeps the scale positive when the width is hardly more than the room for the
  // label.
  const double scale = std::max(1.6 * kSmallTextSize, width - 4 * kSmallTextSize) / length;
  DrawTimeBar(x, base, length, step, scale, "s STF");
  // Must get the same x, base and scale as the bar just drawn, since the functions stand on it.
  DrawTimeFunctions(x, base, scale);
}

void PlotPageDrawer::DrawTimeFunctions(double x, double base, double scale) {
  const double tau = c_.inversion.Tau;
  double peak = 0;
  for (int s = 1; s <= SourceCountOf(c_); ++s) {
    const Source& source = c_.sources(s);
    for (int j = 1; j <= std::clamp(source.NTau, 0, kMaxStfElements); ++j) {
      // One peak over all sources, moment included, keeps their relative sizes visible. The
      // highest element is drawn 10 mm high, so one of half its size reaches 5 mm.
      const double a = static_cast<double>(source.Moment) * source.Atau(j);
      if (std::isfinite(a)) peak = std::max(peak, a);
    }
  }
  if (!Positive(peak)) peak = 1;  // nothing to scale: the functions lie on the base
  for (int s = 1; s <= SourceCountOf(c_); ++s) {
    const Source& source = c_.sources(s);
    const int n = std::clamp(source.NTau, 0, kMaxStfElements);
    const double offset = source.SourceParams(5);
    // Starts and ends on the base with one point per element between: offset 0, tau 1 and two
    // elements give points at 0, 1, 2 and 3 s. Without elements a flat line of one tau remains.
    std::vector<float> px = {static_cast<float>(x + offset * scale)};
    std::vector<float> py = {static_cast<float>(base)};
    for (int j = 1; j <= n; ++j) {
      px.push_back(static_cast<float>(x + (offset + j * tau) * scale));
      py.push_back(static_cast<float>(base + source.Moment * source.Atau(j) * 10 / peak));
    }
    px.push_back(static_cast<float>(x + (offset + (n + 1) * tau) * scale));
    py.push_back(static_cast<float>(base));
    const SourceLine line = SourceLineOf(s);
    DrawPolyline(canvas_.Both(), px, py, line.type, line.increment, kPenOther);
  }
}

BoxCorner PlotPageDrawer::BoxOf(int i) const {
  const Seismogram& s = c_.seis(i);
  // Format 2 has fixed boxes chosen by the plot index; otherwise the seismogram carries its own
  // corner.
  if (format_ == 2) return tables_.Box(2, s.PlotIndex(2));
  return {s.PlotXY(1), s.PlotXY(2)};
}

// The arguments must match those of the bars in DrawTimeScales, or the bars would show a wrong
// time scale for the traces.
double PlotPageDrawer::TimeScaleOf(const Seismogram& s) const {
  if (FnIsShortPeriod(s)) {
    return UsableTimeScale(c_.plot.SpTimeScale, box_.width, longest_.shortPeriod);
  }
  return UsableTimeScale(c_.plot.LpTimeScale, box_.width, longest_.longPeriod);
}

double PlotPageDrawer::ReferenceAmplitude(const Seismogram& s, int pass) const {
  double reference = maxPeak_;
  if (c_.plot.AmplitudesNormalized) {
    // The observed samples arrive already multiplied by the factor, so it appears here too and
    // cancels, sign included. The synthetics take their own RMS without it.
    reference = pass == 1 ? s.SynthRms : static_cast<double>(s.DataRms) * s.AmplitudeFactor;
  }
  // A negative reference is kept with its sign; only zero or a value that is not finite becomes 1.
  return Positive(std::fabs(reference)) ? reference : 1;
}

void PlotPageDrawer::DrawStationLabels(int i, int letter, BoxCorner box, double dataBase) {
  const Seismogram& s = c_.seis(i);
  const double h = box_.halfHeight;
  const int type = Code(s.StationTypeCode);
  const std::string label = Upper(FnStationLabel(s));
  Page& page = canvas_.Both();
  const bool codesOnTop = format_ == 2 && c_.plot.StationCodePosition != 0;
  if (!codesOnTop) {
    // The code is written downwards, one upright letter every 5 mm from the top of the trace area.
    for (std::size_t j = 0; j < label.size(); ++j) {
      page.Text(kFontCourier, box.x, dataBase + h - kCodeTextSize - 5.0 * static_cast<double>(j),
                label.substr(j, 1), 0, kCodeTextSize);
    }
    // A second column 5 mm to the right: the sphere letter, if there is one, above the letter of
    // the data kind.
    std::string side;
    if (c_.plot.SphereLetters && letter > 0) side += static_cast<char>(letter);
    side += FnTypeLetter(type);
    for (std::size_t j = 0; j < side.size(); ++j) {
      page.Text(kFontCourier, box.x + 5,
                dataBase + h - kSmallTextSize - 4.0 * static_cast<double>(j), side.substr(j, 1), 0,
                kSmallTextSize);
    }
  } else if (!setting_.appending) {
    // This heading replaces both columns and is left out when appending.
    const std::string top =
        TrimString(label) + (s.PhaseCode == Phase::SH ? " SH" : " P") + FnTypeLetter(type);
    page.Text(kFontTimes, box.x + 8, dataBase + c_.plot.FormatHeight(2), top, 0,
              c_.plot.FormatWidth(2) / 10);
  }
}

Status PlotPageDrawer::DrawSeismogram(int i, int pass, int letter) {
  Seismogram& s = c_.seis(i);
  const BoxCorner box = BoxOf(i);
  const double h = box_.halfHeight;
  double dataBase = box.y + h;
  double synthBase = dataBase;
  // The box is two half heights high. With y = 50 and h = 10 both traces share the base 60; when
  // offset, the data move to 65 and the synthetics to 55.
  if (c_.plot.SeismogramsOffset) {
    dataBase = box.y + 1.5 * h;
    synthBase = box.y + 0.5 * h;
  }
  if (pass == 0) {
    if (c_.plot.SpherePlot(setting_.page)) DrawStationOnSphere(i, letter);
    DrawStationLabels(i, letter, box, dataBase);
    // A station without data still gets its labels and its mark on the sphere.
    if (s.NoData) return Status::Ok();
  }
  TracePair traces;
  // This writes to the shared state and stays after the call. It is set before the fetch, which is
  // handed the same state.
  c_.data.CurrentDt = s.SampleInterval;
  // In pass 0 the labels are already on the page when a fetch fails.
  if (Status got = FetchTracePair(c_, i, traces); !got) return got;
  if (pass == 0) {
    for (float& v : traces.observed) v *= s.AmplitudeFactor;
    DrawTrace(i, 0, box, dataBase, traces.observed);
  } else {
    DrawTrace(i, 1, box, synthBase, traces.synthetic);
  }
  return Status::Ok();
}

void PlotPageDrawer::DrawTrace(int i, int pass, BoxCorner box, double base,
                               const std::vector<float>& samples) {
  const Seismogram& s = c_.seis(i);
  const double dt = s.SampleInterval;
  const int type = Code(s.StationTypeCode);
  // Guards the divisions by dt and the index into the table of kinds below.
  if (!Positive(dt) || type < 1 || type > kMaxPdt) return;
  const PhaseDataKind& kind = c_.pdt(type);
  const double scale = TimeScaleOf(s);
  const double x0 = box.x + kTraceIndent;
  // Sample numbers count from 1. With Po2 = 100, 10 s before the arrival and dt = 0.5 the trace
  // starts at sample 80 and before is 20; with Po2 = 12 it starts at sample 1 and before is 11.
  const int first = std::max(1, s.Po2 - static_cast<int>(std::floor(PreArrivalTime(type) / dt)));
  const int before = std::max(0, s.Po2 - first);
  // Rounded rather than cut, so that a quotient just below a whole number does not lose a point.
  const int lengthPoints = CountOf(std::nearbyint(kind.PdtPlotLength / dt));
  const int stored = static_cast<int>(samples.size());
  int count = 0;
  int from = 1;   // the sample of point 1
  double t0 = 0;  // the time of point 1 after the start of the trace
  if (pass == 0) {
    // The end is held to the samples really present, whatever the counts in the state say.
    const int last = std::min({s.Po2 + s.SynthPoints, s.DataPoints, stored});
    count = std::min(lengthPoints, last - first + 1);
    from = first;
  } else {
    const int fetched = std::min(s.SynthPoints, lengthPoints + 1);
    count = std::min({lengthPoints - before, fetched, stored});
    // Synthetic sample 1 belongs to observed sample Po2. Starting it at before * dt, 10 s for 20
    // samples of 0.5 s, puts the two one above the other.
    t0 = before * dt;
  }
  // Must come before the vectors are sized: a negative count cast to size_t would be huge. The
  // window ticks are left out as well.
  if (count <= 0) return;
  const double reference = ReferenceAmplitude(s, pass);
  const double factor = kind.PdtPlotScale;
  std::vector<float> px(static_cast<std::size_t>(count));
  std::vector<float> py(static_cast<std::size_t>(count));
  for (int k = 1; k <= count; ++k) {
    // Both from and k count from 1, hence the 2: from = 80 and k = 1 read index 79.
    const double v = samples[static_cast<std::size_t>(from + k - 2)];
    px[static_cast<std::size_t>(k - 1)] = HeldToPaper(x0 + (t0 + (k - 1) * dt) * scale);
    py[static_cast<std::size_t>(k - 1)] =
        HeldToPaper(v / reference * factor * box_.halfHeight + base);
  }
  Page& page = canvas_.Both();
  if (pass == 0) {
    DrawPolyline(page, px, py, LineType::Solid, 0, kPenData);
    // Ticks at the first and last sample of the window, whose length is in samples: before 20,
    // length 60 and dt 0.5 give 10 s and 39.5 s.
    for (const double t : {before * dt, (before + s.WindowLength - 1) * dt}) {
      const double x = x0 + t * scale;
      page.Line(x, base - kTickHalf, x, base + kTickHalf, kPenOther);
    }
  } else {
    DrawPolyline(page, px, py, LineTypeOf(c_.plot.SynthLineType), c_.plot.DashIncrement,
                 kPenSynthetics);
  }
}

}  // namespace krv::plot
