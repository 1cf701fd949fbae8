/*
 * Runs the inversion parameter menu as a loop: draw the settings, wait for one key, act on it,
 * until Esc, an empty answer or q. The drawing also rebuilds the string of accepted keys, so the
 * wait that follows offers what the current mode allows. A digit selects a source at once; the
 * other keys go through a table of member functions. Answers are written straight into the shared
 * chain data, so leaving the menu undoes nothing. Choices that follow a rule of their own are
 * worked out in parameter_settings, without the screen.
 */
#include "parameters/parameter_menu.h"

#include <cmath>
#include <span>
#include <string>

#include "common/helpers.h"
#include "mainmenu/line_input.h"
#include "mainmenu/main_menu_text.h"
#include "parameters/parameter_settings.h"
#include "parameters/weighting_menu.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr int kValueCol = 43;
// The handlers' first question goes here, just under the option line on row 22, so the table above
// stays readable while the user types.
constexpr int kAskRow = 23;

// Lives for one visit to the menu and holds references, so the Ui, the chain data and the state
// must outlive it. The settings themselves are not copied here; keys_ is the one value it owns.
class ParameterMenu {
 public:
  ParameterMenu(Ui& ui, ChainCommon& c, Men2State& state) : ui_(ui), c_(c), state_(state) {}

  void Run() {
    for (;;) {
      // Must come before InputChoice, because Draw fills keys_. It also makes the handlers'
      // changes visible, as they do not redraw the table themselves.
      Draw();
      // The clock position is set for this wait alone. Its row is back at 0 before a key is acted
      // on or the menu returns, so the handlers' own questions run with ClockRow 0.
      c_.config.ClockRow = 2;
      c_.config.ClockCol = 62;
      std::string answer;
      const int exitKey = ui_.InputChoice(22, 1, "Enter KEY for option ", answer, keys_,
                                          {.stayAtEnd = false, .escAllowed = true});
      c_.config.ClockRow = 0;
      if (exitKey == key::kEsc || answer.empty()) return;
      const char k = answer[0];
      if (k == 'q') return;
      // Digits have no entry in the key table; the character itself gives the number, so '3' makes
      // source 3 current.
      if (k >= '1' && k <= '9') {
        c_.inversion.CurrentSource = k - '0';
        continue;
      }
      // A key appears once in the table, so at most one handler runs although the loop does not
      // stop at a match.
      for (const KeyAction& action : Keys()) {
        if (action.key == k) (this->*action.act)(k);
      }
    }
  }

 private:
  struct KeyAction {
    char key;
    void (ParameterMenu::*act)(char);
  };
  static std::span<const KeyAction> Keys();

  InversionSettings& Inv() { return c_.inversion; }
  // The clamp keeps the index inside the source array even when CurrentSource is out of range; it
  // does not correct the stored number, which row 15 shows as it is.
  Source& Src() { return c_.sources(std::clamp(Inv().CurrentSource, 1, kMaxSources)); }

  void Value(int row, const std::string& text) { ui_.PrintValueAt(row, kValueCol, text); }

