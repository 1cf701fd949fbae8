// The window: every pixel of the mode scaled into a resizable 4:3 picture,
// text drawn over it with an installed monospace font, frame characters
// drawn as lines so that they join, keys from the whole keyboard. Built as
// the module krv_window.so, which OpenWindowFrontEnd loads at the first window.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/console.h"
#include "platform/frontend.h"

namespace krv {
namespace {

// The 16 colours of the adapters, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Arms of the frame characters 179-218: up, down, left, right; 1 single, 2 double.
struct Arms {
  int up, down, left, right;
};
// The index is the character code minus 179, so the order must not change: 196 picks entry 17, {0,
// 0, 1, 1}, a plain horizontal line. DrawCell checks the range before it looks here.
constexpr std::array<Arms, 40> kFrameArms{{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // 179 │ ┤ ╡ ╢ ╖
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // 184 ╕ ╣ ║ ╗ ╝
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // 189 ╜ ╛ ┐ └ ┴
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 194 ┬ ├ ─ ┼ ╞
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // 199 ╟ ╚ ╔ ╩ ╦
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // 204 ╠ ═ ╬ ╧ ╨
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // 209 ╤ ╥ ╙ ╘ ╒
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 214 ╓ ╫ ╪ ┘ ┌
}};

// The end of a line of a frame arm, towards the centre of the cell, chosen
// by the lines that cross it: a single arm meets one double line at its near
// line (a T) or at its far line (a corner); each line of a double arm stops
// at the crossing double line on its side, or runs on to the other side.
struct FramePainter {
  SDL_Renderer* renderer;
  SDL_Rect cell;
  // Line thickness, distance of each line of a double pair from the centre, and the centre of the
  // cell in output pixels.
  int t, g, cx, cy;

  // Lo and Hi give a line's thickness around a position as a half-open range: with t = 3 and p =
  // 10 they are 9 and 12, so pixels 9 to 11 are filled.
  int Lo(int p) const { return p - t / 2; }
  int Hi(int p) const { return Lo(p) + t; }
  void Vertical(int x, int y0, int y1) const {
    const SDL_Rect r{Lo(x), y0, t, y1 - y0};
    // An arm whose end falls before its start draws nothing, as can happen in very small cells.
    if (r.h > 0) SDL_RenderFillRect(renderer, &r);
  }
  void Horizontal(int y, int x0, int x1) const {
    const SDL_Rect r{x0, Lo(y), x1 - x0, t};
    if (r.w > 0) SDL_RenderFillRect(renderer, &r);
  }
  // Offset (from the centre) where a line of an arm ends: -g, 0 or +g, seen
  // from the arm's own edge (negative is nearer to it).
  static int SingleEnd(int opposite, int side1, int side2, int g) {
    // A single line that goes on at the other side just meets its other half in the centre.
    // Otherwise, double arms on both sides stop it at the near line, and one double arm makes it
    // run to the far line to close the corner.
    if (opposite == 1) return 0;
    if (side1 == 2 && side2 == 2) return -g;
    if (side1 == 2 || side2 == 2) return g;
    return 0;
  }
  // Called once for each of the two lines, with ownSide the side that line lies on. For 201 ╔ the
  // down arm's left line has no arm on its side and a double one opposite, so it gets +g and
  // reaches the top line; its right line gets -g and stops at the lower one, leaving the inside of
  // the corner open.
  static int DoubleEnd(int opposite, int ownSide, int otherSide, int g) {
    if (ownSide == 2) return -g;
    if (opposite == 2) return 0;
    if (otherSide == 2) return g;
    return 0;
  }

