/*
 * Turns the fixed-column parameter file into a PrmFile and back. One Visit template for a kind of
 * line serves both directions, so the field order is stated once, and the fault functions are
 * shared in the same way. The reader takes lines strictly in file order, with the counts of the
 * general line deciding how many table lines and sources follow. It fills a local record that
 * replaces the caller's only after the last line has read. The writer checks the whole record
 * first, then collects its text and appends it to the caller's only when nothing was refused.
 */
#include "formats/prm_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/helpers.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Reader and writer visit the fields of each line in these orders. Values
// that the record holds otherwise (counts, the language item) travel beside it.

template <class Io, class F>
void VisitGeneral(Io& io, F& f, int& sources, int& layers, int& pdtLines) {
  io.Int(f.PlotsPerScreen);
  io.Int(f.PixelsPerSecond);
  // A skipped item still takes its place in the column table. Calls and columns pair up by order,
  // so a call added, dropped or moved here needs the same change in kPrmGeneralColumns.
  io.Skip();
  io.Int(sources);
  io.Skip();
  io.Int(layers);
  io.Int(f.PositionFormat);
  io.Int(pdtLines);
  io.Int(f.PrmHeader8);
}

template <class Io, class F>
void VisitDuration(Io& io, F& f, float& sourceDepth) {
  io.Real(f.Tau);
  io.Unused(sourceDepth);
  io.Real(f.WaterDepth);
}

template <class Io, class F>
void VisitDamping(Io& io, F& f) {
  io.Real(f.LeastSquaresDamper);
}

template <class Io, class F>
void VisitSwitches(Io& io, F& f) {
  io.Flag(f.StfPositivity);
  io.Flag(f.AmplitudeMatching);
  io.Flag(f.TTestOn);
  io.Flag(f.AmplitudesNormalized);
  io.Flag(f.MomentTensorMode);
  io.Int(f.Reverberations);
}

template <class Io, class F>
void VisitRupture(Io& io, F& f) {
  io.Real(f.RuptureVelocity);
  io.Real(f.RuptureAzimuth);
  io.Real(f.RupturePlunge);
}

template <class Io, class P>
void VisitPdt(Io& io, P& p, std::string& name) {
  // The reader drops this name: a type is known by the position of its line, and FnTypeName(k)
  // supplies the name for messages and for writing.
  io.Text(name);
  io.Real(p.PdtPlotScale);
  io.Real(p.PdtSeisLength);
  io.Real(p.PdtPlotLength);
  io.Real(p.PdtDefaultDt);
  io.Real(p.PdtDefaultTStar);
  io.Real(p.PdtMagnification);
}

template <class Io, class L>
void VisitLayer(Io& io, L& l) {
  io.Real(l.LayerTop);
  io.Real(l.LayerVp);
  io.Real(l.LayerVs);
  io.Real(l.LayerRho);
}

template <class Io, class S>
void VisitStation(Io& io, S& s) {
  // In the writer S is deduced as a const type, so the indexed accessors used here have to work on
  // a const station as well as give the reader something to assign to.
  io.Text(s.Code);
  io.Flag(s.InUse);
  io.Int(s.Po1);
  io.Int(s.Po2);
  io.Int(s.WindowLength);
  io.Int(s.PlotIndex(1));
  io.Int(s.Polarity);
  io.Real(s.SeismogramWeight);
  io.Real(s.TStar);
  io.Real(s.SavedWeight);
  io.Int(s.PlotIndex(2));
  io.Skip();
  io.Int(s.PlotXY(1));
  io.Int(s.PlotXY(2));
  io.Real(s.Magnification);
  io.Skip();
  io.Int(s.PhaseCode);
  io.Int(s.InstrumentCode);
}

template <class Io, class S>
void VisitSourceA(Io& io, S& s) {
  // Parameters 1-7 and 8-13 stand apart on the line, with the isotropic moment, four skipped items
  // and the moment between them. The loops follow the line's order, not the index order alone.
  for (int k = 1; k <= 7; ++k) io.Real(s.SourceParams(k));
  io.Real(s.IsotropicMoment);
  for (int k = 0; k < 4; ++k) io.Skip();
  io.Real(s.Moment);
  for (int k = 8; k <= 13; ++k) io.Real(s.SourceParams(k));
}

