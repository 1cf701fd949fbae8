// One page of a plot run, P (page 1) or SH (page 2): the page label, the
// title and mechanism labels, the focal sphere with its stations, the
// amplitude and time scales with the source time functions, and each
// seismogram's observed and synthetic trace in its box.
//
// Everything is drawn through a PlotCanvas, on the screen and into the
// plot file alike, in millimetres of the page. The keys, the pauses and the
// files of a run are the business of its screen (plot_run.h). No console.
#pragma once

#include <string>
#include <vector>

#include "common/chain_common.h"
#include "platform/status.h"
#include "plotting/plot_canvas.h"
#include "plotting/plot_layout.h"

namespace krv::plot {

inline constexpr double kCodeTextSize = 4.0;   // station codes, mm
inline constexpr double kSmallTextSize = 3.5;  // letters, scale labels, page label
inline constexpr double kTitleTextSize = 7.0;

// A seismogram is plotted in the format when it has a box there, is in use
// and has data.
bool Plottable(const Seismogram& s, int format);
// The largest |peak x amplitude factor| of the plottable seismograms, or of
// all used ones with data when those give 0 (0 when all are 0).
double LargestPeak(const ChainCommon& common, int format);

// The letters of the seismograms drawn on a page, by seismogram: one that
// shares its first four label characters, or its distance and azimuth, with
// an earlier one drawn takes that one's letter (the latest such one);
// another takes the next code from "A". 0 for one not drawn.
std::vector<int> StationLetters(const ChainCommon& common, const std::vector<int>& drawn);

// Whether the seismogram is drawn on page k (1 P, 2 SH) of the format.
bool DrawnOnPage(const ChainCommon& common, int i, int k, int format);
// Whether page k is drawn at all: its phase is asked for and a type of
// that phase has a plot scale above 0.
bool PageWanted(const ChainCommon& common, int k);

struct PageSetting {
  int page = 1;            // 1 P, 2 SH
  bool firstPage = true;   // the first page drawn in this run
  bool appending = false;  // a row added to a format-2 file
  std::string date;        // "mm-dd-yyyy", for the page label
};

class PlotPageDrawer {
 public:
  PlotPageDrawer(ChainCommon& common, const FormatTables& tables, PlotCanvas& canvas,
                 PageSetting setting);

  // The labels, sphere and scales of the page, before its seismograms.
  void DrawDecorations();
  // Pass 0 the observed trace with the station's labels and its place on
  // the sphere, pass 1 the synthetic. The box is that of the format.
  Status DrawSeismogram(int i, int pass, int letter);
  // The box of seismogram i: in format 2 that of its index, else its PlotXY.
  BoxCorner BoxOf(int i) const;
  // The page point of a seismogram on this page's sphere.
  void StationPoint(int i, double& x, double& y) const;

 private:
  void DrawLabels();
  void DrawMechanismLabels(double referenceX, double titleY);
  void DrawSphere();
  void DrawStationOnSphere(int i, int letter);
  void DrawAmplitudeScale();
  void DrawTimeScales();
  double DrawTimeBar(double x, double base, double length, double step, double scale,
                     const std::string& label);
  void DrawTimeFunctions(double x, double base, double scale);
  void DrawStationLabels(int i, int letter, BoxCorner box, double dataBase);
  void DrawTrace(int i, int pass, BoxCorner box, double base, const std::vector<float>& samples);
  double TimeScaleOf(const Seismogram& s) const;
  double ReferenceAmplitude(const Seismogram& s, int pass) const;

  ChainCommon& c_;
  const FormatTables& tables_;
  PlotCanvas& canvas_;
  PageSetting setting_;
  int format_ = 1;
  TraceBox box_;
  LongestTraces longest_;
  double maxPeak_ = 1;
};

}  // namespace krv::plot
