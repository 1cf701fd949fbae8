/*
 * Asks for the input files, settles the event they belong to, and fills the shared state with
 * their traces. SelectInputFiles clears the old set, lets ChooseFile name up to two files, and
 * hands them to InputSetReader. The reader loads the texts, finds or asks for the event, and only
 * then reads the traces, because the event is part of the reading context. Samples and responses
 * go to state.Store, the trace descriptions to state.Traces, and the list order is computed at the
 * end over all files together.
 */
#include "interpolation/krvint_input.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "interpolation/trace_reading.h"
#include "mainmenu/line_input.h"
#include "platform/files.h"
#include "shared/tokens.h"

namespace krv {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Text on the screen a line at a time, scrolling at the bottom; a long text
// goes on over the next lines, broken at a blank.
void Say(Ui& ui, std::string_view text, int role = 1) {
  constexpr std::size_t kWidth = 79;
  ui.SetTextColour(role);
  // The body runs once even for an empty text, which is how a blank line is printed.
  do {
    std::size_t cut = text.size();
    if (cut > kWidth) {
      // The search includes position 79, so a blank just after a full line still allows all 79
      // characters. If the last blank of a 100-character text within reach is at 72, 72 characters
      // are printed, the blank is dropped and 27 go on the next line. Without a usable blank the
      // text is cut at 79.
      cut = text.rfind(' ', kWidth);
      if (cut == std::string_view::npos || cut == 0) cut = kWidth;
    }
    ui.console.screen().Put(text.substr(0, cut));
    ui.console.screen().NewLine();
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  } while (!text.empty());
  ui.SetTextColour(1);
}

// Scrolls the text off the prompt line, so that a question there covers
// none of it.
void ClearOfPromptLine(Ui& ui) {
  Screen& screen = ui.console.screen();
  // A half-written line is ended first; a new line on the bottom row then scrolls the text up by
  // one.
  if (screen.CursorCol() > 1) screen.NewLine();
  if (screen.CursorRow() >= ui.config.TextRows) screen.NewLine();
}

struct InputFileKind {
  const char* network;
  const char* extension;
  TraceFileKind kind;
  bool upperDefault;  // the default name is shown in capitals
};
constexpr InputFileKind kDig{"WWSSN", "DIG", TraceFileKind::Dig, true};
constexpr InputFileKind kDsn{"GDSN", "DSN", TraceFileKind::Dsn, false};

// The input file of a kind, or nothing when the user has none. A name that
// is not found asks the question again.
std::optional<std::string> ChooseFile(Ui& ui, const InputFileKind& k, const std::string& prefix) {
  // The yes/no question is inside the loop, so a user whose file cannot be found can still answer
  // no and get out.
  for (;;) {
    const std::string has = AskLine(
        ui, 0, 1,
        std::string("Do you have a ") + k.network + " (." + k.extension + ") input file (y/n) ");
    if (!FnIsYes(has)) return std::nullopt;
    Say(ui, std::string(" Default ") + k.network + " input file is " +
                (k.upperDefault ? Upper(prefix) : prefix) + "." + k.extension);
    std::string name = AskLine(
        ui, 0, 1,
        std::string(" Enter file name prefix (.") + k.extension + " assumed) (CR for default) ");
    // The prefix is used as it stands; the capitals of the default shown above are for display
    // only.
    if (name.empty()) name = prefix;
    name = FnAddExt(name, k.extension);
    std::string resolved;
    if (ui.ResolveFileNameFrom(name, resolved, -1) == 0) return resolved;
  }
}

std::vector<std::string> ReadFileLines(Ui& ui, const std::string& name, bool& ok) {
  std::vector<std::string> lines;
  const Status read = files::ReadLines(name, lines);
  ok = read.ok();
  if (!ok) ui.AskOnPromptLine(read.message(), "");
  return lines;
}

double AskValue(Ui& ui, std::string_view prompt) {
  ui.PrintPromptAt(0, 1, prompt);
  const double value = ui.ReadNumberLine();
  ui.console.screen().NewLine();
  return value;
}

class InputSetReader {
 public:
  InputSetReader(Ui& ui, KrvIntState& state) : ui_(ui), state_(state) {}

  void Read(const std::vector<std::pair<std::string, TraceFileKind>>& files) {
    std::vector<std::vector<std::string>> texts;
    for (const auto& [name, kind] : files) {
      bool ok = false;
      // An entry is added even when reading fails, because texts[k] must go on belonging to
      // files[k] in the loops below.
      texts.push_back(ReadFileLines(ui_, name, ok));
    }
    // The first file with an event line gives the event.
    for (std::size_t k = 0; k < files.size() && !state_.EventKnown; ++k) {
      // Files are tried in the order chosen, so when both have an event line the one of the .DIG
      // file is used and the other is not compared with it.
      const auto event = ReadEventLine(texts[k], files[k].first, Reporter());
      if (event) {
        state_.Event = *event;
        state_.EventKnown = true;
      }
    }
    if (!state_.EventKnown && !files.empty()) {
      AskHypocentre(ui_, state_.Event);
      state_.EventKnown = true;
      ui_.SetScreenMode(0);
    }
    for (std::size_t k = 0; k < files.size() && !ended_; ++k) {
      ReadOne(texts[k], files[k].first, files[k].second);
    }
    // Positions in Order refer to the combined list, so the order is made after the last file.
    // With no traces it stays empty.
    if (state_.Traces.size() > 0) state_.Order = OrderSeismograms(state_.Traces);
    // The pause lets the user read the messages before the menu clears the screen.
    if (faults_ > 0) {
      ClearOfPromptLine(ui_);
      ui_.AskOnPromptLine(std::to_string(faults_) + (faults_ == 1 ? " message" : " messages") +
                              " about the input above",
                          "");
    }
  }

