// File names, pick lists, drives and file-error recovery.
//
// Nothing here traps a failed operation after the fact: a name is completed,
// its drive and its existence are tested before use, and a failure is put to
// the user as Retry, Filename change or Abort.
#include <algorithm>
#include <cctype>

#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/filenames.h"
#include "shared/tokens.h"
#include "shared/ui.h"

namespace krv {
namespace {

// The horizontal runs are CD and the sides B3, so the pick list has double lines across and single
// ones down, unlike the all-double frame of DrawScreenFrame.
constexpr char kBoxTopLeft = '\xD5', kBoxTopRight = '\xB8', kBoxBottomLeft = '\xD4',
               kBoxBottomRight = '\xBE', kBoxHorizontal = '\xCD', kBoxVertical = '\xB3';
// Both borders included: the literal 28 in the box drawing and in the entries is this width less
// 2, so the two must change together.
constexpr int kBoxWidth = 30;

// `retry` decides whether FileErrorPrompt offers the R key for this error.
struct ErrorKind {
  const char* text;
  bool retry;
};

// A bad path or drive offers no retry, so only a new name can help there. Codes not listed come
// out as "Unknown" and may be retried.
ErrorKind KindOf(int error) {
  switch (error) {
    case files::kFileNotFound: return {"File not found", true};
    case files::kPathNotFound: return {"Path not found", false};
    case files::kAccessDenied: return {"Access denied", true};
    case files::kInvalidDrive: return {"Invalid drive", false};
    case files::kDriveNotReady: return {"Drive not ready", true};
    default: return {"Unknown", true};
  }
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The result has exactly `width` characters, so that a short entry wipes a longer one shown on the
// same row before.
std::string Fit(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The part of a found name before its last component.
std::string FolderOf(std::string_view name) {
  // The separator stays with the folder: "C:\DATA\A.DAT" gives "C:\DATA\" and "C:A.DAT" gives
  // "C:".
  const auto slash = name.find_last_of("\\/:");
  return slash == std::string_view::npos ? std::string{} : std::string(name.substr(0, slash + 1));
}

}  // namespace

// Accepts drive C: alone, which is also what a name without a drive gets. `drive` is set even when
// the result is false, and `fileName` may come back changed by the prompt.
bool Ui::CheckDriveReady(std::string& drive, std::string& fileName, int promptMode) {
  for (;;) {
    // SplitFileName rewrites its argument, so it works on a copy and the caller keeps the name as
    // typed.
    std::string copy = fileName;
    const FileNameParts parts = SplitFileName(copy);
    drive = parts.drive.empty() ? CurrentDrive() : parts.drive;
    if (drive == "C:") return true;
    if (promptMode >= 1) return false;
    // This error has no retry: with promptMode -1 the answer is F or A, and F tests the new name
    // in the next pass. With 0 there are no keys, so the answer is A.
    if (FileErrorPrompt(files::kInvalidDrive, fileName, promptMode) == 'A') return false;
  }
}

// Returns 0 with the first match in `found`, or the error code. From promptMode 1 up it asks
// nothing; below that it repeats until a match turns up or the user gives up. `pattern` may then
// hold another name than the one passed in.
int Ui::FindFile(std::string& pattern, std::string& found, int promptMode) {
  for (;;) {
    std::string drive;
    int error = files::kDriveNotReady;
    if (CheckDriveReady(drive, pattern, promptMode)) {
      std::vector<std::string> matches;
      error = files::FindMatches(pattern, matches) & 15;
      if (error == 0) {
        found = matches.front();
        return 0;
      }
    }
    if (promptMode >= 1) return error;
    const char answer = FileErrorPrompt(error, pattern, promptMode);
    // R searches again with the same pattern; after F the prompt has already put the new name into
    // it.
    if (answer != 'R' && answer != 'F') return error;
  }
}

// The question and its permitted keys are built side by side and must stay in step. "File not
// found" with renameFlag -1 ends in "Retry/Filename change/Abort" with the keys RFA; with flag 0
// the keys are RA.
char Ui::FileErrorPrompt(int error, std::string& fileName, int renameFlag) {
  const ErrorKind kind = KindOf(error);
  std::string message = std::string(kind.text) + " error with " + Upper(fileName) + ". ";
  std::string keys;
  if (kind.retry) {
    message += "Retry/";
    keys += 'R';
  }
  if (renameFlag == -1) {
    message += "Filename change/";
    keys += 'F';
  }
  char answer = 'A';
  // Without retry or rename there is nothing to choose, so the message is shown alone and the
  // preset A is returned.
  if (keys.empty()) {
    AskOnPromptLine(message, "");
  } else {
    message += "Abort";
    keys += 'A';
    answer = AskOnPromptLine(message, keys)[0];
  }
  if (answer == 'F') AskNewFileName(fileName);
  return answer;
}

void Ui::AskNewFileName(std::string& fileName) {
  std::string typed = AskOnPromptLine("Enter new filename", "", true);
  // Empty input keeps the old name, which the calling loop then tests again.
  if (typed.empty()) return;
  // A name typed without an extension turns into a pattern: "event" becomes "EVENT.*".
  BuildFileName(typed, "");
  fileName = typed;
}

namespace {

// The frame of the pick list over rows 1 to `bottom`, its title at the top
// and its keys at the foot.
void DrawPickBox(Ui& ui, int bottom, std::string_view title, bool more) {
  ui.SetTextColour(6);
  ui.PrintAt(1, 1, kBoxTopLeft + std::string(28, kBoxHorizontal) + kBoxTopRight);
  for (int row = 2; row < bottom; ++row) {
    ui.PrintAt(row, 1, kBoxVertical + std::string(28, ' ') + kBoxVertical);
  }
  ui.PrintAt(bottom, 1, kBoxBottomLeft + std::string(28, kBoxHorizontal) + kBoxBottomRight);
  std::string heading(title);
  // A long title keeps its end: two points and the last 26 characters make up the 28 between the
  // borders.
  if (heading.size() > 28) heading = ".." + heading.substr(heading.size() - 26);
  ui.PrintAt(1, RoundHalfEven((kBoxWidth - static_cast<double>(heading.size())) / 2), heading);
  const std::string footer = more ? "<Esc=QUIT;Pgdn=MORE" : "<Esc=QUIT";
  ui.PrintAt(bottom, RoundHalfEven((kBoxWidth - static_cast<double>(footer.size())) / 2),
             footer + ">");
  ui.SetTextColour(1);
}

// The highlighted entry of a list of n and the first one in view: moved by
// the cursor keys, or to the first entry that starts with what has been
// typed since the last other key.
struct PickCursor {
  int n = 0;
  int shown = 0;
  // Entry numbers count from 1. After Move on a list that isn't empty, `current` lies between
  // `first` and first + shown - 1.
  int first = 1;
  int current = 1;
  std::string prefix;

  // The keys may step past either end of the list; the clamps at the bottom bring both numbers
  // back into range.
  void Move(int k, const Vector1<std::string>& list) {
    bool typed = false;
    switch (k) {
      case key::kUp: --current; break;
      case key::kDown: ++current; break;
      case key::kHome: current = 1; break;
      case key::kEnd: current = n; break;
      case key::kPgUp:
        // Highlight and view move together, so the highlight keeps its row unless a clamp steps
        // in.
        current -= shown;
        first -= shown;
        break;
      case key::kPgDn:
        current += shown;
        first += shown;
        break;
      default:
        if (k > 31 && k < 256) {
          typed = true;
          prefix += static_cast<char>(std::toupper(k));
          // With ALPHA, BETA and BRAVO, typing B goes to entry 2 and R then to 3. A further X
          // matches nothing: the highlight stays and the next letter starts a new prefix.
          int match = 0;
          for (int i = 1; i <= n && match == 0; ++i) {
            if (Upper(list(i)).starts_with(prefix)) match = i;
          }
          if (match > 0) {
            current = match;
          } else {
            prefix.clear();
          }
        }
    }
    if (!typed) prefix.clear();
    // The inner max keeps the upper bound at 1 for an empty list, since std::clamp needs bounds in
    // order.
    current = std::clamp(current, 1, std::max(n, 1));
    first = std::clamp(first, 1, std::max(n - shown + 1, 1));
    // Runs after the clamps so that the view follows the highlight: End with n = 50 and shown = 22
    // sets current to 50 and first to 29.
    if (current < first) first = current;
    if (current > first + shown - 1) first = current - shown + 1;
  }
};

}  // namespace

// Returns the number of the chosen entry, or 0 after Esc. Sorting reorders the caller's own list,
// so the number counts in the sorted order.
int Ui::PickFromList(Vector1<std::string>& list, std::string_view title, bool sort) {
  Screen& screen = console.screen();
  const int n = list.size();
  const int rows = config.TextRows;
  // On 25 rows, 22 entries fit whole in a box down to row 24. From 23 entries on, 22 are in view
  // and the box still ends at row 24, leaving the last row free.
  const int shown = n < rows - 2 ? n : rows - 3;
  const int bottom = n < rows - 2 ? n + 2 : rows - 1;
  const int cursorRow = screen.CursorRow(), cursorCol = screen.CursorCol();

  std::vector<std::string> saved;
  // Must come before the box is drawn, as this text is what the end of the method puts back.
  for (int row = 1; row <= bottom; ++row) saved.push_back(ReadRow(row).substr(0, kBoxWidth));
  DrawPickBox(*this, bottom, title, n > shown);
  if (sort) {
    PrintAt(2, 2, " Sorting...");
    SortStrings(n, list, [this] {
      const auto k = console.PollKey();
      return k && *k == key::kEsc;
    });
    // Entries would cover the message, but an empty list has none to draw.
    PrintAt(2, 2, std::string(28, ' '));
  }

  PickCursor at;
  at.n = n;
  at.shown = shown;
  auto showEntry = [&](int entry, int role) {
    // Entries outside the view are skipped; the others start at row 2, so with first = 5 entry 7
    // goes on row 4.
    if (entry < at.first || entry > at.first + shown - 1) return;
    SetTextColour(role);
    PrintAt(2 + entry - at.first, 2, Fit(list(entry), 28));
    SetTextColour(1);
  };
  auto showPage = [&] {
    for (int k = 0; k < shown; ++k) showEntry(at.first + k, 1);
  };
  showPage();

  int chosen = 0;
  for (;;) {
    if (n > 0) showEntry(at.current, 5);
    const int k = console.WaitKey();
    // Enter chooses nothing in an empty list, which leaves Esc as the way out.
    if (k == key::kEnter && n > 0) {
      chosen = at.current;
      break;
    }
    if (k == key::kEsc) break;
    const int previous = at.current;
    const int previousFirst = at.first;
    at.Move(k, list);
    // A moved view needs all its rows redrawn; otherwise it is enough to put the old entry back in
    // role 1, as the loop highlights the new one.
    if (at.first != previousFirst) {
      showPage();
    } else if (previous != at.current) {
      showEntry(previous, 1);
    }
  }

  for (int row = 1; row <= bottom; ++row) PrintAt(row, 1, saved[static_cast<std::size_t>(row - 1)]);
  screen.Locate(cursorRow, cursorCol);
  return chosen;
}

// Returns 0 when `fileName` names one file, the code of a failed search, -2 for a matching pattern
// in mode 2, and otherwise 2 when a pattern was not resolved. Mode -1 shows the list at once;
// other modes except 2 ask first.
int Ui::ResolveFileName(std::string& fileName, int mode) {
  std::string found;
  const int error = FindFile(fileName, found, mode);
  if (error != 0) return error;
  // Tested after the search, because a new name typed there may itself hold wildcards.
  if (!HasWildcards(fileName)) return 0;
  if (mode == 2) return -2;
  bool showList = mode == -1;
  if (!showList) {
    showList = AskOnPromptLine("* or ? not allowed here. Show list of " + fileName + " files",
                               "YN") == "Y";
  }
  if (!showList) return 2;
  std::vector<std::string> matches;
  files::FindMatches(fileName, matches);
  Vector1<std::string> entries(static_cast<int>(matches.size()));
  for (int i = 1; i <= entries.size(); ++i) {
    const std::string& match = matches[static_cast<std::size_t>(i - 1)];
    // The list shows names without their folder, which is added back from `found` once one is
    // chosen.
    entries(i) = match.substr(FolderOf(match).size());
  }
  const int chosen = PickFromList(entries, fileName, true);
  // Only mode -1 takes over the choice; in the other modes the list is just for looking and the
  // result stays 2.
  if (mode == -1 && chosen > 0) {
    fileName = FolderOf(found) + entries(chosen);
    return 0;
  }
  return 2;
}

int Ui::ResolveFileNameFrom(std::string_view pattern, std::string& fileName, int mode) {
  fileName = std::string(pattern);
  return ResolveFileName(fileName, mode);
}

// Opens nothing itself: true means that the completed name was found and holds no wildcards.
bool Ui::OpenFileChecked(std::string& fileName, int mode) {
  BuildFileName(fileName, "");
  return ResolveFileName(fileName, mode) == 0;
}

// Searches in mode 2, so no error prompt appears. A pattern that matches files is refused
// outright, a failed search refuses nothing, and for a file that exists any answer but Y refuses.
bool Ui::OverwriteRefused(std::string_view fileName) {
  std::string copy;
  const int result = ResolveFileNameFrom(fileName, copy, 2);
  if (result == -2) return true;
  if (result != 0) return false;
  return AskOnPromptLine("Overwrite existing file " + std::string(fileName), "YN") != "Y";
}

}  // namespace krv
