// The per-seismogram tables that the set-up program, the main menu and the
// parameter program keep consistent: the window of a seismogram inside its
// samples, the phase-data types in use, and the walk of the station table
// editor over up to 50 seismograms.
#pragma once

#include "common/chain_common.h"

namespace krv {

// Po1 and Po2 within 1..DataPoints; the window within the samples after Po2
// and at most SynthPoints long.
void ClampStationWindow(Seismogram& s);

// PdtPresent of each phase-data type used by a seismogram in use, and the
// flags derived from them.
void SetPdtFlags(const Array1<Seismogram, kMaxSeismograms>& seis, int stationCount,
                 Array1<PhaseDataKind, kMaxPdt>& pdt, DataSet& data, PlotSettings& plot);

// The station table editor shows 38 seismograms a page, in two columns of
// 19; seismogram n stands on page (n - 1) / 38, column and row within it.
inline constexpr int kEditorRows = 19;
inline constexpr int kEditorPerPage = 2 * kEditorRows;
struct EditorPlace {
  int page = 0;    // from 0
  int column = 1;  // 1 or 2
  int row = 1;     // 1 .. kEditorRows
};
EditorPlace EditorPlaceOf(int n);
// Up stays on the first row of a column; Down moves to the next seismogram,
// from the last one back to the first.
int EditorUp(int n);
int EditorDown(int n, int count);

// The edited value after a change: raised to 0 when negative.
float EditedValue(float value);

}  // namespace krv