// Multipliers 1-7, the STF multiplier, then (when `withTensor`) 8-13.
template <class Io, class S>
void VisitMultipliers(Io& io, S& s, bool withTensor) {
  for (int k = 1; k <= 7; ++k) io.Real(s.AdjustmentMultipliers(k));
  io.Real(s.StfMultiplier);
  if (withTensor) {
    for (int k = 8; k <= 13; ++k) io.Real(s.AdjustmentMultipliers(k));
  }
}

template <class Io, class F>
void VisitControl(Io& io, F& f, int& language) {
  io.Flag(f.SphereLetters);
  io.Flag(f.LongPageLabel);
  io.Int(f.TitlePosition);
  io.Int(f.MechLabelPosition);
  io.Int(f.StfPosition);
  io.Int(f.AmpScalePosition);
  io.Int(f.SpherePosition(1));
  io.Flag(f.SpherePlot(1));
  io.Int(f.SpherePosition(2));
  io.Flag(f.SpherePlot(2));
  io.Int(f.StationCodePosition);
  // The record keeps this item as two members, PlotLanguage and SeparatePens, so it passes through
  // a plain int that reader and writer convert on their own side.
  io.Int(language);
}

template <class Io, class F>
void VisitLayout(Io& io, F& f) {
  for (int k = 1; k <= 2; ++k) {
    io.Int(f.SphereX(k));
    io.Int(f.SphereY(k));
    io.Int(f.SphereRadius(k));
  }
  io.Real(f.SpTimeScale);
  io.Real(f.LpTimeScale);
  io.Real(f.FormatWidth2);
  io.Real(f.FormatHeight2);
}

// Faults that reader and writer both refuse; empty when there is none.

std::string CountFault(std::string_view what, long long n, int low, int high) {
  // Both limits are themselves allowed. The count comes in as long long so that the writer can
  // test a container's size before it is narrowed to int.
  if (n < low)
    return std::string(what) + " " + std::to_string(n) + " is below " + std::to_string(low);
  if (n > high)
    return std::string(what) + " " + std::to_string(n) + " is beyond " + std::to_string(high);
  return {};
}

std::string UnusableIfNotPositive(std::string_view what, float value) {
  // Written as a test for "greater than 0" rather than "0 or less", so that a NaN, which fails
  // every comparison, is refused too.
  if (value > 0) return {};
  return std::string(what) + " " + ShortestText(value) + " cannot be used";
}

std::string PdtFault(const PrmPdt& p, int k) {
  return UnusableIfNotPositive("default sample interval of " + FnTypeName(k), p.PdtDefaultDt);
}

std::string LayerFault(const PrmLayer& l, int k, const PrmLayer* above) {
  const std::string layer = "layer " + std::to_string(k) + " ";
  for (const std::string& fault : {UnusableIfNotPositive(layer + "P velocity", l.LayerVp),
                                   UnusableIfNotPositive(layer + "S velocity", l.LayerVs),
                                   UnusableIfNotPositive(layer + "density", l.LayerRho)}) {
    if (!fault.empty()) return fault;
  }
  // Equal tops pass. Comparing each layer with its neighbour alone is enough to keep the whole
  // table in order: with tops 0, 10 and 8, layer 3 is refused because 8 < 10. The first layer has
  // no neighbour, hence the null pointer.
  if (above && l.LayerTop < above->LayerTop) {
    return layer + "top " + ShortestText(l.LayerTop) + " lies above the top " +
           ShortestText(above->LayerTop) + " of layer " + std::to_string(k - 1);
  }
  return {};
}

// The phase and instrument digits name a kind of seismogram, or are not given.
std::string StationFault(const PrmStation& s) {
  // Code 0 means that the kind is not given, so the phase is not looked at here. The reader then
  // clears the phase, and the writer refuses one that is not 0.
  if (s.InstrumentCode == 0) return {};
  if (s.InstrumentCode == 6 || s.InstrumentCode < 0 || s.InstrumentCode > 7) {
    return "instrument code " + std::to_string(s.InstrumentCode) + " names no phase-data type";
  }
  if (s.PhaseCode != 1 && s.PhaseCode != 2) {
    return "phase code " + std::to_string(s.PhaseCode) + " is neither 1 (P) nor 2 (SH)";
  }
  return {};
}

std::string StationName(std::size_t number, std::string_view code) {
  return "station " + std::to_string(number) + " (" + std::string(code) + ")";
}

