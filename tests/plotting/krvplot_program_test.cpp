// The plotting program run by keys on cases of the shared set, its plot
// files read back by Ghostscript and hp2xx.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/files.h"
#include "platform/numfmt.h"
#include "plotting/krvplot_fixture.h"
#include "plotting/plot_layout.h"
#include "plotting/screen_page.h"

namespace krv::plot {
namespace {

using testing::Image;
using testing::KrvPlotFixture;
using testing::PaperPoint;

constexpr int kDpi = 100;

// Where a page point lands on the paper, in inches, by the orientation and
// origin of the page; `shift` moves it as the SH page of format 1 or a row
// of format 2 is moved.
PaperPoint OnPaper(const PageOrientation& o, double x, double y, double shiftY = 0) {
  const double s = o.plotScale / 25.4;
  x += o.originX;
  y += o.originY + shiftY;
  if (o.landscape) return {y * s, 10 - x * s};
  return {x * s, y * s};
}

// The centre of a circle of radius `r` pixels drawn about a pixel: along
// the row and the column through it, the ink nearest to each expected rim
// point, within `tolerance` pixels of it.
std::optional<std::pair<double, double>> CircleCentre(const Image& image, int px, int py, double r,
                                                      int tolerance) {
  const auto nearest = [&](int from, bool alongRow) -> std::optional<int> {
    for (int d = 0; d <= tolerance; ++d) {
      for (const int at : {from - d, from + d}) {
        const int x = alongRow ? at : px;
        const int y = alongRow ? py : at;
        if (image.At(x, y) < 128) return at;
      }
    }
    return std::nullopt;
  };
  const int rim = static_cast<int>(std::lround(r));
  const auto left = nearest(px - rim, true);
  const auto right = nearest(px + rim, true);
  const auto top = nearest(py - rim, false);
  const auto bottom = nearest(py + rim, false);
  if (!left || !right || !top || !bottom) return std::nullopt;
  return std::pair{(*left + *right) / 2.0, (*top + *bottom) / 2.0};
}

// The centre of the sphere of radius r (mm on the paper) expected at `p`,
// as Ghostscript draws the PostScript file.
std::optional<PaperPoint> SphereByGhostscript(const std::filesystem::path& file, PaperPoint p,
                                              double r, std::string& why) {
  Image image;
  if (testing::RenderPostScript(file, kDpi, image, why) != 0 ||
      why.find("Error") != std::string::npos) {
    return std::nullopt;
  }
  const auto c = CircleCentre(image, static_cast<int>(std::lround(p.x * kDpi)),
                              static_cast<int>(std::lround(image.height - p.y * kDpi)),
                              r / 25.4 * kDpi, kDpi / 20);
  if (!c) return std::nullopt;
  return PaperPoint{c->first / kDpi, (image.height - c->second) / kDpi};
}

// The same from hp2xx, against a circle written by hand at the expected
// device point, since hp2xx puts its ink a little off its nominal grid.
std::optional<PaperPoint> SphereByHp2xx(const std::string& hpgl, const std::filesystem::path& file,
                                        PlotLanguage language, PaperPoint p, double r,
                                        std::string& why) {
  const double units = testing::Units(language);
  const auto centre = [&](const std::filesystem::path& path,
                          const std::string& text) -> std::optional<std::pair<double, double>> {
    testing::WriteFile(path, text);
    Image image;
    if (testing::RenderHpgl(path, 12 * units, 9 * units, image, why) != 0 ||
        why.find("HPGL command(s) ignored: 0") == std::string::npos) {
      return std::nullopt;
    }
    const int x = static_cast<int>(testing::DeviceX(language, p) / 10);
    const int y = static_cast<int>(image.height - testing::DeviceY(language, p) / 10);
    return CircleCentre(image, x, y, r / 25.4 * units / 10, static_cast<int>(units / 200));
  };
  const auto drawn = centre(file, hpgl);
  const std::string reference = "IN;PA;SP1;PU" +
                                std::to_string(std::lround(testing::DeviceX(language, p))) + "," +
                                std::to_string(std::lround(testing::DeviceY(language, p))) + ";CI" +
                                std::to_string(std::lround(r / 25.4 * units)) + ";PU;SP0;\r\n";
  const auto wanted = centre(file.parent_path() / (file.stem().string() + "_ref.hpgl"), reference);
  if (!drawn || !wanted) return std::nullopt;
  // 10 plotter units a pixel; the device turns the paper by a quarter.
  const double shiftX = (drawn->first - wanted->first) * 10;
  const double shiftY = -(drawn->second - wanted->second) * 10;
  return PaperPoint{p.x + shiftY / (0.9907 * units), p.y - shiftX / units};
}

// The centre symbol of the first sphere of a PLOTCALL file, with the origin
// moves added up as PLOTCALL adds them.
std::optional<PaperPoint> SphereByPlotCall(const std::string& text, bool old) {
  std::istringstream lines(text);
  std::string line;
  PaperPoint origin;
  while (std::getline(lines, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream words(line);
    double x = 0, y = 0;
    if (!old) {
      std::string op;
      words >> op >> x >> y;
      if (op == "TR") origin = {origin.x + x, origin.y + y};
      if (op == "PS" && line.find("\"'\"") != std::string::npos) {
        return PaperPoint{origin.x + x, origin.y + y};
      }
      continue;
    }
    int code = 0;
    words >> x >> y >> code;
    if (code == 1 && line.find('"') == std::string::npos) origin = {origin.x + x, origin.y + y};
    if (code == 4 && line.find("\"'\"") != std::string::npos) {
      return PaperPoint{origin.x + x, origin.y + y};
    }
  }
  return std::nullopt;
}

std::string Name(PlotLanguage language) { return "lang" + std::to_string(CodeOf(language)); }

// Key G with a new prefix, the plot run, Esc back to the main menu.
std::string PlotKeys(const std::string& prefix) { return "g" + prefix + "\rp\x1b"; }

TEST(KrvPlot, TheSphereLandsOnTheSamePlaceOfThePaperInAllSixLanguages) {
  if (!testing::HaveTool("gs") || !testing::HaveTool("hp2xx")) {
    GTEST_SKIP() << "needs gs and hp2xx (Debian packages ghostscript, hp2xx)";
  }
  KrvPlotFixture f("krvplot_same_place");
  f.Load("krvtest");
  f.Invert(8);
  PlotSettings& plot = f.common->plot;
  for (const bool ownPages : {false, true}) {
    plot.ShNewPage = ownPages;
    const PageOrientation o = PageOrientationOf(plot);
    const PaperPoint expected = OnPaper(o, plot.SphereX(1), plot.SphereY(1));
    const double r = plot.SphereRadius(1) * o.plotScale;
    for (int code = 0; code <= 5; ++code) {
      const PlotLanguage language = static_cast<PlotLanguage>(code);
      SCOPED_TRACE(Name(language) + (ownPages ? " landscape" : " portrait"));
      plot.PlotLanguage = static_cast<PlotLang>(code);
      const std::string prefix = Name(language) + (ownPages ? "l" : "p");
      ASSERT_EQ(f.Plot(PlotKeys(prefix)).next, ChainProgram::KrvMen1) << f.Screen();
      const std::filesystem::path file = f.Folder() / (prefix + (ownPages ? ".p" : ".psh"));
      const std::string text = testing::ReadFile(file);
      ASSERT_FALSE(text.empty());
      std::string why;
      std::optional<PaperPoint> at;
      switch (language) {
        case PlotLanguage::PlotCall2:
        case PlotLanguage::PlotCallOld:
          at = SphereByPlotCall(text, language == PlotLanguage::PlotCallOld);
          break;
        case PlotLanguage::PostScript: at = SphereByGhostscript(file, expected, r, why); break;
        case PlotLanguage::LaserJet3:
          at = SphereByHp2xx(testing::HpglOfLaserJet(text), f.Folder() / (prefix + ".hpgl"),
                             language, expected, r, why);
          break;
        default:
          at = SphereByHp2xx(text, f.Folder() / (prefix + ".hpgl"), language, expected, r, why);
      }
      ASSERT_TRUE(at.has_value()) << why;
      // 0.5 mm, at 100 dots to the inch.
      EXPECT_NEAR(at->x, expected.x, 0.02);
      EXPECT_NEAR(at->y, expected.y, 0.02);
    }
  }
}

// The stations of the P page of a case, by an equal-area projection of
// their take-off angles and azimuths worked here, must find ink of their
// symbols; each box of a trace must hold ink.
void ExpectStationsAndTraces(KrvPlotFixture& f, const Image& image, int page) {
  const ChainCommon& c = *f.common;
  const PlotSettings& plot = c.plot;
  const PageOrientation o = PageOrientationOf(plot);
  const double shift = (page == 2 && !plot.ShNewPage) ? 10 - o.originY : 0;
  int stations = 0;
  for (int i = 1; i <= c.data.StationCount; ++i) {
    const Seismogram& s = c.seis(i);
    if (!s.InUse || s.PlotIndex(1) == 0 || static_cast<int>(s.PhaseCode) != page) continue;
    SCOPED_TRACE(s.StationName);
    const double r = plot.SphereRadius(page) * std::sqrt(2.0) * std::sin(s.TakeOffAngle / 2);
    const double az = s.Azimuth * kPi / 180;
    const PaperPoint p = OnPaper(o, plot.SphereX(page) + r * std::sin(az),
                                 plot.SphereY(page) + r * std::cos(az), shift);
    const int x = static_cast<int>(p.x * kDpi);
    const int y = static_cast<int>(image.height - p.y * kDpi);
    EXPECT_GT(testing::InkIn(image, x - 2, y - 2, x + 2, y + 2).count, 3);
    const PaperPoint b0 = OnPaper(o, s.PlotXY(1) + kTraceIndent, s.PlotXY(2), shift);
    const PaperPoint b1 =
        OnPaper(o, s.PlotXY(1) + double{plot.FormatWidth(1)}, s.PlotXY(2) + 20, shift);
    EXPECT_GT(
        testing::InkIn(image, static_cast<int>(b0.x * kDpi),
                       static_cast<int>(image.height - b1.y * kDpi), static_cast<int>(b1.x * kDpi),
                       static_cast<int>(image.height - b0.y * kDpi))
            .count,
        40);
    ++stations;
  }
  EXPECT_GT(stations, 3);
}

TEST(KrvPlot, StationsLieOnTheSphereAtTheirAzimuthsAndTracesInTheirBoxes) {
  if (!testing::HaveTool("gs")) GTEST_SKIP() << "needs gs (Debian package ghostscript)";
  for (const char* name : {"krvtest", "tensor", "doublet"}) {
    SCOPED_TRACE(name);
    KrvPlotFixture f(std::string("krvplot_") + name);
    f.Load(name);
    f.Invert(8);
    f.common->plot.PlotLanguage = PlotLang::PostScript;
    f.common->plot.SphereLetters = false;  // stations as circles, for the measure
    ASSERT_EQ(f.Plot(PlotKeys(name)).next, ChainProgram::KrvMen1) << f.Screen();
    Image image;
    std::string output;
    ASSERT_EQ(
        testing::RenderPostScript(f.Folder() / (std::string(name) + ".psh"), kDpi, image, output),
        0)
        << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    ExpectStationsAndTraces(f, image, 1);
    ExpectStationsAndTraces(f, image, 2);
  }
}

// Three rows of format 2, each a run kept by its question, the first made
// new and the others appended.
void PlotThreeRows(KrvPlotFixture& f, PlotLang language) {
  ChainCommon& c = *f.common;
  c.plot.PlotLanguage = language;
  for (int i = 1; i <= 4; ++i) c.seis(i).PlotIndex(2) = i + 1;
  // N: format 2 with 5 boxes across, 30 mm between rows, codes at the left;
  // E, D: the spheres in box 1; then the plot file, and three runs.
  const std::string options =
      "on2"
      "5\r30\r1\r"
      "\r\r"
      "ed\x1b\x1b";
  ASSERT_EQ(f.Plot(options + "grows\r"
                             "py"
                             "py"
                             "py"
                             "\x1b")
                .next,
            ChainProgram::KrvMen1)
      << f.Screen();
}

TEST(KrvPlot, ThreeAppendedRowsOfFormatTwoAreOneFileForGhostscriptAndHp2xx) {
  if (!testing::HaveTool("gs") || !testing::HaveTool("hp2xx")) {
    GTEST_SKIP() << "needs gs and hp2xx (Debian packages ghostscript, hp2xx)";
  }
  for (const PlotLang language : {PlotLang::PostScript, PlotLang::Plot8x11}) {
    SCOPED_TRACE(static_cast<int>(language));
    KrvPlotFixture f("krvplot_rows_" + std::to_string(static_cast<int>(language)));
    f.Load("krvtest");
    f.Invert(8);
    PlotThreeRows(f, language);
    const PlotSettings& plot = f.common->plot;
    EXPECT_EQ(plot.RowPosition, 60);
    EXPECT_TRUE(plot.AppendMode);
    const PageOrientation o = PageOrientationOf(plot);
    const std::string text = testing::ReadFile(f.Folder() / "rows.phm");
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(testing::AllLinesEndInCrLf(text));
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      const PaperPoint expected = OnPaper(o, plot.SphereX(1), plot.SphereY(1), -30.0 * row);
      std::string why;
      const std::optional<PaperPoint> at =
          language == PlotLang::PostScript
              ? SphereByGhostscript(f.Folder() / "rows.phm", expected, plot.SphereRadius(1), why)
              : SphereByHp2xx(text, f.Folder() / "rows.hpgl", PlotLanguage::Plot8x11, expected,
                              plot.SphereRadius(1), why);
      ASSERT_TRUE(at.has_value()) << why;
      EXPECT_NEAR(at->x, expected.x, 0.02);
      EXPECT_NEAR(at->y, expected.y, 0.02);
    }
  }
}

// The circle of the P sphere on the screen, about the pixel of its centre.
void ExpectSphereOnScreen(const KrvPlotFixture& f, const Image& image, int page) {
  const PlotSettings& plot = f.common->plot;
  const ScreenScale scale = PageScreenScale(639, 479, 1);
  const double x = plot.SphereX(page) * scale.pixelsPerMmX;
  const double y = 479 - plot.SphereY(page) * scale.pixelsPerMmY;
  const auto c = CircleCentre(image, RoundHalfEven(x), RoundHalfEven(y),
                              plot.SphereRadius(page) * scale.pixelsPerMmX, 2);
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->first, x, 1);
  EXPECT_NEAR(c->second, y, 1);
}

// Rows of format 2 lift their screen; a run of format 1 after them stands
// on the whole screen again, as its file does.
TEST(KrvPlot, AFormatOneRunAfterRowsOfFormatTwoIsDrawnOnTheWholeScreen) {
  KrvPlotFixture f("krvplot_rows_then_one");
  f.Load("krvtest");
  f.Invert(8);
  PlotThreeRows(f, PlotLang::PostScript);
  f.common->plot.PauseBetweenPlots = true;
  // N: format 1, the time scale kept; the keys end at the pause after the P page.
  EXPECT_EQ(f.Plot("on1\r\x1bp").exitStatus, 3);
  EXPECT_EQ(f.common->plot.RowPosition, 0);
  ExpectSphereOnScreen(f, f.ScreenPicture("format1.ppm"), 1);
}

// The screen shows the page that goes to the file: the sphere about the
// pixel of its centre, in the scale of the screen.
TEST(KrvPlot, TheScreenShowsTheSameSphereAndTraces) {
  for (const char* name : {"krvtest", "tensor", "doublet"}) {
    SCOPED_TRACE(name);
    KrvPlotFixture f(std::string("krvplot_screen_") + name);
    f.Load(name);
    f.Invert(8);
    PlotSettings& plot = f.common->plot;
    plot.PauseBetweenPlots = true;
    plot.SphereLetters = false;  // stations as squares on the screen
    for (int page = 1; page <= 2; ++page) {
      SCOPED_TRACE(page);
      // The keys end at the pause after the page.
      const std::string keys = std::string("gnul\rp") + (page == 2 ? " " : "");
      EXPECT_EQ(f.Plot(keys).exitStatus, 3);
      const Image image =
          f.ScreenPicture(std::string(name) + "_page" + std::to_string(page) + ".ppm");
      ExpectSphereOnScreen(f, image, page);
      const ScreenScale scale = PageScreenScale(639, 479, 1);
      // Each trace of the page in its box, and its station a square of
      // min(3.5, 0.05 R) mm on the sphere, ink at its four corners.
      const ChainCommon& common = *f.common;
      for (int i = 1; i <= common.data.StationCount; ++i) {
        const Seismogram& s = common.seis(i);
        if (!s.InUse || s.PlotIndex(1) == 0 || static_cast<int>(s.PhaseCode) != page) continue;
        const double r = plot.SphereRadius(page) * std::sqrt(2.0) * std::sin(s.TakeOffAngle / 2);
        const double az = s.Azimuth * kPi / 180;
        const double sx = plot.SphereX(page) + r * std::sin(az);
        const double sy = plot.SphereY(page) + r * std::cos(az);
        const double h = std::min(3.5, 0.05 * plot.SphereRadius(page)) / 2;
        for (const auto& [dx, dy] : {std::pair{-h, -h}, {h, -h}, {h, h}, {-h, h}}) {
          EXPECT_LT(image.At(RoundHalfEven((sx + dx) * scale.pixelsPerMmX),
                             RoundHalfEven(479 - (sy + dy) * scale.pixelsPerMmY)),
                    128)
              << s.StationName;
        }
        const int x0 = RoundHalfEven((s.PlotXY(1) + kTraceIndent) * scale.pixelsPerMmX);
        const int x1 = RoundHalfEven((s.PlotXY(1) + 40) * scale.pixelsPerMmX);
        const int y0 = RoundHalfEven(479 - (s.PlotXY(2) + 20) * scale.pixelsPerMmY);
        const int y1 = RoundHalfEven(479 - s.PlotXY(2) * scale.pixelsPerMmY);
        EXPECT_GT(testing::InkIn(image, x0, y0, x1, y1).count, 40) << s.StationName;
      }
    }
  }
}

// Settings that a damaged parameter file or an old menu can leave: every
// one ends in a page that Ghostscript reads, whatever it draws.
TEST(KrvPlot, SettingsOfZeroOrOutOfRangeNeitherHangNorCrashAPlot) {
  if (!testing::HaveTool("gs")) GTEST_SKIP() << "needs gs (Debian package ghostscript)";
  struct Damage {
    const char* name;
    void (*apply)(ChainCommon&);
  };
  const Damage damages[] = {
      {"dash",
       [](ChainCommon& c) {
         c.plot.DashIncrement = 0;
         c.plot.SynthLineType = 0;
       }},
      {"timescale",
       [](ChainCommon& c) {
         c.plot.LpTimeScale = -0.0f;
         c.plot.SpTimeScale = 1e-30f;
       }},
      {"length",
       [](ChainCommon& c) {
         for (PhaseDataKind& k : c.pdt) k.PdtPlotLength = 0;
         c.pdt(1).PdtPlotLength = 1e30f;
       }},
      {"moment",
       [](ChainCommon& c) {
         c.sources(1).Moment = 0;
         c.inversion.Tau = 1e30f;
       }},
      {"positions",
       [](ChainCommon& c) {
         c.plot.TitlePosition = 99;
         c.plot.StfPosition = -4;
         c.plot.AmpScalePosition = 41;
         c.plot.SphereRadius(1) = -30;
         c.plot.FormatHeight(1) = 0;
         c.seis(1).PlotIndex(1) = 77;
         c.seis(2).PlotXY(1) = 100000;
         c.seis(3).StationTypeCode = static_cast<Pdt>(12);
       }},
      {"peaks",
       [](ChainCommon& c) {
         for (Seismogram& s : c.seis) {
           s.PeakAmplitude = 0;
           s.SampleInterval = s.SampleInterval > 0 ? s.SampleInterval : 0;
         }
         c.seis(4).SampleInterval = 0;
         c.seis(5).Po2 = -10;
         c.seis(6).Po2 = 100000;
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    KrvPlotFixture f(std::string("krvplot_damaged_") + d.name);
    f.Load("krvtest");
    f.Invert(8);
    f.common->plot.PlotLanguage = PlotLang::PostScript;
    d.apply(*f.common);
    // The time-scale dialogue of a scale of 0 is answered with Enter.
    ASSERT_EQ(f.Plot("gfig\rp\r\r\r\r\x1b").next, ChainProgram::KrvMen1) << f.Screen();
    Image image;
    std::string output;
    ASSERT_EQ(testing::RenderPostScript(f.Folder() / "fig.psh", kDpi, image, output), 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    // Nor do they run away into millions of dashes: a page is some 100 kB.
    EXPECT_LT(std::filesystem::file_size(f.Folder() / "fig.psh"), 1000000u);
  }
}

// A title cannot end its label or add commands to the file.
TEST(KrvPlot, ATitleWithQuotesBracketsAndControlsStaysOneLabel) {
  if (!testing::HaveTool("gs")) GTEST_SKIP() << "needs gs (Debian package ghostscript)";
  KrvPlotFixture f("krvplot_title");
  f.Load("krvtest");
  f.Invert(8);
  f.common->plot.PrmTitle = "Q\"(x)\" showpage % [1]\x1b\x03\r";
  for (const PlotLang language :
       {PlotLang::PostScript, PlotLang::PlotCall2Plus, PlotLang::Plot8x11}) {
    f.common->plot.PlotLanguage = language;
    const std::string prefix = "t" + std::to_string(static_cast<int>(language));
    ASSERT_EQ(f.Plot(PlotKeys(prefix)).next, ChainProgram::KrvMen1) << f.Screen();
    const std::string text = testing::ReadFile(f.Folder() / (prefix + ".psh"));
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_TRUE(testing::AllLinesEndInCrLf(text));
    if (language == PlotLang::PostScript) {
      EXPECT_NE(text.find("(Q\"\\(x\\)\" showpage \\% [1]) S"), std::string::npos);
      Image image;
      std::string output;
      ASSERT_EQ(testing::RenderPostScript(f.Folder() / (prefix + ".psh"), kDpi, image, output), 0);
      EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    }
    if (language == PlotLang::PlotCall2Plus) {
      EXPECT_NE(text.find("\"Q'(x)' showpage % [1]\""), std::string::npos);
    }
    if (language == PlotLang::Plot8x11) {
      EXPECT_NE(text.find(";LBQ\"(x)\" showpage % [1]\x03"), std::string::npos);
    }
  }
}

// The picture of a kept row goes to screen.tmp at the hand-over and comes
// back at the next start, with the row's place; without room for it the
// rows are still joined, and at their places.
TEST(KrvPlot, KeptRowsSurviveTheHandOverWithOrWithoutTheScreenBuffer) {
  for (const bool buffer : {true, false}) {
    SCOPED_TRACE(buffer);
    KrvPlotFixture f(std::string("krvplot_hand_over_") + (buffer ? "buffer" : "none"));
    f.Load("krvtest");
    f.Invert(8);
    if (!buffer) f.freeMemory = 100000;
    PlotThreeRows(f, PlotLang::PostScript);
    const std::string screenTmp = f.common->config.TempDir + "screen.tmp";
    EXPECT_EQ(files::Exists(screenTmp), buffer);
    // A fourth row after the hand-over: the kept picture is put back under it.
    f.common->plot.RowPosition = 0;  // the picture's record of the place wins
    ASSERT_EQ(f.Plot("py\x1b").next, ChainProgram::KrvMen1) << f.Screen();
    EXPECT_EQ(f.common->plot.RowPosition, buffer ? 90 : 30);
    const std::string text = testing::ReadFile(f.Folder() / "rows.phm");
    EXPECT_EQ(testing::Count(text, "%!"), 1);
    EXPECT_EQ(testing::Count(text, "showpage"), 1);
  }
}

// With SH on a page of its own, each of the two files names a symbol set
// before its first text, as its reader starts every file without one.
// Without spheres the SH page begins with the station codes, in the set
// that the P page ended with.
TEST(KrvPlot, EachPlotCallFileOfARunNamesItsSymbolSet) {
  KrvPlotFixture f("krvplot_plotcall_sets");
  f.Load("krvtest");
  f.Invert(8);
  f.common->plot.ShNewPage = true;
  f.common->plot.SpherePlot(1) = false;
  f.common->plot.SpherePlot(2) = false;
  for (const PlotLang language : {PlotLang::PlotCall2Plus, PlotLang::PlotCallBefore2}) {
    SCOPED_TRACE(static_cast<int>(language));
    f.common->plot.PlotLanguage = language;
    const std::string prefix = "two" + std::to_string(static_cast<int>(language));
    ASSERT_EQ(f.Plot(PlotKeys(prefix)).next, ChainProgram::KrvMen1) << f.Screen();
    for (const char* extension : {".p", ".sh"}) {
      const std::string first =
          testing::FirstQuotedLine(testing::ReadFile(f.Folder() / (prefix + extension)));
      EXPECT_TRUE(first.rfind("SS \"set", 0) == 0 || first.rfind("0,0,5,\"set", 0) == 0)
          << extension << ": " << first;
    }
  }
}

TEST(KrvPlot, NoPlotRunBeforeTheSynthetics) {
  KrvPlotFixture f("krvplot_no_synthetics");
  f.Load("krvtest");
  // The keys end at the message.
  const testing::ProgramRun run = f.Plot("gnone\rp");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_NE(f.Screen().find("Synthetics not yet calculated. Choose Iterate in Main Menu"),
            std::string::npos)
      << f.Screen();
  EXPECT_FALSE(std::filesystem::exists(f.Folder() / "none.psh"));
}

}  // namespace
}  // namespace krv::plot
