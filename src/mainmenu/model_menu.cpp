/*
 * Edits the source models in a loop that draws the whole screen, reads a key and runs its handler.
 * Handlers write straight into the common block, so leaving the menu neither saves nor undoes
 * anything. Angles are stored in radians and depths from SourceTopDepth, but shown and typed in
 * degrees and with the top added; drawing and asking each convert at their end. Drawing also
 * builds the string of accepted keys, so it must come before the prompt. Changes to the time
 * function or the tensor are followed by a normalisation.
 */
#include "mainmenu/model_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "common/helpers.h"
#include "common/tensor.h"
#include "mainmenu/line_input.h"
#include "mainmenu/main_menu_text.h"
#include "mainmenu/stf.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// The same limit as in main_menu_text.cpp, which tests the strike too; the two have to stay equal.
constexpr float kHasMechanism = -998.0f;
// The place of a letter is its k in the Vary arrays, from H = 1 to Y = 4, and k + 3 is its number
// in SourceParams. kVaryWords follows the same order.
constexpr const char* kVaryLetters = "HOXY";
constexpr const char* kVaryWords[] = {"dpth", "time", "dist", "azim"};

// Rows and columns of the six tensor elements Mnn, Mee, Mdd, Mne, Mnd, Med.
int ElementRow(int k) { return 6 + (k - 1) % 3; }
// Two columns of three: Mnd, element 5, stands in row 7 at column 63.
int ElementCol(int k) { return k <= 3 ? 43 : 63; }

// The model menu's questions are marked as questions: "? " follows a prompt
// that does not end in a blank, and stands alone for an empty one.
std::string Marked(std::string_view prompt) {
  // "NTAU" becomes "NTAU? ", while "DIP" padded with blanks stays as it is, so that padded prompts
  // line up.
  const bool laidOut = !prompt.empty() && prompt.back() == ' ';
  return std::string(prompt) + (laidOut ? "" : "? ");
}

class ModelMenuRun {
 public:
  ModelMenuRun(Ui& ui, ChainCommon& common) : ui_(ui), c_(common) {}

  void Run() {
    for (;;) {
      Draw();
      std::string answer;
      const int exitKey =
          ui_.InputChoice(22, 1, "Enter KEY for option ", answer, keys_,
                          {.stayAtEnd = false, .escAllowed = true, .clearAfter = true});
      c_.config.ClockRow = 0;
      // These are the ways out of the menu; q is handled here and has no entry in the table.
      if (exitKey == key::kEsc || exitKey == key::kCtrlC || answer == "q") return;
      const char k = answer.empty() ? ' ' : answer[0];
      if (k >= '1' && k <= '9') {
        // Needs no range check of its own because Draw offers only the digits up to SourceCount.
        c_.inversion.CurrentSource = k - '0';
        continue;
      }
      for (const KeyAction& action : Keys()) {
        if (action.key == k) (this->*action.act)();
      }
    }
  }

 private:
  struct KeyAction {
    char key;
    void (ModelMenuRun::*act)();
  };
  static std::span<const KeyAction> Keys();

  int S() const { return c_.inversion.CurrentSource; }
  // Looked up at each call, so the handlers follow CurrentSource when it changes.
  Source& Src() { return c_.sources(S()); }
  Array1<float, kSourceValues>& Sp() { return Src().SourceParams; }
  bool HasMechanism() { return Sp()(1) > kHasMechanism; }
  float Top() const { return c_.crust.SourceTopDepth; }

  // Drawing ---------------------------------------------------------------