std::string TrimmedRight(std::string_view line) {
  const std::size_t end = line.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string() : std::string(line.substr(0, end + 1));
}

std::string Trimmed(std::string_view line) {
  const std::size_t begin = line.find_first_not_of(" \t");
  return begin == std::string_view::npos ? std::string() : TrimmedRight(line.substr(begin));
}

std::vector<Column> ElementColumns(std::size_t count) {
  // Starts from copies of one model column and moves only their first position, so the elements
  // lie side by side from column 1: with a width w they begin at 1, 1 + w, 1 + 2w. A count of 0
  // gives an empty table.
  std::vector<Column> columns(count, kPrmElementColumn);
  for (std::size_t k = 0; k < count; ++k) {
    columns[k].first = 1 + static_cast<int>(k) * kPrmElementColumn.width;
  }
  return columns;
}

// next_ only moves forward, one line for each Next, so the Read methods must run in the order of
// the file. Nothing resets it, and a reader serves for one pass.
class PrmReader {
 public:
  PrmReader(std::span<const std::string> lines, std::string_view file)
      : lines_(lines), file_(file) {}

  Status Read(PrmFile& out);

 private:
  Status Next(const std::string& what, std::string_view& line) {
    if (next_ >= lines_.size()) {
      // No line is left to point at, so the message carries the number of the last line of the
      // file.
      return FaultAt({file_, static_cast<int>(lines_.size())}, "the file ends before the " + what);
    }
    line = lines_[next_++];
    return Status::Ok();
  }

  template <class Visit>
  Status Fields(const std::string& what, std::span<const Column> columns, Visit visit) {
    std::string_view line;
    if (Status s = Next(what, line); !s) return s;
    FieldReader reader(line, columns, Where(), FieldRule::kLeadingNumber);
    visit(reader);
    // The visitor returns nothing, so a fault found in a field shows only here. Values it has
    // filled in are not to be relied on before this status has been tested.
    return reader.Finish();
  }

  // A line that holds one number and nothing else.
  Status WholeNumber(const std::string& what, int& value) {
    std::string_view line;
    if (Status s = Next(what, line); !s) return s;
    // A blank line skips the parsing and keeps this 0, so a blank count line means no stations or
    // no elements rather than a fault.
    double number = 0;
    const std::string text = Trimmed(line);
    if (!text.empty() && !ParseWholeNumber(text, number)) {
      return Fault(what + " holds \"" + text + "\", not a number");
    }
    // Comes before the rounding so that an infinite or oversized value never reaches the
    // conversion to int. RoundHalfEven then sends a tie to the even neighbour: 2.5 to 2, 3.5 to 4.
    if (!FitsSingle(number)) return Fault(what + " " + text + " is not finite");
    value = RoundHalfEven(number);
    return Status::Ok();
  }

  // next_ is the index, from 0, of the line to come and so also the number, from 1, of the line
  // just taken. Called before any Next it would give 0.
  LineRef Where() const { return {file_, static_cast<int>(next_)}; }
  Status Fault(const std::string& what) const { return FaultAt(Where(), what); }
  Status Check(const std::string& fault) const {
    return fault.empty() ? Status::Ok() : Fault(fault);
  }

  Status ReadHeadLines(PrmFile& f, int& sources, int& layers, int& pdtLines);
  Status ReadTables(PrmFile& f, int layers, int pdtLines);
  Status ReadStations(PrmFile& f);
  Status ReadSource(PrmSource& s, int number);
  Status ReadPlotLines(PrmFile& f);

  std::span<const std::string> lines_;
  std::string_view file_;
  std::size_t next_ = 0;
};

