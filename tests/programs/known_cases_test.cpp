// Earthquakes with known answers, inverted through the built programs by keys
// as a seismologist does it: banner, set-up (prefix, read .PRM and .INV),
// main menu, iterations. The solution is read from the last screen of the
// main menu and held against the true source of each case, whose seismograms
// were computed by another method (plane-wave propagators and reciprocity).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace krv {
namespace {

namespace fs = std::filesystem;

const std::string kCases = std::string(KRV_SOURCE_DIR) + "/tests/setup/data";

// Banner, prefix, read both files, the keys that the read asks for, continue
// to the main menu.
std::string OpeningKeys(const std::string& prefix, const std::string& afterRead = "") {
  return " i" + prefix + "\rr\r\r" + afterRead + "c";
}
// Automatic realignment by cross-correlation for GDLP and GDLS.
std::string RealignKeys(int lpWindow, int lpTolerance, int shWindow, int shTolerance) {
  return "r0\r0\r" + std::to_string(lpWindow) + "\r" + std::to_string(lpTolerance) + "\r" +
         std::to_string(shWindow) + "\r" + std::to_string(shTolerance) + "\r";
}
// Eight iterations and the key that hands back to the main menu.
const std::string kEight = "i8\r";

// One source as the main menu shows it, read by the columns of its fields.
struct ShownSource {
  bool momentTensor = false;
  int source = 0;
  std::array<double, 3> angles{};  // strike, dip, rake, degrees
  std::array<double, 6> tensor{};  // Mnn Mee Mdd Mne Mnd Med, ratios of the moment
  double depth = 0, timeOffset = 0, distanceOffset = 0, azimuthOffset = 0, moment = 0;
  double rdTotal = 0;  // R/D %, all seismograms
};

// The screen's rows without the frame's first character; the values of a
// row then stand at their column less 2.
std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  const std::string bar = "\u2551";
  for (std::string line; std::getline(in, line);) {
    rows.push_back(line.rfind(bar, 0) == 0 ? line.substr(bar.size()) : line);
  }
  return rows;
}

std::optional<std::string> RowStarting(const std::vector<std::string>& rows,
                                       const std::string& label) {
  for (const std::string& row : rows) {
    if (row.rfind(label, 0) == 0) return row;
  }
  return std::nullopt;
}

// Fields of the given widths from column 8 of the frame (index 6 of a row).
std::vector<double> Fields(const std::string& row, const std::vector<int>& widths) {
  std::vector<double> values;
  std::size_t at = 6;
  for (int width : widths) {
    values.push_back(std::stod(row.substr(at, static_cast<std::size_t>(width))));
    at += static_cast<std::size_t>(width);
  }
  return values;
}

std::optional<ShownSource> ReadMainMenu(const std::string& screen) {
  const std::vector<std::string> rows = Rows(screen);
  if (rows.empty() || rows[0].find("MAIN MENU FOR") == std::string::npos) return std::nullopt;
  ShownSource shown;
  shown.momentTensor = rows[0].find("MOMENT TENSOR") != std::string::npos;
  const auto source = RowStarting(rows, "Source (subevent) number");
  const auto model = RowStarting(rows, "Model ");
  const auto rd = RowStarting(rows, "R/D %");
  if (!source || !model || !rd) return std::nullopt;
  shown.source = std::stoi(source->substr(25, 4));
  // Model line: the mechanism, depth F(6,1), duration and three offsets
  // F(5,1), the moment E(6,3).
  std::vector<int> widths(shown.momentTensor ? 6 : 3, 6);
  for (int w : {6, 5, 5, 5, 5, 10}) widths.push_back(w);
  const std::vector<double> v = Fields(*model, widths);
  const std::size_t n = shown.momentTensor ? 6 : 3;
  for (std::size_t k = 0; k < n; ++k) {
    if (shown.momentTensor) {
      shown.tensor[k] = v[k];
    } else {
      shown.angles[k] = v[k];
    }
  }
  shown.depth = v[n];
  shown.timeOffset = v[n + 2];
  shown.distanceOffset = v[n + 3];
  shown.azimuthOffset = v[n + 4];
  shown.moment = v[n + 5];
  shown.rdTotal = Fields(*rd, {9})[0];
  return shown;
}

