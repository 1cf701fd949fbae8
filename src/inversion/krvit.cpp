#include "inversion/krvit.h"

#include <cctype>
#include <cmath>
#include <string>

#include "inversion/inversion_run.h"
#include "inversion/iteration_screens.h"
#include "inversion/vary_grid.h"
#include "platform/files.h"
#include "shared/tokens.h"
#include "shared/ui.h"

namespace krv {
namespace {

constexpr int kHelpScreen = 1;
constexpr int kMessageRow = 22, kMessageColumn = 10;
constexpr int kProgressRow = 23;
constexpr int kShownRows = 21;

// The screen side of a run: it shows what the run reports and answers its
// polls from the keyboard.
class IterationDisplay final : public RunObserver {
 public:
  IterationDisplay(Ui& ui, ChainCommon& common, int iterationCount)
      : ui_(ui), common_(common), iterationCount_(iterationCount) {}

  void Starting(const ParameterNumbering& numbering) override {
    ui_.PrintPromptAt(24, 1, "OPTIONS:");
    ui_.PrintMenuItem(24, 10, "Q-quit");
    ui_.PrintMenuItem(24, 18, "#-display event #");
    ui_.PrintMenuItem(24, 37, "H-help");
    ui_.PrintAt(kMessageRow, 1, "MESSAGE:");
    screens_.Build(common_.inversion.MomentTensorMode, iterationCount_,
                   numbering.FreeCount(kJointCategory), common_.inversion.SourceCount);
    if (iterationCount_ > 1) {
      Show(2);
    } else {
      ui_.PrintAt(1, 1, "Source 1   1 iteration");
      displayed_ = 0;
    }
  }

  void IterationStarting(int /*iteration*/) override { iterationStart_ = Seconds(); }

  bool StopRequested(int seismogram) override {
    if (const std::optional<int> key = ui_.console.PollKey()) {
      const int c = *key > 0 ? std::tolower(*key) : 0;
      if (c == 'q') return true;
      if (c >= '1' && c <= '0' + common_.inversion.SourceCount) Refresh(c - '0' + 1);
      if (c == 'h') Refresh(kHelpScreen);
    }
    ShowProgress(seismogram);
    return false;
  }

  void IterationEnded(int /*iteration*/) override {
    previousDuration_ = static_cast<long>(std::floor(Seconds() - iterationStart_));
  }

  void Message(std::string_view text) override {
    // One row, between the progress lines: a long message gives way to fit it.
    const int room = ui_.config.TextCols - kMessageColumn + 1;
    ui_.ClearToEndOfLine(kMessageRow, kMessageColumn);
    ui_.PrintAt(kMessageRow, kMessageColumn, FitOnRows(text, "", room, 1).front());
  }

  void VarianceCutoff() override {
    ui_.PrintAt(kProgressRow, 21, "Variance reduction below cutoff");
  }

  void VarianceReduction(double percent) override {
    ui_.PrintAt(kProgressRow, 21, "Variance reduction             ");
    ui_.PrintAt(kProgressRow, 40, FnStr(percent) + "%");
  }

  void Solved(int iteration) override {
    screens_.Fill(iteration, ModelOf(common_));
    Show(shown_);
  }

  void StfReset(int source) override {
    ui_.PrintAt(0, 0, "    NOTE: STF=0; resetting ATAU(1," + FnStr(source) + ")");
  }

  // A block per grid point goes in whole but is not forced to the disk: that
  // would wait for the disk once a point. The log is forced once, at the end.
  Status AppendVaryLog(std::string_view text) override {
    Status appended = files::AppendFile(kVaryLogName, text, false);
    varyLogAppended_ = varyLogAppended_ || appended.ok();
    return appended;
  }

  // Appending nothing, synced, forces what the run appended to the disk.
  void SyncVaryLog() {
    if (!varyLogAppended_) return;
    if (const Status synced = files::AppendFile(kVaryLogName, "", true); !synced) {
      Message(synced.message());
    }
  }

  ClockReading Now() override { return ui_.console.clock().Now(); }

  // After the run: a source digit or h shows that screen; any other key ends.
  void EndOfRunPrompt() {
    for (;;) {
      ui_.ClearToEndOfLine(kProgressRow, 55);
      ui_.PrintPromptAt(kProgressRow, 55, " Press any key...   ");
      const Answer answer = ui_.ReadAnswer(false);
      if (screens_.count() == 0) return;
      if (answer.value >= 1 && answer.value <= common_.inversion.SourceCount) {
        Refresh(answer.value + 1);
      } else if (answer.text == "h") {
        Refresh(kHelpScreen);
      } else {
        return;
      }
    }
  }

 private:
  double Seconds() const { return ui_.console.clock().Now().secondsSinceMidnight; }

  // Rows 1 to 21 of text n; a source's screen also carries its number.
  void Show(int n) {
    if (n < 1 || n > screens_.count()) return;
    for (int row = 1; row <= kShownRows; ++row) ui_.PrintAt(row, 1, screens_.Row(n, row));
    if (n > kHelpScreen) ui_.PrintAt(1, 7, " " + FnStr(n - 1));
    shown_ = displayed_ = n;
  }

  void Refresh(int n) {
    if (n != displayed_) Show(n);
  }

  // Drawn when the run moves to another seismogram or ends an iteration
  // (seismogram 0), so that a poll stays cheap: between those it reads
  // neither the clock nor the screen.
  void ShowProgress(int seismogram) {
    if (seismogram == progressSeismogram_) return;
    const long elapsed = static_cast<long>(std::floor(Seconds() - iterationStart_));
    const std::string time = "Time = " + FnStr(static_cast<double>(elapsed)) + "/" +
                             FnStr(static_cast<double>(previousDuration_)) + "s        ";
    ui_.PrintAt(kProgressRow, 1, time.substr(0, 20));
    progressSeismogram_ = seismogram;
    if (seismogram == 0) return;
    const Seismogram& s = common_.seis(seismogram);
    ui_.PrintAt(kProgressRow, 56,
                "Station " + FnStationLabel(s) + " Phase " + FnTypeName(Code(s.StationTypeCode)));
  }

  Ui& ui_;
  ChainCommon& common_;
  const int iterationCount_;
  IterationScreens screens_;
  int shown_ = 2;       // the text chosen to be shown
  int displayed_ = -1;  // the text on the screen, 0 for none
  double iterationStart_ = 0;
  long previousDuration_ = 0;
  int progressSeismogram_ = -1;
  bool varyLogAppended_ = false;
};

}  // namespace

ChainProgram RunKrvIt(Console& console, ChainCommon& common, const InversionRoutines& routines) {
  Ui ui(console, common.config);
  if (!common.protocol.LauncherRan) ui.RequireLauncher();
  ui.ClearScreen();
  std::string answer;
  const int exitKey = ui.InputChoice(1, 1, "Number of iterations (1 to 8)", answer,
                                     DigitString(0, 8), {false, true, true});
  if (exitKey == key::kEsc || answer.empty() || answer == "0") return ChainProgram::KrvMen1;
  const int iterationCount = answer[0] - '0';

  IterationDisplay display(ui, common, iterationCount);
  InversionModel model = ModelOf(common);
  (void)RunInversion(model, common.protocol, iterationCount, routines, display);
  display.SyncVaryLog();
  display.EndOfRunPrompt();
  return ChainProgram::KrvMen1;
}

}  // namespace krv