// Hands back the three counts only after they have been checked against their limits, since the
// caller sizes the source table and runs its loops with them.
Status PrmReader::ReadHeadLines(PrmFile& f, int& sources, int& layers, int& pdtLines) {
  if (Status s = Fields("general line", kPrmGeneralColumns,
                        [&](FieldReader& r) { VisitGeneral(r, f, sources, layers, pdtLines); });
      !s) {
    return s;
  }
  // 0 stands for the full table. It has to be replaced before the range test, whose lower limit is
  // 1; the writer puts 0 for a full table in turn.
  if (pdtLines == 0) pdtLines = kPrmMaxPdtLines;
  for (const std::string& fault : {CountFault("PDT line count", pdtLines, 1, kPrmMaxPdtLines),
                                   CountFault("source count", sources, 1, kPrmMaxSources),
                                   CountFault("layer count", layers, 1, kPrmMaxLayers)}) {
    if (Status s = Check(fault); !s) return s;
  }
  // Values out of range are brought into it instead of being refused: -6 plots become 6, a
  // position format of 0 becomes 1. The writer refuses such values, because they would come back
  // changed.
  f.PlotsPerScreen = std::abs(f.PlotsPerScreen);
  f.PositionFormat = std::max(1, f.PositionFormat);
  f.PrmHeader8 = std::max(1, f.PrmHeader8);

  float sourceDepth = 0;  // repeats line A of source 1
  if (Status s = Fields("duration line", kPrmDurationColumns,
                        [&](FieldReader& r) { VisitDuration(r, f, sourceDepth); });
      !s) {
    return s;
  }
  if (Status s = Check(UnusableIfNotPositive("element duration", f.Tau)); !s) return s;
  if (Status s =
          Fields("damping line", kPrmDampingColumns, [&](FieldReader& r) { VisitDamping(r, f); });
      !s) {
    return s;
  }
  if (Status s =
          Fields("switch line", kPrmSwitchColumns, [&](FieldReader& r) { VisitSwitches(r, f); });
      !s) {
    return s;
  }
  return Fields("rupture line", kPrmRuptureColumns, [&](FieldReader& r) { VisitRupture(r, f); });
}

Status PrmReader::ReadTables(PrmFile& f, int layers, int pdtLines) {
  for (int k = 1; k <= pdtLines; ++k) {
    PrmPdt p;
    std::string name;
    if (Status s = Fields("line of PDT " + FnTypeName(k), kPrmPdtColumns,
                          [&](FieldReader& r) { VisitPdt(r, p, name); });
        !s) {
      return s;
    }
    if (Status s = Check(PdtFault(p, k)); !s) return s;
    f.Pdts.push_back(p);
  }
  for (int k = 1; k <= layers; ++k) {
    PrmLayer l;
    if (Status s = Fields("line of layer " + std::to_string(k), kPrmLayerColumns,
                          [&](FieldReader& r) { VisitLayer(r, l); });
        !s) {
      return s;
    }
    // A layer joins the list only after passing this check, so back() is always the accepted layer
    // directly above the new one.
    if (Status s = Check(LayerFault(l, k, f.Layers.empty() ? nullptr : &f.Layers.back())); !s) {
      return s;
    }
    f.Layers.push_back(l);
  }
  return Status::Ok();
}

Status PrmReader::ReadStations(PrmFile& f) {
  int count = 0;
  if (Status s = WholeNumber("station count line", count); !s) return s;
  if (Status s = Check(CountFault("station count", count, 0, kPrmMaxStations)); !s) return s;
  for (int i = 1; i <= count; ++i) {
    PrmStation st;
    if (Status s = Fields("line of station " + std::to_string(i), kPrmStationColumns,
                          [&](FieldReader& r) { VisitStation(r, st); });
        !s) {
      return s;
    }
    if (Status s = Check(StationFault(st)); !s) return s;
    // StationFault lets any phase through when the instrument is 0. Clearing it leaves one form
    // for "kind not given", the only one that the writer accepts.
    if (st.InstrumentCode == 0) st.PhaseCode = 0;
    // Anything but 1 and -1 counts as 1, including the 0 that an empty field gives.
    if (std::abs(st.Polarity) != 1) st.Polarity = 1;
    f.Stations.push_back(std::move(st));
  }
  return Status::Ok();
}