  // Up and left arms add the offset to the centre and end at Hi; down and right arms subtract it
  // and start at Lo. The arms therefore overlap by a full line thickness where they meet, which
  // leaves no notch in a corner.
  void Draw(const Arms& a) const {
    const int top = cell.y, bottom = cell.y + cell.h, left = cell.x, right = cell.x + cell.w;
    if (a.up == 1) Vertical(cx, top, Hi(cy + SingleEnd(a.down, a.left, a.right, g)));
    if (a.up == 2) {
      Vertical(cx - g, top, Hi(cy + DoubleEnd(a.down, a.left, a.right, g)));
      // The side arguments are swapped for the second line, because its own side is the right one.
      Vertical(cx + g, top, Hi(cy + DoubleEnd(a.down, a.right, a.left, g)));
    }
    if (a.down == 1) Vertical(cx, Lo(cy - SingleEnd(a.up, a.left, a.right, g)), bottom);
    if (a.down == 2) {
      Vertical(cx - g, Lo(cy - DoubleEnd(a.up, a.left, a.right, g)), bottom);
      Vertical(cx + g, Lo(cy - DoubleEnd(a.up, a.right, a.left, g)), bottom);
    }
    if (a.left == 1) Horizontal(cy, left, Hi(cx + SingleEnd(a.right, a.up, a.down, g)));
    if (a.left == 2) {
      Horizontal(cy - g, left, Hi(cx + DoubleEnd(a.right, a.up, a.down, g)));
      Horizontal(cy + g, left, Hi(cx + DoubleEnd(a.right, a.down, a.up, g)));
    }
    if (a.right == 1) Horizontal(cy, Lo(cx - SingleEnd(a.left, a.up, a.down, g)), right);
    if (a.right == 2) {
      Horizontal(cy - g, Lo(cx - DoubleEnd(a.left, a.up, a.down, g)), right);
      Horizontal(cy + g, Lo(cx - DoubleEnd(a.left, a.down, a.up, g)), right);
    }
  }
};

void SetColour(SDL_Renderer* renderer, int colour, Uint8 alpha = 255) {
  // The mask keeps the index inside the 16 entries whatever the caller passes.
  const std::uint32_t rgb = kPalette[static_cast<std::size_t>(colour & 15)];
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb), alpha);
}

std::string FindMonospaceFont() {
  std::string path;
  if (!FcInit()) return path;
  // The names are tried in order, and the first acceptable match ends the search. An empty result
  // means that neither gave one.
  for (const char* name : {"DejaVu Sans Mono", "monospace"}) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (pattern == nullptr) continue;
    // Both substitutions have to be made before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) continue;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int spacing = 0;
    // Fontconfig answers with its nearest font even when the wanted one is not installed, so a
    // match counts only if it is marked as fixed width or its family is exactly the name asked
    // for. A proportional font would not sit in the cells.
    const bool mono =
        FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        (mono || std::strcmp(reinterpret_cast<const char*>(family), name) == 0)) {
      // The string belongs to `match`, so it is copied into `path` before the pattern is
      // destroyed.
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    if (!path.empty()) break;
  }
  return path;
}

// Returns 0 for a key without a movement meaning, such as the keypad's 5.
int KeyOfKeypad(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7: return key::kHome;
    case SDLK_KP_8: return key::kUp;
    case SDLK_KP_9: return key::kPgUp;
    case SDLK_KP_4: return key::kLeft;
    case SDLK_KP_6: return key::kRight;
    case SDLK_KP_1: return key::kEnd;
    case SDLK_KP_2: return key::kDown;
    case SDLK_KP_3: return key::kPgDn;
    case SDLK_KP_0: return key::kIns;
    case SDLK_KP_PERIOD: return key::kDel;
    default: return 0;
  }
}

// Keys that come as key presses; characters come as text input.
int KeyOfPress(const SDL_Keysym& k) {
  // Function keys are negative numbers: F1 is -59 and F10 is -68. F11 and F12 fall outside the
  // range and end up as 0, no key.
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) return -(59 + static_cast<int>(k.sym - SDLK_F1));
  if ((k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
    return static_cast<int>(k.sym - SDLK_a) + 1;  // Ctrl-C is 3, Ctrl-Y 25
  }
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::kEnter;
    case SDLK_ESCAPE: return key::kEsc;
    case SDLK_BACKSPACE: return key::kBackspace;
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? key::kShiftTab : key::kTab;
    case SDLK_UP: return key::kUp;
    case SDLK_DOWN: return key::kDown;
    case SDLK_LEFT: return key::kLeft;
    case SDLK_RIGHT: return key::kRight;
    case SDLK_HOME: return key::kHome;
    case SDLK_END: return key::kEnd;
    case SDLK_PAGEUP: return key::kPgUp;
    case SDLK_PAGEDOWN: return key::kPgDn;
    case SDLK_INSERT: return key::kIns;
    case SDLK_DELETE: return key::kDel;
    default: break;
  }
  // With NumLock off the keypad's digits are the movement keys.
  if (!(k.mod & KMOD_NUM)) return KeyOfKeypad(k.sym);
  return 0;
}