  void Draw() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 21, true, "INVERSION PARAMETER MENU", "Press Esc to exit");
    const InversionSettings& inv = Inv();
    ui_.PrintAt(3, 2, "KEY OPTION                             CURRENT VALUE");
    ui_.PrintMenuItem(4, 3, "M - Minimum % decrease in variance");
    Value(4, FillTemplate(FnFmtI(5), inv.MinVarianceDecrease));
    ui_.PrintMenuItem(5, 3, "P - Positivity of STF enforced");
    Value(5, FnYesNo(inv.StfPositivity));
    if (inv.StfPositivity) {
      ui_.PrintAt(6, 7, "%tolerance");
      ui_.PrintAt(7, 7, "damping increment");
    }
    // The tolerance is stored as a negative fraction once typed in, so an entry of 5 is held as
    // -0.05 and shown here as -5.
    Value(6, FillTemplate(FnFmtI(5), RoundHalfEven(inv.StfTolerance * 100.0)));
    Value(7, FillTemplate(FnFmtF(5, 1), inv.DampingIncrement));
    ui_.PrintMenuItem(8, 3, "I - matching");
    Value(8, inv.AmplitudeMatching ? "AMPLITUDE" : "SHAPE");
    ui_.PrintMenuItem(9, 3, "T - station t statistics calculated");
    Value(9, FnYesNo(inv.TTestOn));
    if (inv.TTestOn) {
      ui_.PrintMenuItem(10, 3, "C - Change reference station variance values for t-stats");
    }
    ui_.PrintMenuItem(11, 3, "K - calculate variance for 1 iter.");
    Value(11, FnYesNo(inv.SingleIterationErrors));
    ui_.PrintMenuItem(12, 3, "W - change seismogram Weights");
    ui_.PrintMenuItem(13, 3, "L - Least squares damper");
    Value(13, FillTemplate(FnFmtF(5, 1), inv.LeastSquaresDamper));
    ui_.PrintMenuItem(15, 3, "# - Source number");
    Value(15, FillTemplate(FnFmtI(5), inv.CurrentSource));
    ui_.PrintMenuItem(16, 3, "F - time Function adjustment multiplier");
    Value(16, FillTemplate(FnFmtF(5, 1), Src().StfMultiplier));
    ui_.PrintAt(17, 3, "-------------- adjustment multipliers (0=fixed) ----------------------");
    DrawMultiplierKeys();
    // The numbers are laid out from state_.mechanism, while the headings above and the keys below
    // follow MomentTensorMode. Both have to describe the same mode, or the multipliers stand under
    // the wrong names.
    ui_.PrintValueAt(19, 3, MultiplierRow(Src(), state_.mechanism));
    // Built anew at each drawing because T, used in this menu, adds or removes C, and the tensor
    // mode swaps A for S, D and R.
    keys_ = ParameterMenuKeys(inv.SourceCount, inv.TTestOn, inv.MomentTensorMode);
  }

  void DrawMultiplierKeys() {
    if (Inv().MomentTensorMode) {
      ui_.PrintMenuItem(18, 3, "A-Mnn  Mee  Mdd  Mne  Mnd  Med");
    } else {
      ui_.PrintMenuItem(18, 5, "S-strike");
      ui_.PrintMenuItem(18, 18, "D-dip");
      ui_.PrintMenuItem(18, 27, "R-rake");
    }
    ui_.PrintMenuItem(18, 36, "H-depth");
    ui_.PrintMenuItem(18, 47, "O-Time ");
    ui_.PrintMenuItem(18, 54, "X-distnce");
    ui_.PrintMenuItem(18, 64, "Y-azimuth");
  }

  // Keys ----------------------------------------------------------------

  // s, d, r, h, o, x, y: the multiplier of one element. The key takes a
  // location parameter out of the variable-range steps of the source,
  // whatever is typed after it; an empty line keeps the multiplier.
  void Multiplier(char k) {
    struct Item {
      char key;
      int element;
      const char* prompt;
    };
    static const Item items[] = {
        {'s', 1, "  Strike adjustment multiplier (0 to fix) "},
        {'d', 2, "  Dip adjustment multiplier    (0 to fix) "},
        {'r', 3, "  Rake adjustment multiplier   (0 to fix) "},
        {'h', 4, "  Depth adjustment multiplier  (0 to fix) "},
        {'o', 5, "  Time offset adjustment multiplier  (0 to fix) "},
        {'x', 6, "  Distance offset adjustment multiplier  (0 to fix) "},
        {'y', 7, "  Azimuth offset adjustment multiplier  (0 to fix) "},
    };
    for (const Item& item : items) {
      if (item.key != k) continue;
      if (const auto v = AskNumber(ui_, kAskRow, 1, item.prompt)) {
        Src().AdjustmentMultipliers(item.element) = static_cast<float>(*v);
      }
      // Outside the test of the answer on purpose of the rule above: with a list of "HX", key h
      // leaves "X" even after an empty line. For s, d and r the call changes nothing.
      RemoveVaryLetter(Src().VaryList, k);
    }
  }

  void StfMultiplier(char) {
    if (const auto v = AskNumber(ui_, kAskRow, 1, "  STF adjustment multiplier ")) {
      Src().StfMultiplier = static_cast<float>(*v);
    }
  }

  void MinimumDecrease(char) {
    if (const auto v = AskNumber(ui_, kAskRow, 1, "  Minimum percent decrease in variance ")) {
      Inv().MinVarianceDecrease = static_cast<float>(*v);
    }
  }

  void SourceNumber(char) {
    const auto n = AskInteger(ui_, kAskRow, 1, "Source number");
    // A number outside 1 to SourceCount, or no number, leaves the current source as it was.
    if (n && *n >= 1 && *n <= Inv().SourceCount) Inv().CurrentSource = *n;
  }

  // Offered in moment-tensor mode, where the mechanism offset is 7: element 2 is then multiplier 7
  // + 2 = 9. Esc or Enter at the first question, or no number at the second, changes nothing.
  void TensorMultipliers(char) {
    ui_.PrintAt(22, 3, "Moment tensor elements: 1-Mnn,2-Mee,3-Mdd,4-Mne,5-Mnd,6-Med,A-all");
    std::string element;
    if (ui_.InputChoice(23, 3, "Moment tensor element to change (1-6,A)) ", element, "123456a",
                        {.stayAtEnd = false, .escAllowed = true}) == key::kEsc ||
        element.empty()) {
      return;
    }
    const auto v =
        AskNumber(ui_, 24, 3, " Adjustment multiplier for moment tensor element (0 to fix) ");
    if (!v) return;
    for (int k = 1; k <= 6; ++k) {
      // 'a' minus '0' is 49 and matches no k, so the letter needs its own test; a digit matches
      // exactly one pass of the loop.
      if (element == "a" || element[0] - '0' == k) {
        Src().AdjustmentMultipliers(state_.mechanism.offset + k) = static_cast<float>(*v);
      }
    }
  }

  // The answer is passed on even when no number was typed, since ApplyMatchingChoice also brings
  // the variance scale into line with the mode that stays.
  void Matching(char) {
    ApplyMatchingChoice(Inv(), c_.plot,
                        AskInteger(ui_, kAskRow, 1, "Inversion matching AMPLITUDE(1) or SHAPE(2)"));
  }

  void ReferenceVariances(char) {
    const std::string line = AskLine(
        ui_, kAskRow, 1, "Set reference model statistics to current model (1) or set to zero (2)");
    if (line.empty()) return;  // an Enter alone keeps the reference values
    // A leading number equal to 1 copies; any other line that is not empty sets the values to
    // zero, so an answer of 3 acts like 2.
    const bool copy = LeadingNumber(line) == 1.0;
    for (int i = 1; i <= std::min(c_.data.StationCount, kMaxSeismograms); ++i) {
      // The copy is a snapshot: a later change of ResidualVariance does not move the reference
      // until this key is used again.
      c_.seis(i).ReferenceVariance = copy ? c_.seis(i).ResidualVariance : 0.0f;
    }
  }

  bool AskYes(int row, const char* prompt) { return FnIsYes(AskLine(ui_, row, 1, prompt)); }

  // The setting takes the result of the question directly, so an answer that FnIsYes does not
  // accept switches it off rather than keeping it. Positivity and TTest work the same way.
  void SingleIteration(char) {
    Inv().SingleIterationErrors =
        AskYes(kAskRow, "Calculate error statistics for single iteration (y/n) ");
  }

  void Damper(char) {
    if (const auto v = AskNumber(ui_, kAskRow, 1, "Enter least squares damper ")) {
      Inv().LeastSquaresDamper = static_cast<float>(*v);
    }
  }

  void Positivity(char) {
    Inv().StfPositivity = AskYes(kAskRow, "Source time function Positivity enforced (y/n) ");
    // Switching positivity off leaves the stored tolerance and increment alone, and they apply
    // again when it is switched on.
    if (!Inv().StfPositivity) return;
    if (!AskYes(0, "  Change tolerance and damping increment (y/n) ")) return;
    if (const auto x = AskNumber(ui_, 0, 1, "   positivity tolerance for ATAU in percent ")) {
      // The old value goes in with the typed one because the helper decides whether the entry is
      // usable; the same holds for the increment below. The two questions are independent, so
      // either can be skipped.
      Inv().StfTolerance = PositivityTolerance(Inv().StfTolerance, *x);
    }
    if (const auto y = AskNumber(ui_, 0, 1, "   damping increase increment (>1) ")) {
      Inv().DampingIncrement = DampingIncrementOf(Inv().DampingIncrement, *y);
    }
  }

  void TTest(char) {
    Inv().TTestOn = AskYes(kAskRow, "Calculate station t-test statistics ON (y/n) ");
  }

  void Weights(char) { SeismogramWeightingMenu(ui_, c_, state_); }

  // Key V needs no work of its own: returning to Run is enough to draw the menu again.
  void Redraw(char) {}

  Ui& ui_;
  ChainCommon& c_;
  Men2State& state_;
  std::string keys_;
};