// Takes four lines, A to D, and differs from the other readers in that the layout of two of them
// depends on what was read: line C on the count in line B, line D on its own length.
Status PrmReader::ReadSource(PrmSource& s, int number) {
  const std::string source = " of source " + std::to_string(number);
  if (Status st =
          Fields("line A" + source, kPrmSourceColumns, [&](FieldReader& r) { VisitSourceA(r, s); });
      !st) {
    return st;
  }
  int elements = 0;
  if (Status st = WholeNumber("element count (line B)" + source, elements); !st) return st;
  if (Status st = Check(CountFault("element count", elements, 0, kPrmMaxElements)); !st) {
    return st;
  }
  std::string_view line;
  // Line C is taken even when the element count is 0. The writer puts out a line there as well, so
  // line D is found in the same place either way.
  if (Status st = Next("element amplitudes (line C)" + source, line); !st) return st;
  // Amplitudes beyond the end of the line read as 0, as every short line does.
  const std::vector<Column> columns = ElementColumns(static_cast<std::size_t>(elements));
  s.Atau.assign(static_cast<std::size_t>(elements), 0.0f);
  FieldReader amplitudes(line, columns, Where(), FieldRule::kLeadingNumber);
  // Atau already has its final size, so the loop visits exactly as many fields as there are
  // columns in the table built from the same count.
  for (float& a : s.Atau) amplitudes.Real(a);
  if (Status st = amplitudes.Finish(); !st) return st;

  if (Status st = Next("multiplier line (line D)" + source, line); !st) return st;
  // The length without trailing blanks tells whether multipliers 8-13 were written. Read from a
  // short line they would come out as 0, whereas a missing multiplier has to count as 1.
  const bool withTensor = static_cast<int>(TrimmedRight(line).size()) >= kPrmTensorMultipliersFrom;
  const std::span<const Column> all(kPrmMultiplierColumns);
  // The columns have to match what the visitor asks for: the first eight are multipliers 1-7 and
  // the STF multiplier, the whole table adds 8-13.
  FieldReader multipliers(line, withTensor ? all : all.first(8), Where(),
                          FieldRule::kLeadingNumber);
  VisitMultipliers(multipliers, s, withTensor);
  if (!withTensor) {
    for (int k = 8; k <= 13; ++k) s.AdjustmentMultipliers(k) = 1.0f;
  }
  return multipliers.Finish();
}

Status PrmReader::ReadPlotLines(PrmFile& f) {
  std::string_view title;
  if (Status s = Next("title line", title); !s) return s;
  // Kept as it stands, blanks at either end included, because the writer puts the title out
  // unchanged.
  f.PrmTitle = std::string(title);
  int language = 0;
  if (Status s = Fields("control line", kPrmControlColumns,
                        [&](FieldReader& r) { VisitControl(r, f, language); });
      !s) {
    return s;
  }
  // The sign carries separate pens. Language 0 reads back as itself, so
  // that a file written with it keeps it.
  f.SeparatePens = language < 0;
  // The sign is taken off first, then the size is limited: -3 gives separate pens and language 3,
  // while 9 gives language 5.
  f.PlotLanguage = std::clamp(std::abs(language), 0, 5);
  return Fields("layout line", kPrmLayoutColumns, [&](FieldReader& r) { VisitLayout(r, f); });
}

Status PrmReader::Read(PrmFile& out) {
  if (lines_.empty()) return Status::Fail(std::string(file_) + ": the file is empty");
  PrmFile f;
  int sources = 0;
  int layers = 0;
  int pdtLines = 0;
  if (Status s = ReadHeadLines(f, sources, layers, pdtLines); !s) return s;
  if (Status s = ReadTables(f, layers, pdtLines); !s) return s;
  if (Status s = ReadStations(f); !s) return s;
  // The sources are created at once and filled in place. Messages number them from 1, the vector
  // from 0.
  f.Sources.resize(static_cast<std::size_t>(sources));
  for (int k = 1; k <= sources; ++k) {
    if (Status s = ReadSource(f.Sources[static_cast<std::size_t>(k - 1)], k); !s) return s;
  }
  if (Status s = ReadPlotLines(f); !s) return s;
  // The only assignment to the caller's record; every earlier return leaves it as it was. Lines
  // after the layout line are not looked at.
  out = std::move(f);
  return Status::Ok();
}

// Collects the lines of a file being written; the first refusal stops it.
class PrmWriter {
 public:
  template <class Visit>
  void Fields(const std::string& what, std::span<const Column> columns, Visit visit) {
    // After a refusal no further visitor runs. Line goes on adding to text_, which does no harm
    // because Finish then withholds all of it.
    if (!status_) return;
    FieldWriter writer(columns, "parameter file, " + what);
    visit(writer);
    std::string line;
    status_ = writer.Finish(line);
    text_ += line + "\n";
  }
  void Line(std::string_view line) { text_ += std::string(line) + "\n"; }
  void Refuse(const std::string& fault) {
    // An empty string means no fault, so callers can pass the result of a fault function straight
    // in. A later fault never replaces the first, which makes the order of the calls the order in
    // which faults are reported.
    if (status_ && !fault.empty()) status_ = Status::Fail("parameter file: " + fault);
  }
  Status Finish(std::string& text) {
    // Appends, so whatever the caller's text held stays in front; after a refusal it is left
    // untouched.
    if (status_) text += text_;
    return status_;
  }
  bool ok() const { return status_.ok(); }