  void Draw() {
    const bool tensor = c_.inversion.MomentTensorMode;
    ui_.ClearScreen();
    // Built anew for each drawing, as the digits depend on the source count and the letters added
    // below on the mode and the mechanism.
    keys_ = "#evhoxymntq" + DigitString(1, c_.inversion.SourceCount);
    keys_ += "v";  // the grid dialogue, offered by its item
    c_.config.ClockRow = 2;
    c_.config.ClockCol = 61;
    ui_.DrawScreenFrame(1, 21, true,
                        std::string(tensor ? "MOMENT TENSOR" : "DOUBLE COUPLE") + " MODEL MENU",
                        "Press Esc to exit");
    ui_.PrintAt(3, 2, "KEY OPTION                                CURRENT VALUE");
    ui_.PrintMenuItem(4, 3, "# - event number");
    ui_.PrintMenuItem(5, 3, "E - number of events");
    if (tensor) {
      DrawTensorItems();
    } else {
      DrawAngleItems();
    }
    ui_.PrintMenuItem(
        9, 3, "V - Variable range parameters                                BEG   END   INC");
    ui_.PrintMenuItem(10, 3, "H - depth of source in km");
    ui_.PrintMenuItem(11, 3, "O - time offset from event 1");
    ui_.PrintMenuItem(12, 3, "X - distance offset from event 1");
    ui_.PrintMenuItem(13, 3, "Y - azimuth from event 1");
    ui_.PrintMenuItem(14, 3, "M - moment (N-m)");
    ui_.PrintMenuItem(15, 3, "N - # of STF elements");
    ui_.PrintMenuItem(16, 3, "T - amplitudes of STF elements (errors in parentheses):");
    DrawValues();
  }

  void DrawTensorItems() {
    ui_.PrintMenuItem(6, 3, "A - moment tensor elements");
    // The key is accepted only in moment tensor mode; the angle keys are added only in the other.
    keys_ += "a";
    const char* labels[] = {"Mnn", "Mee", "Mdd", "Mne", "Mnd", "Med"};
    for (int k = 1; k <= 6; ++k) ui_.PrintAt(ElementRow(k), ElementCol(k) - 3, labels[k - 1]);
  }

  void DrawAngleItems() {
    ui_.PrintMenuItem(6, 3, "S - strike angle (CW from N)");
    ui_.PrintMenuItem(7, 3, "D - dip angle");
    ui_.PrintMenuItem(8, 3, "R - rake angle");
    // Strike is offered even without a mechanism, because typing one lifts the value above
    // kHasMechanism and so creates it. Dip and rake are offered only from then on, and until then
    // their letters are overprinted plain.
    keys_ += "s";
    if (HasMechanism()) {
      keys_ += "dr";
    } else {
      ui_.PrintAt(7, 3, "D");
      ui_.PrintAt(8, 3, "R");
    }
  }

  std::string WithError(const std::string& tmpl, double value, double error) {
    return FillTemplate(tmpl, value) + " +-" + FillTemplate(tmpl, error);
  }

  void DrawValues() {
    const Source& src = Src();
    const std::string f72 = FnFmtF(7, 2);
    ui_.PrintValueAt(4, 43, FillTemplate(FnFmtI(7), S()));
    ui_.PrintValueAt(5, 43, FillTemplate(FnFmtI(7), c_.inversion.SourceCount));
    if (c_.inversion.MomentTensorMode) {
      for (int k = 1; k <= 6; ++k) {
        ui_.PrintValueAt(ElementRow(k), ElementCol(k),
                         WithError(FnFmtF(5, 2), src.SourceParams(k + 7), src.MechanismErrors(k)));
      }
    } else {
      for (int k = 1; k <= 3; ++k) {
        ui_.PrintValueAt(5 + k, 43,
                         HasMechanism()
                             ? WithError(f72, FnDeg(src.SourceParams(k)), src.MechanismErrors(k))
                             : " N/A");
      }
    }
    ui_.PrintValueAt(9, 43, src.VaryList);
    // In the order of LocationErrors, since one index serves both below: depth, time, distance,
    // azimuth.
    const double shown[] = {static_cast<double>(src.SourceParams(4)) + Top(), src.SourceParams(5),
                            src.SourceParams(6), FnDeg(src.SourceParams(7))};
    for (int k = 1; k <= 4; ++k) {
      ui_.PrintValueAt(9 + k, 43, WithError(f72, shown[k - 1], src.LocationErrors(k)));
    }
    ui_.PrintValueAt(14, 40, WithError(FnFmtE(6, 3), src.Moment, src.MomentError));
    ui_.PrintValueAt(15, 43, FillTemplate(FnFmtI(7), src.NTau));
    DrawVaryRanges();
    DrawStfAmplitudes();
  }