 private:
  std::function<void(std::string_view)> Reporter() {
    return [this](std::string_view message) {
      ++faults_;
      Say(ui_, message, 5);
    };
  }

  void ReadOne(const std::vector<std::string>& lines, const std::string& name, TraceFileKind kind) {
    TraceReadingContext c;
    c.Stations = &state_.Stations;
    c.Table = &state_.Table;
    c.Event = state_.Event;
    // The count is carried over from the files already read, so that the limit of kMaxInputTraces
    // holds for the whole set and not for each file.
    c.TracesBefore = state_.Traces.size();
    c.Loader = [](std::string_view file, std::string& resolved, std::vector<std::string>& out) {
      resolved = std::string(file);
      return files::ReadLines(file, out);
    };
    c.Stop = [this] { return ui_.FnGetKey(false).quit; };
    c.Progress = [this](std::string_view line) { Say(ui_, line); };
    c.Fault = Reporter();
    TraceFileReading reading = ReadTraceFile(lines, name, kind, c);
    for (InputTrace& t : reading.Traces) {
      // A failed store ends the whole input, not just this trace: Store has set ended_, which
      // stops the loop over the files.
      if (!Store(t)) return;
    }
    // The traces read up to the limit have been stored by now and are kept; only the remaining
    // files are left out.
    if (reading.Full) {
      ClearOfPromptLine(ui_);
      ui_.AskOnPromptLine("Maximum of " + std::to_string(kMaxInputTraces) + " seismograms reached",
                          "");
      ended_ = true;
    }
  }

  bool Store(InputTrace& t) {
    Status s = state_.Store.StoreTrace(t, t.Info);
    if (s) s = state_.Store.AppendResponse(t.Response, t.Info);
    if (!s) {
      ui_.AskOnPromptLine(s.message(), "");
      ended_ = true;
      return false;
    }
    // The description joins the list only after samples and response are both stored, so no entry
    // in Traces lacks its data. It is copied after the two calls because both are given t.Info.
    state_.Traces.Resize(state_.Traces.size() + 1);
    state_.Traces(state_.Traces.size()) = t.Info;
    return true;
  }

  Ui& ui_;
  KrvIntState& state_;
  int faults_ = 0;
  bool ended_ = false;
};

}  // namespace

void AskHypocentre(Ui& ui, EventLine& event) {
  for (;;) {
    ui.SetScreenMode(0);
    Say(ui, " Enter hypocentral data ");
    Say(ui, "");
    event.Date = AskLine(ui, 0, 1, " Date of event (YYMMDD) ");
    event.Hour = static_cast<float>(AskValue(ui, " Hour "));
    event.Minute = static_cast<float>(AskValue(ui, " Minute "));
    event.Second = static_cast<float>(AskValue(ui, " Second "));
    event.Latitude = static_cast<float>(AskValue(ui, " Latitude (+North) "));
    event.Longitude = static_cast<float>(AskValue(ui, " Longitude (+East) "));
    event.Depth = static_cast<float>(AskValue(ui, " Depth (km) "));
    std::string line;
    // Formatting serves as the check on the entries: BeginOutput later writes the event with the
    // same function. If they do not fit, all the questions are asked again.
    const Status fits = FormatEventLine(event, line);
    if (fits) return;
    ui.AskOnPromptLine(fits.message() + "; type the hypocentre again", "");
  }
}

void SelectInputFiles(Ui& ui, KrvIntState& state) {
  ui.SetScreenMode(0);
  // The old set is cleared before the first question, so answering no to both leaves an empty list
  // rather than the previous traces.
  state.Traces = {};
  state.Order = {};
  state.Counter = 0;
  state.EventKnown = false;
  state.Store.Begin(ui.config.TempDir);

  std::vector<std::pair<std::string, TraceFileKind>> chosen;
  if (const auto dig = ChooseFile(ui, kDig, state.InputPrefix)) {
    // The prefix follows the chosen file and becomes the default for the next question: after
    // ev12.dig, the .DSN default is ev12.
    state.InputPrefix = FnStripExt(*dig);
    chosen.emplace_back(*dig, kDig.kind);
  }
  if (const auto dsn = ChooseFile(ui, kDsn, state.InputPrefix)) {
    // A .DSN file sets the prefix only when there is no .DIG file, whose name otherwise takes
    // precedence.
    if (chosen.empty()) state.InputPrefix = FnStripExt(*dsn);
    chosen.emplace_back(*dsn, kDsn.kind);
  }
  InputSetReader(ui, state).Read(chosen);
}

}  // namespace krv
