// End to end, by keys: the cases with known answers through the set-up,
// the main menu and the inversion, then out through key D of the main
// menu as residuals and synthetics, and those read back as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "formats/inv_file.h"
#include "formats/line_cursor.h"
#include "parameters/chain_driver.h"
#include "parameters/focal_sphere.h"
#include "parameters/men2_fixture.h"
#include "platform/files.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

namespace fs = std::filesystem;
using testing::ChainDriver;

// A case's files copied into a folder of the test's own, which is also the
// current directory, where the set-up program leaves its debug file.
struct CaseFolder {
  explicit CaseFolder(const std::string& name) : before(fs::current_path()) {
    // Short: the set-up menu's fields hold names of 40 characters.
    dir = testing::TestFolder("km2_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "tmp");
    for (const char* ext : {".inv", ".prm"}) {
      fs::copy_file(std::string(KRV_SOURCE_DIR) + "/tests/formats/data/cases/" + name + ext,
                    dir / (name + ext));
    }
    fs::current_path(dir);
    prefix = (dir / name).string();
  }
  ~CaseFolder() {
    fs::current_path(before);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }
  std::string TempDir() const { return (dir / "tmp").string() + "/"; }

  fs::path before, dir;
  std::string prefix;
};

InvFile Read(const std::string& name) {
  std::vector<std::string> lines;
  EXPECT_TRUE(files::ReadLines(name, lines)) << name;
  InvFile file;
  const Status s = ReadInvFile(lines, name, file);
  EXPECT_TRUE(s) << s.message();
  return file;
}

// The keys from the set-up menu to the main menu with a case's files;
// `messages` keys for what the reading shows, such as a gain normalised.
std::string ToMainMenu(const std::string& prefix, int messages = 0) {
  return "i" + prefix + "\rr\r\r" + std::string(static_cast<std::size_t>(messages), ' ') + "c";
}
std::string WriteInv(const std::string& name, bool residuals) {
  return "d" + name + "\r" + (residuals ? "1\r" : "0\r");
}

TEST(ChainCases, ResidualsOfOneIterationMeetTheFiguresOfTheCases) {
  struct Case {
    const char* name;
    double limit;  // rms of data minus synthetic over that of the data, in every window
  };
  for (const Case& k : {Case{"ocean", 0.015}, Case{"layered", 0.025}}) {
    CaseFolder folder(k.name);
    ChainDriver d(folder.TempDir());
    const std::string keys = ToMainMenu(folder.prefix) + "i1 " +
                             WriteInv(folder.Path("res"), true) +
                             WriteInv(folder.Path("syn"), false) + "qy";
    ASSERT_EQ(d.Keys(keys).exitStatus, 0) << k.name;
    const InvFile residuals = Read(folder.Path("res.inv"));
    const InvFile synthetics = Read(folder.Path("syn.inv"));
    const ChainCommon& c = *d.common;
    ASSERT_EQ(residuals.Traces.size(), static_cast<std::size_t>(c.data.StationCount));
    ASSERT_EQ(synthetics.Traces.size(), residuals.Traces.size());
    for (int i = 1; i <= c.data.StationCount; ++i) {
      const Seismogram& s = c.seis(i);
      const InvTrace& r = residuals.Traces[static_cast<std::size_t>(i - 1)];
      const InvTrace& y = synthetics.Traces[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ(r.Gain, y.Gain);
      // The window the inversion compared; both files in the data's frame.
      const int first = s.Po2, count = std::min(s.WindowLength, s.DataPoints - s.Po2);
      double misfit = 0, data = 0;
      for (int n = first; n < first + count; ++n) {
        const double res = r.Samples[static_cast<std::size_t>(n - 1)];
        const double syn = y.Samples[static_cast<std::size_t>(n - 1)];
        misfit += res * res;
        data += (res + syn) * (res + syn);
      }
      const double ratio = std::sqrt(misfit / data);
      std::printf("%s %s: %.4f\n", k.name, s.StationName.c_str(), ratio);
      EXPECT_LT(ratio, k.limit) << k.name << " " << s.StationName;
    }
  }
}

// Synthetics of a model, written by key D, read back as data with the
// case's parameter file and inverted from another start, give the model
// back -- also where a record is of velocity, whose motion must survive the
// file for its response to be the same.
TEST(ChainCases, SyntheticsReadBackAndInvertedReturnTheirModel) {
  for (const bool velocity : {false, true}) {
    CaseFolder folder("krvtest");
    if (velocity) {  // the first record becomes one of ground velocity
      std::vector<std::string> lines;
      ASSERT_TRUE(files::ReadLines(folder.prefix + ".inv", lines));
      for (std::string& line : lines) {
        if (IsStationLineStart(line)) {
          line[5] = '2';
          break;
        }
      }
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      ASSERT_TRUE(files::ReplaceFile(folder.prefix + ".inv", text));
    }
    ChainDriver d(folder.TempDir());
    // A velocity record's response has a gain of its own, which the set-up
    // program announces as it normalises it.
    ASSERT_EQ(d.Keys(ToMainMenu(folder.prefix, velocity ? 1 : 0) + "i1 " +
                     WriteInv(folder.Path("syn"), false))
                  .exitStatus,
              3);
    const Source made = d.common->sources(1);
    // The synthetics the inversion compared with the data times their
    // amplitude factors, in data units.
    std::vector<std::vector<float>> compared;
    for (int i = 1; i <= d.common->data.StationCount; ++i) {
      Seismogram& s = d.common->seis(i);
      std::vector<float> syn(static_cast<std::size_t>(s.SynthPoints));
      ASSERT_TRUE(GetSeismogramSamples(d.common->stores, d.common->seis, StoreMode::FetchScaled, 1,
                                       i, syn));
      for (float& v : syn) v /= s.AmplitudeFactor;
      compared.push_back(std::move(syn));
    }
    const InvFile written = Read(folder.Path("syn.inv"));
    ASSERT_FALSE(written.Traces.empty());
    EXPECT_EQ(written.Traces[0].Motion, velocity ? 1 : 0);
    // The synthetics as data, with the case's parameter file; then a start
    // away from the model.
    ASSERT_EQ(d.Keys("zi" + folder.Path("syn") + "\rr" + folder.prefix + ".prm\r\r" +
                         (velocity ? " " : "") + "cms160\rd40\rr60\rh22\r\x1b",
                     ChainProgram::KrvMen1)
                  .exitStatus,
              3);
    auto lower = [](std::string t) {
      for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return t;
    };
    EXPECT_EQ(lower(d.common->data.InvFileName), folder.Path("syn.inv"));
    EXPECT_NEAR(FnDeg(d.common->sources(1).SourceParams(1)), 160, 1e-3);
    EXPECT_NEAR(d.common->sources(1).SourceParams(4) + d.common->crust.SourceTopDepth, 22, 1e-3);
    // Read back, each record holds those synthetics as its data, from its
    // alignment sample on.
    for (int i = 1; i <= d.common->data.StationCount; ++i) {
      const Seismogram& s = d.common->seis(i);
      const std::vector<float>& want = compared[static_cast<std::size_t>(i - 1)];
      std::vector<float> seen(want.size());
      ASSERT_TRUE(GetSeismogramSamples(d.common->stores, d.common->seis, StoreMode::FetchScaled, 0,
                                       i, seen, s.Po2 - 1));
      double peak = 0;
      for (float v : want) peak = std::max(peak, std::fabs(static_cast<double>(v)));
      for (std::size_t k = 0; k < want.size(); ++k) {
        ASSERT_NEAR(seen[k], want[k], 5e-4 * peak) << s.StationName << " sample " << k + 1;
      }
    }
    ASSERT_EQ(d.Keys("i8 ", ChainProgram::KrvMen1).exitStatus, 3);
    ASSERT_GE(d.common->protocol.RunCount, 1);
    // The double couple back, whichever of its planes the angles name.
    const Source& back = d.common->sources(1);
    auto tensor = [](const Source& s) {
      return DoubleCoupleTensor({s.SourceParams(1), s.SourceParams(2), s.SourceParams(3)});
    };
    const TensorElements a = tensor(made), b = tensor(back);
    const double gap =
        std::max({std::fabs(a.Mnn - b.Mnn), std::fabs(a.Mee - b.Mee), std::fabs(a.Mdd - b.Mdd),
                  std::fabs(a.Mne - b.Mne), std::fabs(a.Mnd - b.Mnd), std::fabs(a.Med - b.Med)});
    std::printf("%s: tensor gap %.5f, depth %.3f for %.3f km, moment %.4g for %.4g\n",
                velocity ? "velocity" : "displacement", gap, back.SourceParams(4),
                made.SourceParams(4), back.Moment, made.Moment);
    // The figures of the case with real noise: 2 degrees, 0.5 km, 5 %.
    EXPECT_LT(gap, std::sin(FnRad(2)));
    EXPECT_NEAR(back.SourceParams(4), made.SourceParams(4), 0.5);
    EXPECT_NEAR(back.Moment / made.Moment, 1, 0.05);
  }
}

}  // namespace
}  // namespace krv