// The table lists the keys of both mechanism modes; keys_ decides which of them are on offer. It
// is static, so the returned span stays valid after the call.
std::span<const ParameterMenu::KeyAction> ParameterMenu::Keys() {
  static const KeyAction table[] = {
      {'s', &ParameterMenu::Multiplier},
      {'d', &ParameterMenu::Multiplier},
      {'r', &ParameterMenu::Multiplier},
      {'h', &ParameterMenu::Multiplier},
      {'o', &ParameterMenu::Multiplier},
      {'x', &ParameterMenu::Multiplier},
      {'y', &ParameterMenu::Multiplier},
      {'f', &ParameterMenu::StfMultiplier},
      {'m', &ParameterMenu::MinimumDecrease},
      {'#', &ParameterMenu::SourceNumber},
      {'a', &ParameterMenu::TensorMultipliers},
      {'i', &ParameterMenu::Matching},
      {'c', &ParameterMenu::ReferenceVariances},
      {'k', &ParameterMenu::SingleIteration},
      {'l', &ParameterMenu::Damper},
      {'p', &ParameterMenu::Positivity},
      {'t', &ParameterMenu::TTest},
      {'w', &ParameterMenu::Weights},
      {'v', &ParameterMenu::Redraw},
  };
  return table;
}

}  // namespace

void InversionParameterMenu(Ui& ui, ChainCommon& c, Men2State& state) {
  ParameterMenu(ui, c, state).Run();
}

}  // namespace krv