// Owns the window, renderer and font it is given, and releases them in Finish. Events reach the
// program in two steps: Pump turns them into entries of keys_ or sets quit_, and TakeKey hands
// them out. The Screen is only borrowed, and any Pump may draw it again, so it must stay alive
// after Present returns.
class WindowFrontEnd final : public FrontEnd {
 public:
  WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer, TTF_Font* font)
      : window_(window), renderer_(renderer), font_(font) {
    SDL_StartTextInput();
  }
  ~WindowFrontEnd() override { Finish(); }

  void Present(const Screen& screen) override {
    // Set before Pump, so that a redraw caused by a waiting event already shows the new screen.
    shown_ = &screen;
    Pump(0);
    Draw();
  }

  std::optional<int> Poll() override {
    Pump(0);
    return TakeKey();
  }

  std::optional<int> Wait(int timeoutMs) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // Keys already queued are returned without sleeping. The loop is needed because Pump also
      // wakes for events that give no key, such as mouse movement.
      if (auto key = TakeKey()) return key;
      int left = -1;
      if (timeoutMs >= 0) {
        // The remaining time is worked out afresh in each round: if an event without a key comes
        // 200 ms into a wait of 500, the next sleep is at most 300. A negative timeout leaves
        // `left` at -1, which Pump takes as no limit.
        left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
        if (left <= 0) {
          Pump(0);  // a wait of no time still sees what has come
          return TakeKey();
        }
      }
      Pump(left);
    }
  }

  void DiscardPending() override {
    // Events still in SDL's queue must become keys first, or they would turn up after the
    // clearing. A request to quit is kept in quit_ and survives it.
    Pump(0);
    keys_.clear();
  }

  bool Lingers() const override { return true; }
  void Beep() override { Tone(800, 250); }
  void Tone(int hz, int ms) override;
  void Close(const Screen&) override { Finish(); }

 private:
  std::optional<int> TakeKey() {
    // Checked before the queue, so closing the window takes effect even while unread keys are
    // waiting. Pump itself only records the request; it is acted on when a key is next asked for.
    if (quit_) EndProgram(0);
    if (keys_.empty()) return std::nullopt;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // Takes the events that are there, sleeping up to `waitMs` for the first
  // (negative: for ever).
  void Pump(int waitMs) {
    SDL_Event event;
    bool redraw = false;
    int got = waitMs == 0
                  ? SDL_PollEvent(&event)
                  : (waitMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, waitMs));
    // After the first event the rest are taken without waiting. Handle can set `redraw` but never
    // clears it, so a burst of resize events costs one Draw.
    while (got) {
      Handle(event, redraw);
      got = SDL_PollEvent(&event);
    }
    if (redraw) Draw();
  }

  void Handle(const SDL_Event& event, bool& redraw) {
    switch (event.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw = true;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: redraw = true; break;
      case SDL_KEYDOWN:
        // Zero means no key here; presses that produce characters are left to SDL_TEXTINPUT.
        if (const int key = KeyOfPress(event.key.keysym)) keys_.push_back(key);
        break;
      case SDL_TEXTINPUT: AddText(event.text.text); break;
      default: break;
    }
  }

  // Decodes UTF-8 and queues one key per character; characters for which UnicodeToCp437 gives
  // nothing above 0 are dropped.
  void AddText(const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
      char32_t u = *p;
      int more = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
      // Strips the length bits from the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
      // three following bytes. For é, C3 A9, this leaves 3, and the next byte makes it 0xE9.
      if (more) u &= (0x3F >> more);
      ++p;
      // The terminating zero is not a continuation byte, so a sequence cut short ends here without
      // reading past the text.
      for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) u = (u << 6) | (*p & 0x3F);
      if (const int c = UnicodeToCp437(u); c > 0) keys_.push_back(c);
    }
  }

  void Draw();
  void DrawPixels(const Screen& screen, const SDL_Rect& picture);
  void DrawCell(const Cell& cell, const SDL_Rect& r, bool graphics);
  void DrawCursor(const Screen& screen, const SDL_Rect& r);
  void FitFont(int cellW, int cellH);
  void ClearGlyphs();

  void Finish() {
    // A null window_ marks the work as done, so the destructor may follow Close without releasing
    // anything twice.
    if (window_ == nullptr) return;
    // Textures go before the renderer they belong to, the renderer before its window, and the font
    // before TTF_Quit.
    ClearGlyphs();
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    TTF_CloseFont(font_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    TTF_Quit();
    SDL_Quit();
  }

  struct Glyph {
    // Null when the character could not be rendered; the entry stays in the cache so that it is
    // not tried again for every cell.
    SDL_Texture* texture;
    int w, h;
  };

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  TTF_Font* font_;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  // Kept between frames so that its memory is reused.
  std::vector<std::uint32_t> argb_;
  // White glyphs by Unicode character, valid only for the current font size and renderer.
  std::unordered_map<char32_t, Glyph> glyphs_;
  // The cell size the font was last fitted to; zero makes the first FitFont do its work.
  int fontCellW_ = 0, fontCellH_ = 0;
  std::deque<int> keys_;
  bool quit_ = false;
  const Screen* shown_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
};

