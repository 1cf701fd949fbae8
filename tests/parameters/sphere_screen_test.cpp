// The focal spheres on the screen: layout, labels, what each choice draws,
// and the dialogue by keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/helpers.h"
#include "parameters/men2_fixture.h"
#include "parameters/sphere_layout.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

using testing::ChainRun;
using testing::Men2Fixture;
using testing::SetSeismogram;

// Angles come in degrees and are stored as single-precision radians, so 40 becomes about 0.698.
// The one element of 1 with NTau = 1 leaves the source with the shortest time function.
void SetSource(Source& s, double strike, double dip, double rake) {
  s.SourceParams(1) = static_cast<float>(FnRad(strike));
  s.SourceParams(2) = static_cast<float>(FnRad(dip));
  s.SourceParams(3) = static_cast<float>(FnRad(rake));
  s.SourceParams(11) = 1;  // a strike-slip tensor, whatever the angles
  s.NTau = 1;
  s.Atau(1) = 1;
}

// Rows are counted from 1, and each ends in a newline, so a search in the result cannot match text
// that runs from one row into the next.
std::string ScreenText(const Men2Fixture& f) {
  std::string text;
  for (int r = 1; r <= f.console->screen().Rows(); ++r) text += f.Row(r) + "\n";
  return text;
}

// Counts the pixels that are not 0, each comparison adding 0 or 1. Pixels are counted from 0,
// unlike the text rows.
int Lit(const Men2Fixture& f) {
  int n = 0;
  const Screen& s = f.console->screen();
  for (int y = 0; y < s.PixelHeight(); ++y) {
    for (int x = 0; x < s.PixelWidth(); ++x) n += s.Pixel(x, y) != 0;
  }
  return n;
}

TEST(SphereLayout, PlacementLabelsAndStations) {
  DisplayConfig vga;
  vga.XMax = 639;
  vga.YMax = 479;
  vga.AspectRatio = 1;
  vga.TextCols = 80;
  const SpherePlacement second = SphereOnScreen(vga, 2);
  EXPECT_EQ(second.radius, 80);
  // The screen is cut in thirds and a sphere sits in the middle of its own: 106.5 + 213 = 319.5
  // for the second, the middle of the 640 pixels.
  EXPECT_DOUBLE_EQ(second.cx, 639 / 6.0 + 639 / 3.0);
  EXPECT_DOUBLE_EQ(second.cy, 479 / 2.0 + 20);
  EXPECT_EQ(SphereTextColumn(vga, 3), 56);
  // North is up: the rim point north of the centre has the smaller row.
  const PixelPoint north = ToPixel(second, {0, 1});
  // Rows grow downwards, so north is a subtraction: 259.5 - 80 = 179.5, which rounds to the even
  // 180.
  EXPECT_EQ(north.y, RoundHalfEven(second.cy - 80));

  Source dc;
  SetSource(dc, 0, 45, 90);
  // With a rake of 90 the second plane strikes the opposite way and dips 90 - 45, hence 180 and 45
  // in rows 5 and 6.
  auto rows = SphereLabels(dc, 2, SphereWave::P, SpherePatterns::Both);
  EXPECT_EQ(rows[0], "Source 2");
  EXPECT_EQ(rows[3], "Rake 90");
  EXPECT_EQ(rows[4], "NP 2");
  EXPECT_EQ(rows[5], "Str  180");
  EXPECT_EQ(rows[6], "Dip  45");
  EXPECT_EQ(SphereLabels(dc, 2, SphereWave::SH, SpherePatterns::Both)[4], "");
  EXPECT_EQ(SphereLabels(dc, 2, SphereWave::P, SpherePatterns::MomentTensor)[1], "");
  Source none;
  // A first parameter of -999 marks a source without a double couple. Its strike then reads N/A,
  // and the second plane is left out.
  none.SourceParams(1) = -999;
  rows = SphereLabels(none, 1, SphereWave::P, SpherePatterns::DoubleCouple);
  EXPECT_EQ(rows[1], "Str  N/A");
  EXPECT_EQ(rows[4], "");

  ChainCommon c;
  SetSeismogram(c, 1, Pdt::WWLP, 0);
  c.seis(1).TakeOffAngle = 0;  // straight down: the centre
  SetSeismogram(c, 2, Pdt::WWLS, 90);
  c.seis(2).TakeOffAngle = static_cast<float>(FnRad(90));  // on the rim, east
  SetSeismogram(c, 3, Pdt::WWLP, 0);
  c.seis(3).InUse = false;
  const SpherePlacement first = SphereOnScreen(vga, 1);
  // The third seismogram is not in use and gets no symbol, so two remain, in the order of the
  // seismograms.
  const auto symbols = StationSymbols(c, first);
  ASSERT_EQ(symbols.size(), 2u);
  const int cx = RoundHalfEven(first.cx), cy = RoundHalfEven(first.cy);
  EXPECT_TRUE(symbols[0].box);
  EXPECT_EQ(symbols[0].a.from, (PixelPoint{cx - 4, cy - 2}));
  EXPECT_FALSE(symbols[1].box);
  // A take-off angle of 90 degrees puts the station a full radius, 80 pixels, from the centre. One
  // pixel of slack allows for rounding.
  EXPECT_NEAR(symbols[1].b.from.x, cx + 80, 1);
  EXPECT_EQ(symbols[1].b.from.y, cy - 2);
}

