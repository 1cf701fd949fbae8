// KRVINT's pictures: the single large trace of the editor (also the three of
// the rotation screen), pages of up to seven traces of an .INV file or of
// the input traces, and the list of the input set.
#pragma once

#include <span>
#include <string>

#include "interpolation/krvint_state.h"
#include "interpolation/seismogram_edit.h"
#include "shared/ui.h"

namespace krv {

// The axes of the editing plot: time T0..T1 across the screen, the zero line
// at y0, amplitudes up to 0.8 of the half-height h for the largest sample.
struct EditPlotFrame {
  float T0 = 0, T1 = 1;
  int XMax = 639;
  int Y0 = 0;
  double HalfHeight = 1;
  float AMax = 1;
  int TimeToPixel(float t) const;
  int FnAmplitudeToPixel(float a) const;
};

struct EditPlotRequest {
  std::string Title;
  int ZeroLine = 0;       // y0, pixels
  double HalfHeight = 0;  // pixels
  int LabelRow = 1;       // row 1 carries the header line
  bool Markers = false;   // pick, cursor and window markers
};

// Draws the samples x (of the seismogram's times) with tics every 5 s, the
// title, the predicted arrival and, when asked, the markers.
EditPlotFrame PlotTraceWithHeader(Ui& ui, const EditPlotRequest& request, const EditedSeismogram& s,
                                  const Vector1<float>& x, double originSeconds);

// STARTUP MENU option 2: pages of the seismograms of an .INV file.
void PlotInvFile(Ui& ui, KrvIntState& state);
// STARTUP MENU option 3: pages of the traces of a newly chosen input set.
void PlotInputTraces(Ui& ui, KrvIntState& state);
// Key L of the SEISMOGRAM MENU.
void ListSeismograms(Ui& ui, const KrvIntState& state);

}  // namespace krv