void WindowFrontEnd::Draw() {
  // Events can ask for a redraw before the first Present, when there is no screen to show yet.
  if (shown_ == nullptr || window_ == nullptr) return;
  const Screen& screen = *shown_;
  int w = 0, h = 0;
  // The renderer's size is in real pixels, which on a high-density display can differ from the
  // window's size.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect picture{0, 0, w, h};
  // The longer side is cut down to 4:3 and the picture centred: 1920 by 1080 gives a picture of
  // 1440 by 1080 with black bars 240 wide.
  if (w * 3 > h * 4) {
    picture.w = h * 4 / 3;
  } else {
    picture.h = w * 3 / 4;
  }
  picture.x = (w - picture.w) / 2;
  picture.y = (h - picture.h) / 2;

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const bool graphics = screen.Mode() != DisplayMode::Text;
  if (graphics) DrawPixels(screen, picture);

  const int rows = screen.Rows(), cols = screen.Cols();
  FitFont(picture.w / cols, picture.h / rows);
  // Each edge is computed from the whole picture, not by adding up a rounded cell width, so
  // neighbours share an edge. With 1000 pixels and 80 columns the edges are 0, 12, 25, 37: widths
  // vary by one, but no gaps open.
  const auto edgeX = [&](int c) { return picture.x + c * picture.w / cols; };
  const auto edgeY = [&](int r) { return picture.y + r * picture.h / rows; };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const SDL_Rect cell{edgeX(c), edgeY(r), edgeX(c + 1) - edgeX(c), edgeY(r + 1) - edgeY(r)};
      // Screen counts rows and columns from 1, the loops from 0.
      DrawCell(screen.At(r + 1, c + 1), cell, graphics);
    }
  }
  if (screen.CursorVisible()) {
    const int r = screen.CursorRow() - 1, c = screen.CursorCol() - 1;
    DrawCursor(screen, {edgeX(c), edgeY(r), edgeX(c + 1) - edgeX(c), edgeY(r + 1) - edgeY(r)});
  }
  SDL_RenderPresent(renderer_);
}

void WindowFrontEnd::DrawPixels(const Screen& screen, const SDL_Rect& picture) {
  const int w = screen.PixelWidth(), h = screen.PixelHeight();
  // The texture has the mode's own size, so a change of mode needs a new one; resizing the window
  // only changes the scaling.
  if (texture_ == nullptr || textureW_ != w || textureH_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    textureW_ = w;
    textureH_ = h;
  }
  if (texture_ == nullptr) return;
  const bool colour = GeometryOf(screen.Mode()).colour;
  const auto& pixels = screen.Pixels();
  argb_.resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int p = pixels[i];
    // In a mode without colour every pixel that is not 0 becomes white, entry 15. In colour the
    // value is the palette index itself and must be below 16.
    argb_[i] = 0xFF000000u | kPalette[static_cast<std::size_t>(colour || p == 0 ? p : 15)];
  }
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), w * 4);
  SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
}