 private:
  std::string text_;
  Status status_;
};

// What the writer refuses before it writes a line: anything that would not
// read back as it stands.
void CheckWholeRecord(const PrmFile& f, PrmWriter& w) {
  w.Refuse(CountFault("PDT line count", static_cast<long long>(f.Pdts.size()), 1, kPrmMaxPdtLines));
  w.Refuse(CountFault("layer count", static_cast<long long>(f.Layers.size()), 1, kPrmMaxLayers));
  w.Refuse(
      CountFault("station count", static_cast<long long>(f.Stations.size()), 0, kPrmMaxStations));
  w.Refuse(CountFault("source count", static_cast<long long>(f.Sources.size()), 1, kPrmMaxSources));
  // From here to the plot language, the limits mirror what the reader does to these items. It
  // would turn -6 plots into 6 or a language of 9 into 5, so such values are refused rather than
  // silently altered.
  w.Refuse(CountFault("plots per screen", f.PlotsPerScreen, 0, 99999999));
  w.Refuse(CountFault("position format", f.PositionFormat, 1, 99999999));
  w.Refuse(CountFault("item 9", f.PrmHeader8, 1, 99999999));
  w.Refuse(CountFault("plot language", f.PlotLanguage, 0, 5));
  w.Refuse(UnusableIfNotPositive("element duration", f.Tau));
  for (std::size_t k = 0; k < f.Pdts.size(); ++k)
    w.Refuse(PdtFault(f.Pdts[k], static_cast<int>(k + 1)));
  for (std::size_t k = 0; k < f.Layers.size(); ++k) {
    // Passes the neighbour above just as the reader does, so the tops have to be in order here
    // too.
    w.Refuse(LayerFault(f.Layers[k], static_cast<int>(k + 1), k > 0 ? &f.Layers[k - 1] : nullptr));
  }
  for (std::size_t i = 0; i < f.Stations.size(); ++i) {
    const PrmStation& s = f.Stations[i];
    const std::string name = StationName(i + 1, s.Code) + ": ";
    if (const std::string fault = StationFault(s); !fault.empty()) w.Refuse(name + fault);
    if (s.InstrumentCode == 0 && s.PhaseCode != 0) {
      w.Refuse(name + "a phase code without an instrument code reads back as 0");
    }
    if (std::abs(s.Polarity) != 1) {
      w.Refuse(name + "polarity " + std::to_string(s.Polarity) + " is neither 1 nor -1");
    }
  }
  for (std::size_t k = 0; k < f.Sources.size(); ++k) {
    w.Refuse(CountFault("element count of source " + std::to_string(k + 1),
                        static_cast<long long>(f.Sources[k].Atau.size()), 0, kPrmMaxElements));
  }
}

void WriteSource(const PrmSource& s, int number, PrmWriter& w) {
  const std::string source = " of source " + std::to_string(number);
  w.Fields("line A" + source, kPrmSourceColumns, [&](FieldWriter& io) { VisitSourceA(io, s); });
  // Written as a bare number, without columns, since the reader takes this line as one number and
  // nothing else.
  w.Line(std::to_string(s.Atau.size()));
  const std::vector<Column> columns = ElementColumns(s.Atau.size());
  w.Fields("element amplitudes" + source, columns, [&](FieldWriter& io) {
    for (float a : s.Atau) io.Real(a);
  });
  // Always writes multipliers 8-13, also when they were filled in as 1 after a short line D. The
  // line may thus grow longer than the one read, but the record stays the same.
  w.Fields("multiplier line" + source, kPrmMultiplierColumns,
           [&](FieldWriter& io) { VisitMultipliers(io, s, true); });
}

}  // namespace

Status ReadPrmFile(std::span<const std::string> lines, std::string_view fileName, PrmFile& file) {
  return PrmReader(lines, fileName).Read(file);
}