  void DrawVaryRanges() {
    const Source& src = Src();
    for (int k = 1; k <= 4; ++k) {
      if (src.VaryList.find(kVaryLetters[k - 1]) == std::string::npos) continue;
      double begin = src.VaryBegin(k), end = src.VaryEnd(k), step = src.VaryStep(k);
      if (k == 1) {
        // The top is added to both ends of a depth range but not to its step, which is a
        // difference: with a top of 10, a stored 5 to 15 by 2 shows as 15 to 25 by 2.
        begin += Top();
        end += Top();
      } else if (k == 4) {
        begin = FnDeg(begin);
        end = FnDeg(end);
        step = FnDeg(step);
      }
      ui_.PrintValueAt(9 + k, 62,
                       FillTemplate("###.# ", begin) + FillTemplate("###.# ", end) +
                           FillTemplate("###.# ", step));
    }
  }

  void DrawStfAmplitudes() {
    const Source& src = Src();
    // Keeps a count out of range from reading past the amplitudes.
    const int n = std::clamp(src.NTau, 0, kMaxStfElements);
    for (int e = 1; e <= n; ++e) {
      // Seven elements to a row, 10 columns each: element 7 is in row 17 at column 63, element 8
      // in row 18 at column 3. Amplitudes are shown times 100, so 0.25 reads 25.
      const int row = 17 + (e - 1) / 7;
      const int col = 3 + 10 * ((e - 1) % 7);
      ui_.PrintValueAt(row, col,
                       FillTemplate(FnFmtI(5), 100.0 * src.Atau(e)) + "(" +
                           FillTemplate(FnFmtI(3), 100.0 * src.AtauError(e)) + ")");
    }
  }

  // Keys ------------------------------------------------------------------

  std::optional<double> Ask(std::string_view prompt) {
    return AskNumber(ui_, 0, 1, Marked(prompt));
  }

  void SourceNumber() {
    const std::optional<int> n = AskInteger(ui_, 0, 1, Marked("Source number"));
    // An empty line, a fraction or a number out of range leaves the current source as it was.
    if (n && *n >= 1 && *n <= c_.inversion.SourceCount) c_.inversion.CurrentSource = *n;
  }

  void SourceCount() {
    const std::optional<int> n = AskInteger(ui_, 0, 1, "Number of sources ");
    if (!n || *n < 1 || *n > kMaxSources) return;
    c_.inversion.SourceCount = *n;
    // Lowering the count from 5 to 3 while source 4 is shown moves to source 3. The records above
    // the new count are not cleared here.
    c_.inversion.CurrentSource = std::min(c_.inversion.CurrentSource, *n);
  }

  void Angle(int k, std::string_view prompt) {
    // Typed in degrees and stored in radians; an empty line keeps the old angle. The azimuth
    // offset, parameter 7, goes the same way.
    if (const auto v = Ask(prompt)) Sp()(k) = static_cast<float>(FnRad(*v));
  }
  void Strike() { Angle(1, "STRIKE      "); }
  void Dip() { Angle(2, "DIP         "); }
  void Rake() { Angle(3, "RAKE        "); }

  void Depth() {
    // The source stays at least 0.1 km below the top: with a top of 10, typing 12 stores 2, and
    // typing 8 stores 0.1, which is then shown as 10.10.
    if (const auto v = Ask("SOURCE DEPTH in km"))
      Sp()(4) = static_cast<float>(std::max(*v - Top(), 0.1));
  }
  void TimeOffset() {
    if (const auto v = Ask("ORIGIN TIME OFFSET in s ")) Sp()(5) = static_cast<float>(*v);
  }
  void DistanceOffset() {
    if (const auto v = Ask("DISTANCE OFFSET in km ")) Sp()(6) = static_cast<float>(*v);
  }
  void AzimuthOffset() { Angle(7, "AZIMUTH OFFSET in degrees "); }

  void Moment() {
    // Zero and negative moments are ignored and the old one stays.
    if (const auto v = Ask("MOMENT (N-m)"); v && *v > 0) Src().Moment = static_cast<float>(*v);
  }