void WindowFrontEnd::DrawCell(const Cell& cell, const SDL_Rect& r, bool graphics) {
  const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
  if (blank && cell.bg == 0) return;  // the pixels show through
  // In text mode the picture was just cleared to black, so background 0 needs no fill. Over
  // graphics it does, or the pixels would show behind the character.
  if (cell.bg != 0 || graphics) {
    SetColour(renderer_, cell.bg);
    SDL_RenderFillRect(renderer_, &r);
  }
  if (blank) return;
  SetColour(renderer_, cell.fg);
  const std::uint8_t ch = cell.ch;
  if (ch >= 179 && ch <= 218) {
    const int t = std::max(1, r.w / 9);
    // Keeping g above t leaves a gap between double lines: a cell 18 wide has t = 2 and g = 4, so
    // the lines lie 4 either side of the centre with 6 pixels between them.
    const int g = std::max(t + 1, r.w / 4);
    FramePainter{renderer_, r, t, g, r.x + r.w / 2, r.y + r.h / 2}.Draw(kFrameArms[ch - 179]);
    return;
  }
  if (ch >= 176 && ch <= 178) {
    // Shades as a blend, so that rows of them tile without seams.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Alpha is 64, 128 or 192 for characters 176, 177 and 178: a quarter, a half and three
    // quarters of the foreground over the background already drawn.
    SetColour(renderer_, cell.fg, static_cast<Uint8>(64 * (ch - 175)));
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    return;
  }
  if (ch >= 219 && ch <= 223) {
    SDL_Rect block = r;
    // The lower half takes the odd pixel: in a cell 15 high, 223 fills the top 7 rows and 220 the
    // other 8, so together they cover it. 219 keeps the whole cell.
    if (ch == 220) block = {r.x, r.y + r.h / 2, r.w, r.h - r.h / 2};
    if (ch == 221) block.w = r.w / 2;
    if (ch == 222) block = {r.x + r.w / 2, r.y, r.w - r.w / 2, r.h};
    if (ch == 223) block.h = r.h / 2;
    SDL_RenderFillRect(renderer_, &block);
    return;
  }
  const char32_t u = Cp437ToUnicode(ch);
  auto found = glyphs_.find(u);
  if (found == glyphs_.end()) {
    Glyph glyph{nullptr, 0, 0};
    // Rendered in white because the colour modulation below multiplies: white times the foreground
    // gives the foreground, and one texture serves all 16 colours.
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, u, SDL_Color{255, 255, 255, 255})) {
      glyph = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
      SDL_FreeSurface(s);
    }
    found = glyphs_.emplace(u, glyph).first;
  }
  const Glyph& glyph = found->second;
  if (glyph.texture == nullptr) return;
  const std::uint32_t rgb = kPalette[cell.fg & 15];
  SDL_SetTextureColorMod(glyph.texture, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb));
  // Centred in the cell; a glyph larger than the cell spills over evenly on both sides.
  const SDL_Rect to{r.x + (r.w - glyph.w) / 2, r.y + (r.h - glyph.h) / 2, glyph.w, glyph.h};
  SDL_RenderCopy(renderer_, glyph.texture, nullptr, &to);
}

// The cursor's scan lines, in a cell of the mode's character height.
void WindowFrontEnd::DrawCursor(const Screen& screen, const SDL_Rect& r) {
  const int lines = std::max(screen.CellHeight(), screen.CursorLastLine() + 1);
  const int y0 = r.y + r.h * screen.CursorFirstLine() / lines;
  const int y1 = r.y + r.h * (screen.CursorLastLine() + 1) / lines;
  const SDL_Rect bar{r.x, y0, r.w, std::max(2, y1 - y0)};
  // Setting bit 3 picks the bright half of the palette, so the cursor can be seen even where the
  // foreground is 0.
  SetColour(renderer_, screen.At(screen.CursorRow(), screen.CursorCol()).fg | 8);
  SDL_RenderFillRect(renderer_, &bar);
}

void WindowFrontEnd::FitFont(int cellW, int cellH) {
  if (cellW == fontCellW_ && cellH == fontCellH_) return;
  fontCellW_ = cellW;
  fontCellH_ = cellH;
  // The cached textures were rendered at the old size.
  ClearGlyphs();
  constexpr int kProbe = 100;
  TTF_SetFontSize(font_, kProbe);
  int minX, maxX, minY, maxY, advance = 0;
  TTF_GlyphMetrics32(font_, U'M', &minX, &maxX, &minY, &maxY, &advance);
  const int height = TTF_FontHeight(font_);
  if (advance <= 0 || height <= 0) return;
  // Measures the font at a probe size and scales by the tighter direction: with an advance of 60
  // and a height of 117, a cell of 12 by 24 gives 100 * min(0.2, 0.205) = 20. The cast rounds
  // down, which helps the text stay within its cell.
  const double size =
      kProbe * std::min(static_cast<double>(cellW) / advance, static_cast<double>(cellH) / height);
  TTF_SetFontSize(font_, std::max(4, static_cast<int>(size)));
}

