// The terminal: the model in UTF-8 text and 16 colours through ncursesw,
// graphics as Braille dots under the text, keys in raw mode.
//
// The terminal is put back as it was on every way out: Close, the destructor,
// exit(), and the signals that end a process (a handler restores the saved
// line settings and the screen, then lets the signal take its course).
#define NCURSES_WIDECHAR 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/frontends.h"

namespace krv {
namespace {

// What a signal handler needs to give the terminal back. A handler can reach
// nothing but static storage, so this one record of the process lives here.
struct Rescue {
  volatile sig_atomic_t active = 0;
  termios saved{};
  char reset[256] = {};
  std::size_t resetLength = 0;
};
Rescue rescue;

constexpr std::array kFatalSignals{SIGTERM, SIGHUP,  SIGINT, SIGQUIT,
                                   SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
std::array<struct sigaction, kFatalSignals.size()> previousActions;

void RestoreTerminal() {
  if (!rescue.active) return;
  rescue.active = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &rescue.saved);
  std::size_t done = 0;
  while (done < rescue.resetLength) {
    const ssize_t n = write(STDOUT_FILENO, rescue.reset + done, rescue.resetLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

void OnFatalSignal(int sig) {
  RestoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered with the default action when the handler returns
}

void AppendCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  const std::size_t n = std::strlen(cap);
  if (rescue.resetLength + n >= sizeof rescue.reset) return;
  std::memcpy(rescue.reset + rescue.resetLength, cap, n);
  rescue.resetLength += n;
}

// DOS colour numbers to curses colours: blue and red, cyan and brown swap.
constexpr std::array<short, 8> kCursesColour{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool BlankCharacter(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }
// A cell through which a picture shows.
bool LabelBlank(const Cell& cell) { return BlankCharacter(cell.ch) && cell.bg == 0; }

// A row that holds nothing to read: blanks on one background, perhaps the
// sides of a frame (│ ║), and no pixels.
bool RowIsBlank(const Screen& screen, int row) {
  const std::uint8_t bg = screen.At(row, 1).bg;
  for (int c = 1; c <= screen.Cols(); ++c) {
    const Cell& cell = screen.At(row, c);
    const bool side = cell.ch == 179 || cell.ch == 186;
    if (!(BlankCharacter(cell.ch) || side) || cell.bg != bg) return false;
  }
  if (screen.Mode() == DisplayMode::Text) return true;
  const int h = screen.CellHeight();
  for (int y = (row - 1) * h; y < row * h; ++y) {
    for (int x = 0; x < screen.PixelWidth(); ++x) {
      if (screen.Pixel(x, y) != 0) return false;
    }
  }
  return true;
}

// The keypad in application mode (as curses sets it) sends ESC O and a
// letter; these are the keys of a PC keypad with NumLock off.
constexpr int kKeypadBase = KEY_MAX + 1;
struct KeypadKey {
  char letter;
  int key;
};
constexpr std::array<KeypadKey, 16> kKeypad{{{'p', key::kIns},
                                             {'q', key::kEnd},
                                             {'r', key::kDown},
                                             {'s', key::kPgDn},
                                             {'t', key::kLeft},
                                             {'u', 0},
                                             {'v', key::kRight},
                                             {'w', key::kHome},
                                             {'x', key::kUp},
                                             {'y', key::kPgUp},
                                             {'n', key::kDel},
                                             {'k', '+'},
                                             {'m', '-'},
                                             {'j', '*'},
                                             {'o', '/'},
                                             {'M', key::kEnter}}};

void DefineKeypad() {
  for (std::size_t i = 0; i < kKeypad.size(); ++i) {
    const char sequence[] = {'\033', 'O', kKeypad[i].letter, 0};
    define_key(sequence, kKeypadBase + static_cast<int>(i));
  }
}

int KeyFromCurses(int status, wint_t code) {
  if (status == KEY_CODE_YES) {
    const int pad = static_cast<int>(code) - kKeypadBase;
    if (pad >= 0 && pad < static_cast<int>(kKeypad.size())) {
      return kKeypad[static_cast<std::size_t>(pad)].key;
    }
    if (code >= KEY_F(1) && code <= KEY_F(10)) return -(59 + static_cast<int>(code - KEY_F(1)));
    switch (code) {
      case KEY_UP: return key::kUp;
      case KEY_DOWN: return key::kDown;
      case KEY_LEFT: return key::kLeft;
      case KEY_RIGHT: return key::kRight;
      case KEY_HOME:
      case KEY_A1: return key::kHome;
      case KEY_END:
      case KEY_C1: return key::kEnd;
      case KEY_PPAGE:
      case KEY_A3: return key::kPgUp;
      case KEY_NPAGE:
      case KEY_C3: return key::kPgDn;
      case KEY_IC: return key::kIns;
      case KEY_DC: return key::kDel;
      case KEY_BTAB: return key::kShiftTab;
      case KEY_BACKSPACE: return key::kBackspace;
      case KEY_ENTER: return key::kEnter;
      default: return 0;
    }
  }
  if (code == '\r' || code == '\n') return key::kEnter;
  if (code == 127) return key::kBackspace;
  if (code < 32) return static_cast<int>(code);
  const int c = UnicodeToCp437(static_cast<char32_t>(code));
  return c > 0 ? c : 0;
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  explicit TerminalFrontEnd(SCREEN* term) : term_(term) { Configure(); }
  ~TerminalFrontEnd() override { Finish(); }

  void Present(const Screen& screen) override {
    shown_ = &screen;
    Draw();
  }

  std::optional<int> Poll() override {
    wtimeout(stdscr, 0);
    return ReadKey(0);
  }

  std::optional<int> Wait(int timeoutMs) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int left = -1;
      if (timeoutMs >= 0) {
        left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
        if (left < 0) return std::nullopt;
      }
      wtimeout(stdscr, left);
      bool timedOut = false;
      if (auto key = ReadKey(left, &timedOut)) return key;
      if (timedOut) return std::nullopt;
    }
  }

  void DiscardPending() override {
    flushinp();
    wtimeout(stdscr, 0);
    wint_t code;
    while (wget_wch(stdscr, &code) != ERR) {
    }
  }

  bool Lingers() const override { return true; }
  void Beep() override { beep(); }
  void Tone(int, int) override { beep(); }

  void Suspend() override {
    def_prog_mode();
    endwin();
    rescue.active = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &rescue.saved);
    // The line at the cursor ("Type EXIT ...") stays in view above the shell.
    if (shown_ != nullptr) {
      std::string line;
      const Screen& screen = *shown_;
      int last = screen.Cols();
      while (last > 0 && BlankCharacter(screen.At(screen.CursorRow(), last).ch)) --last;
      for (int c = 1; c <= last; ++c) {
        AppendUtf8(line, Cp437ToUnicode(screen.At(screen.CursorRow(), c).ch));
      }
      line += "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    }
  }

  void Resume() override {
    reset_prog_mode();
    rescue.active = 1;
    clearok(curscr, TRUE);
    Draw();
  }

  void Close(const Screen&) override { Finish(); }

 private:
  void Configure() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(25);
    DefineKeypad();
    curs_set(0);
    if (has_colors()) {
      start_color();
      brightColours_ = COLORS >= 16 && COLOR_PAIRS >= 128;
      const int fgCount = brightColours_ ? 16 : 8;
      for (int fg = 0; fg < fgCount; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
          const int pair = fg * 8 + bg;
          if (pair == 0 || pair >= COLOR_PAIRS) continue;
          init_pair(static_cast<short>(pair),
                    static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)),
                    kCursesColour[bg]);
        }
      }
      // Pair 0 is black on black, as colour 0 on background 0 is.
      assume_default_colors(COLOR_BLACK, COLOR_BLACK);
      colours_ = true;
    }
  }

  void Finish() {
    if (term_ == nullptr) return;
    endwin();
    RestoreTerminal();
    tcsetattr(STDIN_FILENO, TCSANOW, &rescue.saved);
    delscreen(term_);
    term_ = nullptr;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
      sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    }
  }

  std::optional<int> ReadKey(int /*timeoutMs*/, bool* timedOut = nullptr) {
    wint_t code = 0;
    const int status = wget_wch(stdscr, &code);
    if (status == ERR) {
      if (timedOut) *timedOut = true;
      return std::nullopt;
    }
    if (status == KEY_CODE_YES && code == KEY_RESIZE) {
      Draw();
      return std::nullopt;
    }
    if (status == OK && code == key::kEsc && RestOfUnknownSequence()) return std::nullopt;
    const int key = KeyFromCurses(status, code);
    if (key == 0) return std::nullopt;
    return key;
  }

  // Curses waits a moment after ESC for the rest of a known sequence; bytes
  // that follow at once belong to one it does not know, and are dropped whole
  // rather than typed as characters.
  bool RestOfUnknownSequence() {
    wtimeout(stdscr, 0);
    wint_t next = 0;
    const int status = wget_wch(stdscr, &next);
    if (status == ERR) return false;
    if (status != OK || (next != '[' && next != 'O')) {
      unget_wch(next);  // Alt and a key: Esc, then the key
      return false;
    }
    for (int i = 0; i < 16 && wget_wch(stdscr, &next) == OK; ++i) {
      if (next >= 0x40 && next <= 0x7E && !(i == 0 && next == '[')) break;
    }
    return true;
  }

  attr_t Attributes(int fg, int bg, short& pair) const {
    if (!colours_) {
      pair = 0;
      return (bg & 7) != 0 ? A_REVERSE : (fg >= 8 ? A_BOLD : A_NORMAL);
    }
    if (brightColours_) {
      pair = static_cast<short>((fg & 15) * 8 + (bg & 7));
      return A_NORMAL;
    }
    pair = static_cast<short>((fg & 7) * 8 + (bg & 7));
    return fg >= 8 ? A_BOLD : A_NORMAL;
  }

  void PutGlyph(int y, int x, char32_t glyph, int fg, int bg) {
    wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
    short pair = 0;
    const attr_t attr = Attributes(fg, bg, pair);
    cchar_t cc;
    setcchar(&cc, text, attr, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cc);
  }

  void Draw();
  void DrawText(const Screen& screen, const std::vector<int>& rows, int termCols);
  void PlaceCursor(const Screen& screen, int y, int x);
  void DrawGraphics(const Screen& screen, int areaRows, int areaCols, const std::vector<int>* rows);
  static std::vector<int> LabelRows(const Screen& screen, int areaRows);
  void DrawLabels(const Screen& screen, const std::vector<int>& rowAt, int areaCols, int termCols);

  SCREEN* term_;
  const Screen* shown_ = nullptr;
  bool colours_ = false;
  bool brightColours_ = false;
};

