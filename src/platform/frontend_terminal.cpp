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
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <term.h>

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

constexpr std::array kFatalSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                   SIGSEGV, SIGBUS, SIGFPE};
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
constexpr std::array<short, 8> kCursesColour{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW,
                                             COLOR_WHITE};

bool BlankCharacter(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// A row that holds nothing to see: blanks on one background, and no pixels.
bool RowIsBlank(const Screen& screen, int row) {
  const std::uint8_t bg = screen.At(row, 1).bg;
  for (int c = 1; c <= screen.Cols(); ++c) {
    const Cell& cell = screen.At(row, c);
    if (!BlankCharacter(cell.ch) || cell.bg != bg) return false;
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

int KeyFromCurses(int status, wint_t code) {
  if (status == KEY_CODE_YES) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return -(59 + static_cast<int>(code - KEY_F(1)));
    switch (code) {
      case KEY_UP: return key::kUp;
      case KEY_DOWN: return key::kDown;
      case KEY_LEFT: return key::kLeft;
      case KEY_RIGHT: return key::kRight;
      case KEY_HOME: case KEY_A1: return key::kHome;
      case KEY_END: case KEY_C1: return key::kEnd;
      case KEY_PPAGE: case KEY_A3: return key::kPgUp;
      case KEY_NPAGE: case KEY_C3: return key::kPgDn;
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
    const int key = KeyFromCurses(status, code);
    if (key == 0) return std::nullopt;
    return key;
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
  void DrawGraphics(const Screen& screen, int areaRows, int areaCols,
                    const std::vector<int>* rows);
  void DrawLabels(const Screen& screen, int areaRows, int areaCols, int termCols);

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
  const int rows = screen.Rows();
  const bool graphics = screen.Mode() != DisplayMode::Text;
  if (graphics && termRows >= rows && termCols >= Screen::kCols) {
    // As large as the terminal allows, in the picture's proportions.
    const int areaCols = std::min(termCols, termRows * Screen::kCols / rows);
    const int areaRows = std::min(termRows, areaCols * rows / Screen::kCols);
    DrawGraphics(screen, areaRows, areaCols, nullptr);
    DrawLabels(screen, areaRows, areaCols, termCols);
  } else {
    const std::vector<int> shownRows = TerminalRows(screen, termRows);
    if (graphics) {
      DrawGraphics(screen, static_cast<int>(shownRows.size()), std::min(termCols, Screen::kCols),
                   &shownRows);
    }
    DrawText(screen, shownRows, termCols);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// Text mode, or a terminal too small to enlarge the picture: cell for cell.
void TerminalFrontEnd::DrawText(const Screen& screen, const std::vector<int>& rows,
                                int termCols) {
  const bool graphics = screen.Mode() != DisplayMode::Text;
  int cursorY = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = static_cast<int>(i);
    for (int c = 1; c <= std::min(screen.Cols(), termCols); ++c) {
      const Cell& cell = screen.At(rows[i], c);
      if (graphics && BlankCharacter(cell.ch) && cell.bg == 0) continue;
      PutGlyph(y, c - 1, Cp437ToUnicode(cell.ch), cell.fg, cell.bg);
    }
    if (rows[i] == screen.CursorRow()) cursorY = y;
  }
  if (screen.CursorVisible() && cursorY >= 0) {
    curs_set(screen.CursorLastLine() - screen.CursorFirstLine() >= 2 ? 2 : 1);
    wmove(stdscr, cursorY, std::min(screen.CursorCol(), termCols) - 1);
  } else {
    curs_set(0);
  }
}

// Braille: each character cell holds 2 x 4 dots; a dot is lit when any pixel
// under it is, so that thin lines survive the reduction.
void TerminalFrontEnd::DrawGraphics(const Screen& screen, int areaRows, int areaCols,
                                    const std::vector<int>* rows) {
  static constexpr std::uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20},
                                                 {0x40, 0x80}};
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
      const int fg = colour ? static_cast<int>(std::max_element(count.begin(), count.end()) -
                                               count.begin())
                            : 15;
      PutGlyph(ty, tx, static_cast<char32_t>(0x2800 + bits), fg, 0);
    }
  }
}

// Text over an enlarged picture: each run of text (words with single blanks
// between them) starts where its first cell falls, and is written whole.
void TerminalFrontEnd::DrawLabels(const Screen& screen, int areaRows, int areaCols,
                                  int termCols) {
  const int rows = screen.Rows();
  const auto termRow = [&](int r) { return (2 * r - 1) * areaRows / (2 * rows); };
  const auto termCol = [&](int c) { return (c - 1) * areaCols / Screen::kCols; };
  const auto blank = [&](int r, int c) {
    const Cell& cell = screen.At(r, c);
    return BlankCharacter(cell.ch) && cell.bg == 0;
  };
  int cursorX = -1;
  for (int r = 1; r <= rows; ++r) {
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
        PutGlyph(termRow(r), x0 + k - c, Cp437ToUnicode(cell.ch), cell.fg, cell.bg);
      }
      if (r == screen.CursorRow() && screen.CursorCol() >= c && screen.CursorCol() <= end + 2) {
        cursorX = x0 + screen.CursorCol() - c;
      }
      c = end + 1;
    }
  }
  if (screen.CursorVisible()) {
    if (cursorX < 0) cursorX = termCol(screen.CursorCol());
    curs_set(screen.CursorLastLine() - screen.CursorFirstLine() >= 2 ? 2 : 1);
    wmove(stdscr, termRow(screen.CursorRow()), std::min(cursorX, termCols - 1));
  } else {
    curs_set(0);
  }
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
