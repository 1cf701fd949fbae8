/*
 * Builds the label of a seismogram and sorts it by phase-data type. The predicates hold no state:
 * each passes the code of StationTypeCode to the Pdt test of the same name.
 */
#include "common/chain_common.h"

namespace krv {

std::string FnStationLabel(const Seismogram& s) {
  std::string label = s.StationName.substr(0, 4);
  // Pads short codes so that the label is always five characters: "abc" becomes "ABC " plus the
  // mark.
  label.resize(4, ' ');
  for (char& c : label) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  bool excluded = s.WindowLength == 0 || s.SeismogramWeight == 0 || !s.InUse || s.NoData;
  return label + (excluded ? "*" : " ");
}

bool FnIsP(const Seismogram& s) { return PdtIsP(Code(s.StationTypeCode)); }
bool FnIsLongPeriod(const Seismogram& s) { return PdtIsLongPeriod(Code(s.StationTypeCode)); }
bool FnIsShortPeriod(const Seismogram& s) { return PdtIsShortPeriod(Code(s.StationTypeCode)); }
bool FnIsBroadband(const Seismogram& s) { return PdtIsBroadband(Code(s.StationTypeCode)); }
bool FnIsGdsn(const Seismogram& s) { return PdtIsGdsn(Code(s.StationTypeCode)); }
bool FnIsWwssn(const Seismogram& s) { return PdtIsWwssn(Code(s.StationTypeCode)); }

}  // namespace krv