  void Normalise() {
    const Pos at = ui_.SafeLocate(0, 1);
    if (NormaliseStf(false, c_.inversion.Tau, Src()).reset)
      ShowBriefly(ui_, at.row, 1, StfResetNote(S()));
  }

  void ElementCount() {
    const std::optional<int> n = AskInteger(ui_, 0, 1, Marked("NTAU"));
    // An empty line ends here too, as AskInteger returns nothing for it, so the message also
    // appears when no number was typed.
    if (!n || *n < 1 || *n > kMaxStfElements) {
      ShowBriefly(ui_, 0, 1, "Invalid number");
      return;
    }
    Src().NTau = *n;
    // A new count changes which amplitudes belong to the time function, so they are normalised
    // again.
    Normalise();
  }

  void Amplitudes() {
    ui_.PrintAt(0, 1, "Enter relative amplitudes for time function");
    ui_.SafeLocate(ui_.console.screen().CursorRow() + 1, 1);
    for (int e = 1; e <= std::clamp(Src().NTau, 1, kMaxStfElements); ++e) {
      // An empty line keeps that element's amplitude. Only the proportions matter, because
      // Normalise rescales after the last one.
      if (const auto v = Ask("")) Src().Atau(e) = static_cast<float>(*v);
    }
    Normalise();
  }

  void VariableRanges() {
    ui_.PrintAt(0, 0, "Parameter(s) will be varied from BEG to END with INC step size");
    // The entry starts from the present list. Esc returns before anything is changed, whereas any
    // other end rebuilds the list from the beginning.
    std::string entry = Src().VaryList;
    if (ui_.InputValue(23, 1, "List parameters to vary (any of: HOXY)", entry, 'a', 4) == key::kEsc)
      return;
    // The letters are compared with the capitals of kVaryLetters, so small ones are raised first.
    for (char& ch : entry) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    entry = std::string(TrimRight(entry));
    Source& src = Src();
    src.VaryList.clear();
    // The sign of a multiplier marks a varied parameter. All four are made positive first, so that
    // a letter dropped from the list loses its mark; VaryOne sets it again for those kept.
    for (int j = 4; j <= 7; ++j)
      src.AdjustmentMultipliers(j) = std::fabs(src.AdjustmentMultipliers(j));
    for (char letter : entry) {
      const char* at = std::strchr(kVaryLetters, letter);
      // strchr also finds the zero that ends the string, which would count as a fifth letter;
      // hence the test for it. Characters outside HOXY are skipped.
      if (letter == '\0' || at == nullptr) continue;
      VaryOne(static_cast<int>(at - kVaryLetters) + 1);
    }
  }

  // One of H, O, X, Y (k = 1..4): its grid from the three values typed.
  void VaryOne(int k) {
    Source& src = Src();
    for (int row : {24, 23, 22}) ui_.ClearToEndOfLine(row, 1);
    src.VaryList += kVaryLetters[k - 1];
    const std::string label =
        std::string(" value for ") + kVaryWords[k - 1] + (k > 1 ? " offset" : "");
    // The old values are put into the units of the typing, so that an empty answer and a typed one
    // go through the same conversion back below.
    const double oldBegin =
        k == 1 ? src.VaryBegin(1) + Top() : (k == 4 ? FnDeg(src.VaryBegin(4)) : src.VaryBegin(k));
    const double oldEnd =
        k == 1 ? src.VaryEnd(1) + Top() : (k == 4 ? FnDeg(src.VaryEnd(4)) : src.VaryEnd(k));
    const double oldStep = k == 4 ? FnDeg(src.VaryStep(4)) : src.VaryStep(k);
    double begin = AskNumber(ui_, 22, 1, Marked("BEGinning" + label)).value_or(oldBegin);
    double end = AskNumber(ui_, 0, 1, Marked("ENDing" + label)).value_or(oldEnd);
    double step = std::fabs(AskNumber(ui_, 0, 1, Marked("INC" + label)).value_or(oldStep));
    // The typed sign of the step is ignored and follows from the ends: 30 to 10 with 5 gives -5.
    if (begin > end) step = -step;
    if (k == 1) {
      // Both ends obey the same minimum of 0.1 below the top as a single depth; the step needs no
      // shift.
      begin = std::max(begin - Top(), 0.1);
      end = std::max(end - Top(), 0.1);
    } else if (k == 4) {
      begin = FnRad(begin);
      end = FnRad(end);
      step = FnRad(step);
    }
    src.VaryBegin(k) = static_cast<float>(begin);
    src.VaryEnd(k) = static_cast<float>(end);
    src.VaryStep(k) = static_cast<float>(step);
    // Taking the absolute value first makes the result negative or zero whatever the sign was, and
    // keeps the size for when the parameter is no longer varied.
    src.AdjustmentMultipliers(k + 3) = -std::fabs(src.AdjustmentMultipliers(k + 3));
  }