struct ProgramRun {
  int status = -1;
  std::string screen;
};

// Runs krv on the keys in a fresh folder holding the case's two files and a
// configuration of its own; the pipe front end prints the last screen.
ProgramRun RunKeys(const std::string& folder, const std::string& name, const std::string& keys) {
  const fs::path work =
      fs::temp_directory_path() / ("krv-known-" + name + "-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(std::hash<std::string>{}(keys)));
  fs::remove_all(work);
  fs::create_directories(work / "root" / "tmp");
  for (const char* ext : {".prm", ".inv"})
    fs::copy_file(folder + "/" + name + ext, work / (name + ext));
  {
    std::ofstream set(work / "root" / "krv.set");
    set << KRV_BIN_DIR << "/\n"
        << (work / "root" / "tmp").string() << "/\n"
        << " 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n";
    std::ofstream(work / "keys", std::ios::binary) << keys;
  }
  const std::string command = "cd '" + work.string() + "' && KRV_ROOT='" +
                              (work / "root").string() + "' KRV_DISPLAY=pipe '" + KRV_BIN_DIR +
                              "/krv' <keys >screen 2>&1";
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(work / "screen");
  std::stringstream text;
  text << in.rdbuf();
  run.screen = text.str();
  fs::remove_all(work);
  return run;
}

// The inversion parameter menu (key c): shape matching, back to the main menu.
const std::string kShapeMatching = "ci2\r\x1b";

double AngleGap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

struct Expected {
  int source = 1;
  std::optional<std::array<double, 3>> angles;
  std::optional<std::array<double, 6>> tensor;
  double depth = 0, moment = 0;
  std::optional<std::array<double, 3>> offsets;  // s, km, degrees
  std::optional<double> rdBelow;
  std::optional<double> rdNear;
  // Tolerances: degrees, tensor elements, km, fraction of the moment,
  // offsets in s, km and degrees, points of R/D.
  double angleTol = 0, tensorTol = 0, depthTol = 0, momentTol = 0;
  std::array<double, 3> offsetTol{};
  double rdTol = 0;
};

void ExpectMeets(const ShownSource& s, const Expected& e) {
  EXPECT_EQ(s.source, e.source);
  if (e.angles) {
    ASSERT_FALSE(s.momentTensor);
    const char* names[3] = {"strike", "dip", "rake"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(AngleGap(s.angles[k], (*e.angles)[k]), e.angleTol)
          << names[k] << " " << s.angles[k] << " against " << (*e.angles)[k];
    }
  }
  if (e.tensor) {
    ASSERT_TRUE(s.momentTensor);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(s.tensor[k], (*e.tensor)[k], e.tensorTol) << "tensor element " << k + 1;
    }
  }
  EXPECT_NEAR(s.depth, e.depth, e.depthTol) << "depth";
  EXPECT_NEAR(s.moment / e.moment, 1.0, e.momentTol) << "moment " << s.moment;
  if (e.offsets) {
    EXPECT_NEAR(s.timeOffset, (*e.offsets)[0], e.offsetTol[0]) << "time offset";
    EXPECT_NEAR(s.distanceOffset, (*e.offsets)[1], e.offsetTol[1]) << "distance offset";
    EXPECT_LE(AngleGap(s.azimuthOffset, (*e.offsets)[2]), e.offsetTol[2])
        << "azimuth offset " << s.azimuthOffset;
  }
  if (e.rdBelow) {
    EXPECT_LT(s.rdTotal, *e.rdBelow) << "R/D %";
  }
  if (e.rdNear) {
    EXPECT_NEAR(s.rdTotal, *e.rdNear, e.rdTol) << "R/D %";
  }
}

struct KnownCase {
  const char* label;
  const char* file;
  std::string afterRead;
  std::string keys;  // after the main menu is reached
  Expected expected;
};

Expected Krvtest() {
  Expected e;
  e.angles = {{40, 55, 70}};
  e.depth = 15;
  e.moment = 3.0e18;
  e.rdBelow = 1.0;
  e.angleTol = 2;
  e.depthTol = 0.5;
  e.momentTol = 0.05;
  return e;
}