void TerminalFrontEnd::Draw() {
  if (shown_ == nullptr || term_ == nullptr) return;
  const Screen& screen = *shown_;
  int termRows = 0, termCols = 0;
  getmaxyx(stdscr, termRows, termCols);
  werase(stdscr);
  if (screen.Mode() == DisplayMode::Text) {
    DrawText(screen, TerminalRows(screen, termRows), termCols);
  } else {
    // The picture as large as the terminal allows, in about its proportions,
    // and at least as wide as the text.
    const int rows = screen.Rows();
    const int areaCols = std::max(std::min(termCols, Screen::kCols),
                                  std::min(termCols, termRows * Screen::kCols / rows));
    const int areaRows = std::clamp(areaCols * rows / Screen::kCols, 1, termRows);
    std::vector<int> rowAt = LabelRows(screen, areaRows);
    if (!rowAt.empty()) {
      DrawGraphics(screen, areaRows, areaCols, nullptr);
    } else {
      // More rows of text than the picture has rows: show the model's rows as they are.
      const std::vector<int> shown = TerminalRows(screen, termRows);
      rowAt.assign(static_cast<std::size_t>(rows + 1), -1);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        rowAt[static_cast<std::size_t>(shown[i])] = static_cast<int>(i);
      }
      DrawGraphics(screen, static_cast<int>(shown.size()), std::min(termCols, Screen::kCols),
                   &shown);
      DrawLabels(screen, rowAt, Screen::kCols, termCols);
      wnoutrefresh(stdscr);
      doupdate();
      return;
    }
    DrawLabels(screen, rowAt, areaCols, termCols);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// Text mode: cell for cell.
void TerminalFrontEnd::DrawText(const Screen& screen, const std::vector<int>& rows, int termCols) {
  int cursorY = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = static_cast<int>(i);
    for (int c = 1; c <= std::min(screen.Cols(), termCols); ++c) {
      const Cell& cell = screen.At(rows[i], c);
      PutGlyph(y, c - 1, Cp437ToUnicode(cell.ch), cell.fg, cell.bg);
    }
    if (rows[i] == screen.CursorRow()) cursorY = y;
  }
  PlaceCursor(screen, cursorY, std::min(screen.CursorCol(), termCols) - 1);
}