  void TensorElements() {
    ui_.PrintAt(22, 3, "Moment tensor elements: 1-Mnn,2-Mee,3-Mdd,4-Mne,5-Mnd,6-Med,A-all");
    int changes = 0;
    int lastDigit = 0;
    for (;;) {
      std::string answer;
      if (ui_.InputChoice(23, 3, "Moment tensor element to change (1-6,A,Esc) ", answer, "123456a",
                          {.stayAtEnd = false, .escAllowed = true, .clearAfter = false}) ==
          key::kEsc) {
        break;
      }
      ++changes;
      // 0 stands for all six elements, a digit for that one alone.
      lastDigit = answer == "a" ? 0 : answer[0] - '0';
      ui_.ClearToEndOfLine(24, 1);
      const std::optional<double> v =
          AskNumber(ui_, 24, 3, Marked("MOMENT TENSOR value (as ratio of Total Moment)"));
      if (!v) continue;
      for (int k = 1; k <= 6; ++k) {
        if (lastDigit != 0 && k != lastDigit) continue;
        Sp()(k + 7) = static_cast<float>(*v);
        // Shows the value as typed at once, since the loop goes on without a redraw; the
        // normalised values appear at the next Draw.
        ui_.PrintValueAt(ElementRow(k), ElementCol(k), FillTemplate(FnFmtF(5, 2), *v));
      }
    }
    if (changes == 0) return;
    // A single element changed alone is named as the one to hold in the normalisation. After
    // several choices, or A, no element is singled out.
    const int held = changes == 1 && lastDigit != 0 ? lastDigit : kNoHeldElement;
    // The typed elements are ratios of the total moment, so the moment is kept aside and put back
    // after TensorNormalise, which is handed the field itself.
    const float moment = Src().Moment;
    TensorNormalise(Sp(), Src().Moment, held);
    Src().Moment = moment;
  }

  Ui& ui_;
  ChainCommon& c_;
  std::string keys_;
};

// The letters need to be among those Draw puts in keys_ to be reached; the digits and q are dealt
// with in Run before this table is searched.
std::span<const ModelMenuRun::KeyAction> ModelMenuRun::Keys() {
  static const KeyAction table[] = {
      {'#', &ModelMenuRun::SourceNumber},   {'e', &ModelMenuRun::SourceCount},
      {'s', &ModelMenuRun::Strike},         {'d', &ModelMenuRun::Dip},
      {'r', &ModelMenuRun::Rake},           {'h', &ModelMenuRun::Depth},
      {'o', &ModelMenuRun::TimeOffset},     {'x', &ModelMenuRun::DistanceOffset},
      {'y', &ModelMenuRun::AzimuthOffset},  {'m', &ModelMenuRun::Moment},
      {'n', &ModelMenuRun::ElementCount},   {'t', &ModelMenuRun::Amplitudes},
      {'v', &ModelMenuRun::VariableRanges}, {'a', &ModelMenuRun::TensorElements},
  };
  return table;
}

}  // namespace

void ModelMenu(Ui& ui, ChainCommon& common) {
  // Done before the first drawing, which indexes the sources by this number. The inner clamp makes
  // a count of 0 count as 1, so the limits stay in order.
  common.inversion.CurrentSource = std::clamp(
      common.inversion.CurrentSource, 1, std::clamp(common.inversion.SourceCount, 1, kMaxSources));
  ModelMenuRun(ui, common).Run();
  common.config.ClockRow = 0;
}

}  // namespace krv