Expected DoubletSource(int s) {
  Expected e;
  e.source = s;
  e.angles = s == 1 ? std::array<double, 3>{300, 70, 160} : std::array<double, 3>{280, 50, 110};
  e.depth = s == 1 ? 12 : 16;
  e.moment = s == 1 ? 5.0e18 : 4.0e18;
  if (s == 2) e.offsets = {{9, 20, 300}};
  e.angleTol = 2;
  e.depthTol = 0.5;
  e.momentTol = 0.05;
  e.offsetTol = {0.2, 2, 5};
  return e;
}

std::vector<KnownCase> Cases() {
  std::vector<KnownCase> cases;
  cases.push_back({"krvtest", "krvtest", "", kEight, Krvtest()});
  Expected tensor;
  tensor.tensor = {{-0.958, 0.319, 0.639, 0.373, -0.319, 0.213}};
  tensor.depth = 20;
  tensor.moment = 4.0e18;
  tensor.tensorTol = 0.03;
  tensor.depthTol = 0.5;
  tensor.momentTol = 0.05;
  cases.push_back({"tensor", "tensor", "", kEight, tensor});
  cases.push_back({"doublet_first", "doublet", "", kEight, DoubletSource(1)});
  cases.push_back({"doublet_second", "doublet", "", kEight + "2", DoubletSource(2)});
  Expected largest;
  largest.angles = {{200, 35, 100}};
  largest.depth = 25;
  largest.moment = 5.0e19;
  largest.angleTol = 1;
  largest.depthTol = 0.3;
  largest.momentTol = 0.03;
  // Its sample estimate is cut to the store's limit, with a message and a key.
  cases.push_back({"largest", "largest", "", kEight, largest});
  // Shape matching moves more slowly: three runs of eight.
  Expected shape = Krvtest();
  shape.rdBelow.reset();
  cases.push_back(
      {"krvtest_shapes", "krvtest", "", kShapeMatching + kEight + kEight + kEight, shape});
  return cases;
}

void PrintTo(const KnownCase& c, std::ostream* out) { *out << c.label; }

std::string CaseName(const ::testing::TestParamInfo<KnownCase>& run) { return run.param.label; }

class KnownCases : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownCases, MeetTheTrueSource) {
  const KnownCase& c = GetParam();
  const ProgramRun run = RunKeys(kCases, c.file, OpeningKeys(c.file, c.afterRead) + c.keys);
  EXPECT_EQ(run.status, 3) << "the keys should run out at the main menu";
  const auto shown = ReadMainMenu(run.screen);
  ASSERT_TRUE(shown) << run.screen;
  ExpectMeets(*shown, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownCases, ::testing::ValuesIn(Cases()), CaseName);

// The folder that KRV_RECORDINGS names, when it holds the recordings.
std::string RecordingsFolder() {
  const char* named = std::getenv("KRV_RECORDINGS");
  if (!named) return {};
  const fs::path p(named);
  return fs::exists(p / "chile.prm") && fs::exists(p / "chile.inv") ? p.string() : std::string{};
}

// The real event of northern Chile, when its recordings are at hand
// (they are other people's data and stay out of the repository): one iteration, then twice an
// automatic realignment and eight iterations; held against a second implementation of the same
// steps.
TEST(RealEvent, ChileMeetsTheSecondImplementation) {
  const std::string folder = RecordingsFolder();
  if (folder.empty()) GTEST_SKIP() << "no folder of recordings with chile.prm and chile.inv";
  const std::string realign = RealignKeys(60, 3, 75, 6);
  const ProgramRun run =
      RunKeys(folder, "chile", OpeningKeys("chile") + "i1\r" + realign + kEight + realign + kEight);
  const auto shown = ReadMainMenu(run.screen);
  ASSERT_TRUE(shown) << run.screen;
  Expected e;
  e.angles = {{1, 74, 270}};
  e.depth = 106.3;
  e.moment = 4.4e18;
  e.rdNear = 31;
  e.angleTol = 3;
  e.depthTol = 1.5;
  e.momentTol = 0.05;
  e.rdTol = 3;
  ExpectMeets(*shown, e);
}

}  // namespace
}  // namespace krv