TEST(SphereLayout, WhatEachChoiceDraws) {
  Source dc;
  SetSource(dc, 30, 40, 90);
  const SpherePicture sv = PictureOfSource(dc, SphereWave::SV, SpherePatterns::DoubleCouple);
  EXPECT_TRUE(sv.doubleCoupleLines.empty());  // no SV lines of a double couple
  EXPECT_FALSE(sv.doubleCoupleDots.empty());
  EXPECT_TRUE(sv.tensorCurves.empty());
  const SpherePicture p = PictureOfSource(dc, SphereWave::P, SpherePatterns::DoubleCouple);
  // One line for each of the two nodal planes.
  EXPECT_EQ(p.doubleCoupleLines.size(), 2u);
  // The SV dots of a double couple lie three degrees apart, the others ten;
  // the tensor's fall between those of the double couple.
  EXPECT_EQ(DoubleCoupleDotGrid(SphereWave::SV).SpacingDeg, 3);
  EXPECT_EQ(DoubleCoupleDotGrid(SphereWave::SH).SpacingDeg, 10);
  EXPECT_EQ(TensorDotGrid().FirstTakeOffDeg, 6);
  const SpherePicture mt = PictureOfSource(dc, SphereWave::P, SpherePatterns::MomentTensor);
  // The source has a valid double couple here, so it is the choice of pattern alone that empties
  // these lists.
  EXPECT_TRUE(mt.doubleCoupleLines.empty());
  EXPECT_TRUE(mt.doubleCoupleDots.empty());
  EXPECT_FALSE(mt.tensorCurves.empty());
  Source none;
  none.SourceParams(1) = -999;
  // The marker above takes away only the double couple. This component keeps the tensor from being
  // zero, so Both still has curves to draw.
  none.SourceParams(11) = 1;
  const SpherePicture both = PictureOfSource(none, SphereWave::P, SpherePatterns::Both);
  EXPECT_TRUE(both.doubleCoupleLines.empty());
  EXPECT_FALSE(both.tensorCurves.empty());
}

TEST(SphereScreen, FourSourcesTakeTwoScreens) {
  Men2Fixture f;
  ChainCommon& c = *f.common;
  SetSeismogram(c, 1, Pdt::WWLP, 30);
  c.inversion.SourceCount = 4;
  for (int s = 1; s <= 4; ++s) SetSource(c.sources(s), 40.0 * s, 50, 90);
  // The keys run out at the wait after the last sphere.
  const ChainRun run = f.Key('f', "1 ");
  EXPECT_EQ(run.exitStatus, 3);
  const std::string text = ScreenText(f);
  EXPECT_NE(text.find("Source 4"), std::string::npos);
  // Source 2 stood on the first screen, so its absence shows that the screen was cleared before
  // source 4 was drawn.
  EXPECT_EQ(text.find("Source 2"), std::string::npos);
  EXPECT_EQ(f.Text(2, 3, 8), "Source 4");  // alone, in column 1
  EXPECT_NE(text.find("Focal spheres (P Wave)"), std::string::npos);
  EXPECT_NE(text.find("Press any key to continue"), std::string::npos);
  // A loose floor: it shows that a sphere was plotted without fixing its exact pixels.
  EXPECT_GT(Lit(f), 500);
}

TEST(SphereScreen, ChoicesAndWaysOut) {
  Men2Fixture tensor;
  ChainCommon& c = *tensor.common;
  c.inversion.MomentTensorMode = true;
  SetSource(c.sources(1), 0, 90, 0);
  // In moment tensor mode a second question follows: 3 picks the SV wave, then 2 the tensor alone.
  EXPECT_EQ(tensor.Key('f', "32").exitStatus, 3);
  std::string text = ScreenText(tensor);
  EXPECT_NE(text.find("Focal spheres (SV Wave)"), std::string::npos);
  EXPECT_EQ(text.find("Str "), std::string::npos);  // the tensor alone: no angles
  EXPECT_NE(text.find("\xC4 \xC4 MT"), std::string::npos);
  EXPECT_EQ(text.find(" DC"), std::string::npos);

  // The pattern question stands under the wave question, whole.
  Men2Fixture asked;
  asked.common->inversion.MomentTensorMode = true;
  // Only the wave is answered, so the keys run out with the cursor still on the row of the pattern
  // question.
  EXPECT_EQ(asked.Key('f', "2").exitStatus, 3);
  const std::string second = "Double Couple (1), Moment Tensor (2) or Both (3) radiation patterns?";
  const int row = asked.console->screen().CursorRow();
  EXPECT_EQ(asked.Text(row, 1, static_cast<int>(second.size())), second);
  EXPECT_EQ(asked.Text(row - 1, 1, 32), "P (1), SH (2) or SV (3) plotted?");

  Men2Fixture esc;
  EXPECT_EQ(esc.Key('f', "\x1b").next, ChainProgram::KrvMen1);
  EXPECT_EQ(Lit(esc), 0);  // nothing drawn

  Men2Fixture quit;
  // With four sources a second screen is still to come when q is pressed, so q has something to
  // cut short.
  quit.common->inversion.SourceCount = 4;
  for (int s = 1; s <= 4; ++s) SetSource(quit.common->sources(s), 10, 20, 30);
  EXPECT_EQ(quit.Key('f', "2q").next, ChainProgram::KrvMen1);  // q after the first row
  // Leaving early must also bring the screen back from graphics to text.
  EXPECT_EQ(quit.console->screen().Mode(), DisplayMode::Text);
}

}  // namespace
}  // namespace krv
