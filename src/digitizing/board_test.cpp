/*
 * Brings a tablet from a closed port to proven position data. TestBoard shows the profile's
 * message, has OpenPort settle on a port, sends the three command texts and compares the answer.
 * ReportAnswer explains a mismatch and decides whether to go on, and PositionTest then prints
 * points until the user ends it. The profile is shared and may come back with another port number.
 */
#include "digitizing/board_test.h"

#include <cctype>
#include <cstdio>

#include "digitizing/command_text.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr int kAnswerMs = 2000;

// A line of text in the scrolling area, over more rows when it is long.
void Say(Ui& ui, std::string_view text = {}) {
  for (const std::string& row : BreakIntoRows(text, ui.config.TextCols)) {
    ui.PrintAt(0, 1, row);
    ui.console.screen().NewLine();
  }
}

bool NameHoldsSummagraphics(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("SUMMAGRAPHICS") != std::string::npos;
}

std::string ComName(int port) { return "COM" + std::to_string(port); }

// The port opened, or false after Esc.
bool OpenPort(Ui& ui, BoardProfile& profile, BoardLink& link) {
  // A port number of 0 skips the attempt and goes straight to the question. After a refused
  // opening its reason is shown first, then the typed digit goes into the profile and the loop
  // tries again.
  for (;;) {
    link.Close();
    const int port = ProfilePort(profile);
    if (port != 0) {
      Say(ui, "testing " + ComName(port) + "...");
      const Status opened = link.OpenBoardPort(profile);
      if (opened) return true;
      Say(ui, opened.message());
    }
    std::string answer;
    const int exitKey = ui.InputChoice(
        ui.console.screen().CursorRow(), 1,
        "Serial port " + ComName(port) + " not available. Enter new COM port (1-4, Esc to ABORT)",
        answer, "1234", {.stayAtEnd = false});
    ui.console.screen().NewLine();
    if (exitKey == key::kEsc) return false;
    profile.Port = answer;
  }
}

// False when the user does not ignore a failed test.
bool ReportAnswer(Ui& ui, const BoardProfile& profile, const std::string& response) {
  Say(ui);
  if (NameHoldsSummagraphics(profile.Name)) {
    // The first byte of the response is the status. An empty response counts as 0, which lists all
    // four tests as failed.
    const auto status = static_cast<unsigned char>(response.empty() ? '\0' : response[0]);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", status);
    Say(ui, std::string("Digitizer board failed the self test (Returned byte = &H") + hex + ")");
    Say(ui);
    Say(ui, "The tests that failed are:");
    Say(ui, "(valid only for Summagraphics MM Series digitizing tablets)");
    Say(ui);
    for (const std::string& failed : SummagraphicsFailures(status)) {
      Say(ui, failed);
    }
    Say(ui);
    ui.PrintAt(0, 1, "Press I to Ignore test results, or any other key to try again...");
    const int key = ui.console.WaitKey();
    ui.console.screen().NewLine();
    return key == 'i' || key == 'I';
  }
  // For other makes the bytes have no known meaning, so they are only shown in command notation.
  // The result is true, and a mismatch does not stop the test.
  if (!profile.SelfTest.empty())
    Say(ui, "Digitizer board response to self test not same as answer expected.");
  Say(ui, "In the following response from board, \\xxx=unprintable ASCII xxx character");
  Say(ui, "(where \\.=CR, \\\\=\\, and \\32 =leading or trailing space):");
  Say(ui, ToCommandNotation(response));
  return true;
}

// Prints every record with a coordinate until the end button or Esc; true
// when one came.
bool PositionTest(Ui& ui, const BoardProfile& profile, BoardLink& link) {
  ui.UseColourKeys();
  const int button = profile.EndButton;
  // The blank takes the place of the sign: 4 prints as "Button 4", -1 as "Button-1".
  Say(ui, "**** Always use Button" + std::string(button < 0 ? "" : " ") + std::to_string(button) +
              " or press ESC to end input ****");
  ui.UseColourNormal();
  Say(ui, "Test digitizer board position data using other buttons:");
  Say(ui, "        X         Y");
  bool any = false;
  for (;;) {
    BoardPoint p;
    // The end button is checked before the coordinates, so the record that carries it is neither
    // printed nor counted as position data.
    if (link.ReadBoardPoint(p) == BoardLink::Read::kEsc || p.Button == profile.EndButton) break;
    // A point with both coordinates 0 does not count as data. RecordDecoder produces the same
    // values for fields that hold no number.
    if (p.X == 0 && p.Y == 0) continue;
    any = true;
    ui.UseColourValue();
    Say(ui, FormatTemplate("#########.# #########.#", {p.X, p.Y}).text);
    ui.UseColourNormal();
  }
  if (!link.Fault().empty()) Say(ui, link.Fault());
  return any;
}

}  // namespace

std::vector<std::string> SummagraphicsFailures(unsigned char status) {
  static constexpr const char* kTests[] = {
      "analog circuitry", "cursor connection &/or coil operation",
      "digital circuitry & ROM validity", "cursor detection (put cursor on board)"};
  std::vector<std::string> failed;
  for (int bit = 0; bit < 4; ++bit) {
    // A clear bit means a failed test, and bits above the fourth are ignored. &H4F, the letter O,
    // has the low four bits set and lists nothing; &H4B has bit 2 clear and lists the digital
    // circuitry.
    if ((status & (1u << bit)) == 0) failed.push_back(kTests[bit]);
  }
  return failed;
}

bool TestBoard(Ui& ui, BoardProfile& profile, BoardLink& link) {
  if (!profile.Message.empty()) {
    Say(ui, DecodeEscapes(profile.Message));
    ui.PressAnyKeyAt(ui.console.screen().CursorRow(), 1);
    ui.console.screen().NewLine();
  }
  for (;;) {
    if (!OpenPort(ui, profile, link)) return false;
    for (const std::string* command : {&profile.Reset, &profile.Initialise, &profile.SelfTest}) {
      // A command that cannot be sent is reported, but the remaining ones are still sent; the
      // checks below decide the outcome.
      if (Status s = link.SendBoardCommand(*command); !s) Say(ui, s.message());
    }
    const std::string answer = DecodeEscapes(profile.Answer);
    // With neither a self-test command nor an answer in the profile there is nothing to compare,
    // and the position test alone decides.
    if (profile.SelfTest.empty() && profile.Answer.empty()) break;
    const std::string response = link.CollectResponse(answer, kAnswerMs);
    // Silence is a failure of its own only when a self-test was asked for. Without one, an empty
    // response goes on to the comparison with the expected answer.
    if (!profile.SelfTest.empty() && response.empty()) {
      ui.AskOnPromptLine(
          "Board did not respond to self test command using " + ComName(ProfilePort(profile)), "");
      link.Close();
      return false;
    }
    // ReportAnswer runs only on a mismatch; true from it leads on to the position test.
    if (response == answer || ReportAnswer(ui, profile, response)) break;
    link.Close();
    return false;
  }
  if (!PositionTest(ui, profile, link)) {
    ui.AskOnPromptLine("No position data received from board", "");
    link.Close();
    return false;
  }
  return true;
}

}  // namespace krv