void TerminalFrontEnd::PlaceCursor(const Screen& screen, int y, int x) {
  if (!screen.CursorVisible() || y < 0) {
    curs_set(0);
    return;
  }
  // A tall cursor (insert mode) shows as a block where the terminal can.
  curs_set(screen.CursorLastLine() - screen.CursorFirstLine() >= 2 ? 2 : 1);
  wmove(stdscr, y, std::max(x, 0));
}

// Braille: each character cell holds 2 x 4 dots; a dot is lit when any pixel
// under it is, so that thin lines survive the reduction. Its colour is the
// commonest one under the cell; two-colour modes show white.
void TerminalFrontEnd::DrawGraphics(const Screen& screen, int areaRows, int areaCols,
                                    const std::vector<int>* rows) {
  static constexpr std::uint8_t kDotBit[4][2] = {
      {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  const int w = screen.PixelWidth(), h = screen.PixelHeight();
  const int cellH = screen.CellHeight();
  const bool colour = GeometryOf(screen.Mode()).colour;
  for (int ty = 0; ty < areaRows; ++ty) {
    const int y0 = rows ? ((*rows)[static_cast<std::size_t>(ty)] - 1) * cellH : ty * h / areaRows;
    const int y1 = rows ? y0 + cellH : (ty + 1) * h / areaRows;
    for (int tx = 0; tx < areaCols; ++tx) {
      const int x0 = tx * w / areaCols, x1 = (tx + 1) * w / areaCols;
      std::array<int, 16> count{};
      unsigned bits = 0;
      for (int y = y0; y < y1; ++y) {
        const int dy = std::min(3, (y - y0) * 4 / std::max(1, y1 - y0));
        for (int x = x0; x < x1; ++x) {
          const int p = screen.Pixel(x, y);
          if (p == 0) continue;
          bits |= kDotBit[dy][(x - x0) * 2 / std::max(1, x1 - x0)];
          ++count[static_cast<std::size_t>(p)];
        }
      }
      if (bits == 0) continue;
      const int fg =
          colour ? static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin())
                 : 15;
      PutGlyph(ty, tx, static_cast<char32_t>(0x2800 + bits), fg, 0);
    }
  }
}

// Where each row of text goes over a picture of `areaRows` rows: as near its
// place in the picture as it can while every row keeps a line of its own, in
// order. Empty when there are more rows of text than that.
std::vector<int> TerminalFrontEnd::LabelRows(const Screen& screen, int areaRows) {
  const int rows = screen.Rows();
  std::vector<int> textRows;
  for (int r = 1; r <= rows; ++r) {
    bool text = screen.CursorVisible() && r == screen.CursorRow();
    for (int c = 1; c <= screen.Cols() && !text; ++c) text = !LabelBlank(screen.At(r, c));
    if (text) textRows.push_back(r);
  }
  const int n = static_cast<int>(textRows.size());
  if (n > areaRows) return {};
  std::vector<int> at(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int wanted = (2 * textRows[static_cast<std::size_t>(i)] - 1) * areaRows / (2 * rows);
    at[static_cast<std::size_t>(i)] =
        i == 0 ? wanted : std::max(wanted, at[static_cast<std::size_t>(i - 1)] + 1);
  }
  for (int i = n - 1; i >= 0; --i) {
    const int limit = i == n - 1 ? areaRows - 1 : at[static_cast<std::size_t>(i + 1)] - 1;
    at[static_cast<std::size_t>(i)] = std::min(at[static_cast<std::size_t>(i)], limit);
  }
  std::vector<int> rowAt(static_cast<std::size_t>(rows + 1), -1);
  for (int i = 0; i < n; ++i) {
    rowAt[static_cast<std::size_t>(textRows[static_cast<std::size_t>(i)])] =
        at[static_cast<std::size_t>(i)];
  }
  return rowAt;
}

// Text over a picture: each run of text (words with single blanks between
// them) starts where its first cell falls and is written whole, so that it
// stays readable however the picture is scaled. Other blanks on background
// 0 let the picture through.
void TerminalFrontEnd::DrawLabels(const Screen& screen, const std::vector<int>& rowAt, int areaCols,
                                  int termCols) {
  const auto termCol = [&](int c) { return (c - 1) * areaCols / Screen::kCols; };
  const auto blank = [&](int r, int c) { return LabelBlank(screen.At(r, c)); };
  int cursorX = -1;
  for (int r = 1; r <= screen.Rows(); ++r) {
    const int y = rowAt[static_cast<std::size_t>(r)];
    if (y < 0) continue;
    int c = 1;
    while (c <= screen.Cols()) {
      if (blank(r, c)) {
        ++c;
        continue;
      }
      int end = c;
      while (end < screen.Cols() &&
             (!blank(r, end + 1) || (end + 2 <= screen.Cols() && !blank(r, end + 2)))) {
        ++end;
      }
      const int x0 = termCol(c);
      for (int k = c; k <= end && x0 + k - c < termCols; ++k) {
        const Cell& cell = screen.At(r, k);
        PutGlyph(y, x0 + k - c, Cp437ToUnicode(cell.ch), cell.fg, cell.bg);
      }
      if (r == screen.CursorRow() && screen.CursorCol() >= c && screen.CursorCol() <= end + 2) {
        cursorX = x0 + screen.CursorCol() - c;
      }
      c = end + 1;
    }
  }
  if (cursorX < 0) cursorX = termCol(screen.CursorCol());
  PlaceCursor(screen, rowAt[static_cast<std::size_t>(screen.CursorRow())],
              std::min(cursorX, termCols - 1));
}

}  // namespace