Status WritePrmFile(const PrmFile& f, std::string& text) {
  PrmWriter w;
  CheckWholeRecord(f, w);
  // This return has to stay ahead of Sources.front() below, which is undefined on an empty vector.
  // The check just made refuses a record without sources.
  if (!w.ok()) return w.Finish(text);

  // These locals are not const because the visitors take them by plain reference, which the reader
  // needs in order to fill them.
  int sources = static_cast<int>(f.Sources.size());
  int layers = static_cast<int>(f.Layers.size());
  int pdtItem = f.Pdts.size() == kPrmMaxPdtLines ? 0 : static_cast<int>(f.Pdts.size());
  // The depth on the duration line is taken from parameter 4 of source 1. The reader ignores it
  // there and uses line A, so changing only this copy would have no effect on reading.
  float sourceDepth = f.Sources.front().SourceParams(4);
  w.Fields("general line", kPrmGeneralColumns,
           [&](FieldWriter& io) { VisitGeneral(io, f, sources, layers, pdtItem); });
  w.Fields("duration line", kPrmDurationColumns,
           [&](FieldWriter& io) { VisitDuration(io, f, sourceDepth); });
  w.Fields("damping line", kPrmDampingColumns, [&](FieldWriter& io) { VisitDamping(io, f); });
  w.Fields("switch line", kPrmSwitchColumns, [&](FieldWriter& io) { VisitSwitches(io, f); });
  w.Fields("rupture line", kPrmRuptureColumns, [&](FieldWriter& io) { VisitRupture(io, f); });
  for (std::size_t k = 0; k < f.Pdts.size(); ++k) {
    std::string name = FnTypeName(static_cast<int>(k + 1));
    w.Fields("line of PDT " + name, kPrmPdtColumns,
             [&](FieldWriter& io) { VisitPdt(io, f.Pdts[k], name); });
  }
  for (std::size_t k = 0; k < f.Layers.size(); ++k) {
    w.Fields("line of layer " + std::to_string(k + 1), kPrmLayerColumns,
             [&](FieldWriter& io) { VisitLayer(io, f.Layers[k]); });
  }
  int stations = static_cast<int>(f.Stations.size());
  w.Fields("station count line", kPrmStationCountColumns,
           [&](FieldWriter& io) { io.Int(stations); });
  for (std::size_t i = 0; i < f.Stations.size(); ++i) {
    w.Fields(StationName(i + 1, f.Stations[i].Code), kPrmStationColumns,
             [&](FieldWriter& io) { VisitStation(io, f.Stations[i]); });
  }
  for (std::size_t k = 0; k < f.Sources.size(); ++k)
    WriteSource(f.Sources[k], static_cast<int>(k + 1), w);
  // The title bypasses the column writer, so it is tested here. A break inside it would make two
  // lines, and the reader would take the second for the control line.
  if (f.PrmTitle.find_first_of("\r\n") != std::string::npos) {
    w.Refuse("the title holds a line break");
  }
  w.Line(f.PrmTitle);
  int language = f.SeparatePens ? -f.PlotLanguage : f.PlotLanguage;
  w.Fields("control line", kPrmControlColumns,
           [&](FieldWriter& io) { VisitControl(io, f, language); });
  w.Fields("layout line", kPrmLayoutColumns, [&](FieldWriter& io) { VisitLayout(io, f); });
  // The one place where a refusal from any line since the first check comes out; until here the
  // caller's text has not been touched.
  return w.Finish(text);
}

float PrmSourceTopDepth(const PrmFile& file) {
  float top = file.WaterDepth;
  // Adds the thickness of the first layer, the distance between the first two tops, to the water
  // depth. With water 3 and tops 0 and 5 the result is 8, and tops 2 and 7 give the same. A single
  // layer has no second top, which leaves the water depth alone.
  if (file.Layers.size() >= 2) top += file.Layers[1].LayerTop - file.Layers[0].LayerTop;
  return top;
}

bool PrmStationMatches(const PrmStation& line, std::string_view memoryCode, int memoryPhase,
                       int memoryInstrument) {
  // Brings both codes to four upper-case characters before comparing: "abc" matches "ABC ", and of
  // "ABCDE" only "ABCD" counts.
  const auto code4 = [](std::string_view code) {
    std::string c(code.substr(0, 4));
    c.resize(4, ' ');
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return c;
  };
  if (code4(line.Code) != code4(memoryCode)) return false;
  // A line that gives an instrument must agree in phase and instrument as well. One with
  // instrument 0 matches on the code alone, so it can match several seismograms of the same
  // station.
  if (line.InstrumentCode > 0) {
    return line.PhaseCode == memoryPhase && line.InstrumentCode == memoryInstrument;
  }
  return true;
}

}  // namespace krv
