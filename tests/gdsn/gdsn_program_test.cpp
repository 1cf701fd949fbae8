/*
 * Runs the whole program on typed keys and checks its exit status, its screen text and the .DSN
 * file it leaves. The tests build a retrieval file in memory, put it in the work folder as
 * RETRV.LPZ and then call Run. Status 3 is expected whenever a message was given, even if another
 * trace was read or written in the same run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/dsn_file.h"
#include "gdsn/krvgdsn.h"
#include "gdsn/retrv_builder.h"
#include "platform/files.h"
#include "support/entry_fixture.h"

namespace krv {
namespace {

using testing::RetrvBuilder;

class GdsnProgram : public testing::EntryFixture {
 protected:
  // The base call is qualified because this Run hides the one in EntryFixture.
  int Run(std::string keys) { return EntryFixture::Run(RunKrvGdsn, std::move(keys)); }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(files::ReadLines(name, lines).ok());
    return lines;
  }
};

std::vector<float> Wave(int n) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) v.push_back(100 * std::sin(0.2f * static_cast<float>(k)));
  return v;
}

// A hypocentre, a first trace windowed by typed limits and written, then a
// trace whose rate is 0 and one cut short: each gets a message that names the
// file and the trace, and the trace written stays.
TEST_F(GdsnProgram, WritesAWindowAndReportsDamagedTracesKeepingWhatWasWritten) {
  RetrvBuilder b;
  b.Trace({}, {Wave(300)});
  RetrvBuilder::Header bad;
  bad.station = "BAD ";
  bad.rate = 0;
  b.Trace(bad, {Wave(10)});
  RetrvBuilder::Header cut;
  cut.station = "CUT ";
  b.Trace(cut, {Wave(50)});
  // The end-of-trace record takes 10 bytes, a 2-byte block prefix and two words. Removing 30
  // therefore also takes 20 bytes of data, the last 5 of the 50 samples.
  b.bytes.resize(b.bytes.size() - 30);
  Put(work_ / "RETRV.LPZ", std::string(b.bytes.begin(), b.bytes.end()));

  const std::string hypocentre = "h100304\r22\r39\r26.5\r-22.23\r-68.33\r114\r";
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end.
  const std::string window = std::string("\0@", 2) + "11\r" + "60\r";  // F6: samples 11 to 60
  const int status = Run(" " + hypocentre + "b " + window + "w" + " ");
  EXPECT_EQ(status, 3);
  EXPECT_NE(ScreenText().find("RETRV.LPZ, trace 3 (CUT LPZ): the file ends inside data record 1"),
            std::string::npos)
      << ScreenText();

  DsnFile file;
  ASSERT_TRUE(ReadDsnFile(Lines("RETRV.DSN"), "RETRV.DSN", file).ok());
  ASSERT_TRUE(file.Event.has_value());
  EXPECT_EQ(file.Event->Date, "100304");
  EXPECT_FLOAT_EQ(file.Event->Depth, 114);
  ASSERT_EQ(file.Traces.size(), 1u);
  EXPECT_EQ(file.Traces[0].Samples.size(), 50u);
  // Sample 11 counted from 1 is index 10. At one sample a second it comes 10 s after the header's
  // 8.5 s, hence the 18.5 below.
  EXPECT_NEAR(file.Traces[0].Samples[0], Wave(300)[10], 0.01);
  EXPECT_FLOAT_EQ(file.Traces[0].Second, 18.5f);
}

TEST_F(GdsnProgram, TheRateMessageNamesTheTraceAndTheNextTraceFollows) {
  RetrvBuilder b;
  RetrvBuilder::Header bad;
  bad.station = "BAD ";
  bad.rate = -1;
  b.Trace(bad, {Wave(10)});
  b.Trace({}, {Wave(20)});
  b.End();
  Put(work_ / "RETRV.LPZ", std::string(b.bytes.begin(), b.bytes.end()));
  EXPECT_EQ(Run(" b"), 3);
  EXPECT_NE(ScreenText().find("RETRV.LPZ, trace 1 (BAD LPZ): sampling rate -1 samples a second"),
            std::string::npos)
      << ScreenText();
  // The two further keys take the run past the message to the second trace.
  EXPECT_EQ(Run(" b  "), 3);
  EXPECT_NE(ScreenText().find("ANMO LPZ Num. points: 20"), std::string::npos) << ScreenText();
}

TEST_F(GdsnProgram, AnOutputThatCannotBeWrittenIsReportedAndNothingIsRead) {
  RetrvBuilder b;
  b.Trace({}, {Wave(20)});
  b.End();
  Put(work_ / "RETRV.LPZ", std::string(b.bytes.begin(), b.bytes.end()));
  EXPECT_EQ(Run(" o/no/such/dir/x\rb"), 3);
  EXPECT_NE(ScreenText().find("/no/such/dir/x.DSN"), std::string::npos) << ScreenText();
  EXPECT_NE(ScreenText().find("SETUP MENU"), std::string::npos);
}

}  // namespace
}  // namespace krv