void WindowFrontEnd::ClearGlyphs() {
  for (auto& [u, glyph] : glyphs_) {
    if (glyph.texture) SDL_DestroyTexture(glyph.texture);
  }
  glyphs_.clear();
}

// A square wave, queued so that the program goes on while it sounds.
void WindowFrontEnd::Tone(int hz, int ms) {
  // The device is opened at the first tone and only tried once; if that fails, audio_ stays 0 and
  // later tones return at once.
  if (!audioTried_) {
    audioTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, got{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      // The last 0 allows no changes to the format, so SDL converts if the hardware differs and
      // the samples below can rely on 44100 Hz mono.
      audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    }
  }
  if (audio_ == 0 || hz <= 0 || ms <= 0) return;
  constexpr int kRate = 44100;
  // The limit of 3 seconds bounds the buffer and keeps the product within an int. 250 ms makes
  // 11025 samples.
  const int count = kRate * std::min(ms, 3000) / 1000;
  // Samples per half wave, kept as a fraction so that the pitch does not drift: 800 Hz gives
  // 27.5625, so samples 0 to 27 are high and 28 to 55 low.
  const double half = kRate / (2.0 * std::clamp(hz, 20, 20000));
  std::vector<Sint16> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    samples[static_cast<std::size_t>(i)] =
        static_cast<Sint16>(static_cast<long>(i / half) % 2 ? -4000 : 4000);
  }
  // SDL copies the samples, so the vector may go at the end of the function. A tone queued during
  // another plays after it.
  SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
  // A device opens paused and would stay silent without this.
  SDL_PauseAudioDevice(audio_, 0);
}

}  // namespace

namespace {

// Returns null with the reason in `error` when a step fails. On success SDL stays running until
// the front end's Finish.
std::unique_ptr<FrontEnd> OpenWindow(std::string& error) {
  // Leaves the interrupt and terminate signals to the program instead of having SDL turn them into
  // quit events; it must be set before SDL_Init.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Nearest-pixel scaling, which keeps the enlarged pixels sharp. The hint is read when a texture
  // is created.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back on drivers that draw nowhere; a
  // program would then wait for keys that nobody can type.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    error = "no window can be opened: no display (is DISPLAY set?)";
    SDL_Quit();
    return nullptr;
  }
  const std::string fontPath = FindMonospaceFont();
  TTF_Font* font = nullptr;
  // The order matters: SDL_ttf is started only once a path is known, and the font is opened only
  // after that. The size 16 is provisional, as FitFont sets the real one at the first Draw.
  if (fontPath.empty() || TTF_Init() != 0 ||
      (font = TTF_OpenFont(fontPath.c_str(), 16)) == nullptr) {
    error = "no monospace font was found for the window (install fonts-dejavu-core)";
    SDL_Quit();
    return nullptr;
  }
  // Three quarters of the desktop's height, in the picture's 4:3.
  int height = 600;
  SDL_DisplayMode desktop;
  // A desktop 1080 high gives a window of 1080 by 810; if the mode cannot be read, 600 stands.
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) height = std::max(300, desktop.h * 3 / 4);
  SDL_Window* window =
      SDL_CreateWindow("KRV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 4 / 3,
                       height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  // Software rendering is the second choice where no accelerated renderer can be made.
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    // The message is fetched before the cleanup calls, which could replace it.
    error = std::string("no window can be opened: ") + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowFrontEnd>(window, renderer, font);
}

}  // namespace
}  // namespace krv

// What OpenWindowFrontEnd looks up in the module: the window, or nothing and
// the reason in `error`.
extern "C" krv::FrontEnd* KrvOpenWindowFrontEnd(std::string* error) {
  // Ownership passes to the caller as a raw pointer, null on failure. `error` is dereferenced at
  // once and must not be null.
  return krv::OpenWindow(*error).release();
}
