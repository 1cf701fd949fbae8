/*
 * Keeps the per-seismogram tables consistent and does the position arithmetic of the station table
 * editor. The functions hold no state, so callers run them again after changing the data they
 * depend on.
 */
#include "setup/station_tables.h"

#include <algorithm>

namespace krv {

void ClampStationWindow(Seismogram& s) {
  s.Po1 = std::min(std::max(s.Po1, 1), s.DataPoints);
  s.Po2 = std::min(std::max(s.Po2, 1), s.DataPoints);
  // Needs Po2 already limited: with 100 samples, Po2 at 90 and a window of 30, the window becomes
  // 10, or less if SynthPoints is smaller.
  s.WindowLength =
      std::min(std::max(std::min(s.WindowLength, s.DataPoints - s.Po2), 0), s.SynthPoints);
}

void SetPdtFlags(const Array1<Seismogram, kMaxSeismograms>& seis, int stationCount,
                 Array1<PhaseDataKind, kMaxPdt>& pdt, DataSet& data, PlotSettings& plot) {
  for (PhaseDataKind& k : pdt) k.PdtPresent = false;
  for (int i = 1; i <= std::min(stationCount, kMaxSeismograms); ++i) {
    const int code = Code(seis(i).StationTypeCode);
    if (seis(i).InUse && code >= 1 && code <= kMaxPdt) pdt(code).PdtPresent = true;
  }
  auto any = [&](std::initializer_list<int> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](int k) { return pdt(k).PdtPresent; });
  };
  plot.PlotPhase(1) = any({1, 3, 4, 6, 7});
  plot.PlotPhase(2) = any({2, 5});
  data.HasLongPeriod = any({1, 2, 4, 5, 7});
  data.HasShortPeriod = any({3, 6});
  data.HasGdsn = any({4, 5, 6, 7});
}

EditorPlace EditorPlaceOf(int n) {
  const int within = (n - 1) % kEditorPerPage;
  // Seismogram 20 is page 0, column 2, row 1; seismogram 39 is page 1, column 1, row 1.
  return {(n - 1) / kEditorPerPage, within / kEditorRows + 1, within % kEditorRows + 1};
}

int EditorUp(int n) { return EditorPlaceOf(n).row > 1 ? n - 1 : n; }

int EditorDown(int n, int count) { return n < count ? n + 1 : 1; }

float EditedValue(float value) { return value < 0 ? 0.0f : value; }

}  // namespace krv