std::vector<int> TerminalRows(const Screen& screen, int termRows) {
  const int rows = screen.Rows();
  std::vector<int> kept;
  for (int r = 1; r <= rows; ++r) kept.push_back(r);
  termRows = std::max(termRows, 1);
  if (termRows >= rows) return kept;

  std::vector<bool> droppable(static_cast<std::size_t>(rows + 1), false);
  for (int r = 1; r <= rows; ++r) {
    droppable[static_cast<std::size_t>(r)] = r != screen.CursorRow() && RowIsBlank(screen, r);
  }
  // Shorten the longest run of blank rows, the lowest of equal ones, so that
  // blank space shrinks evenly and what separates two blocks of text stays.
  while (static_cast<int>(kept.size()) > termRows) {
    std::size_t bestEnd = 0, bestLength = 0, length = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      length = droppable[static_cast<std::size_t>(kept[i])] ? length + 1 : 0;
      if (length > 0 && length >= bestLength) {
        bestLength = length;
        bestEnd = i;
      }
    }
    if (bestLength == 0) break;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(bestEnd));
  }
  if (static_cast<int>(kept.size()) > termRows) {
    const auto cursor = std::find(kept.begin(), kept.end(), screen.CursorRow());
    const std::ptrdiff_t at = cursor == kept.end() ? 0 : cursor - kept.begin();
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, at - termRows + 1);
    kept = std::vector<int>(kept.begin() + first, kept.begin() + first + termRows);
  }
  return kept;
}

std::unique_ptr<FrontEnd> OpenTerminalFrontEnd(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "the terminal display needs a terminal on standard input and output";
    return nullptr;
  }
  // Curses writes UTF-8 only under a UTF-8 character type.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (tcgetattr(STDIN_FILENO, &rescue.saved) != 0) {
    error = "the terminal's settings cannot be read";
    return nullptr;
  }
  SCREEN* term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) {
    error = "the terminal cannot be used (is TERM set?)";
    return nullptr;
  }
  set_term(term);
  rescue.resetLength = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmcup");
  rescue.active = 1;

  static bool exitHookSet = false;
  if (!exitHookSet) {
    std::atexit(RestoreTerminal);
    exitHookSet = true;
  }
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &action, &previousActions[i]);
  }
  return std::make_unique<TerminalFrontEnd>(term);
}

}  // namespace krv
