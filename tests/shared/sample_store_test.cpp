/*
 * Stores traces through GetSeismogramSamples and GetSyntheticSamples and fetches them back, with
 * the samples in memory, in spool files or divided between the two. FullStores lays out the
 * offsets and buffers that both functions rely on, so it has to exist before the first call.
 * Component 0 is the observed trace and component 1 the synthetic one; GetSyntheticSamples numbers
 * its components from 1 and takes the seismogram first. The other tests pin down the record layout
 * of the spool file, the zeros read from gaps and the scaling.
 */
#include "shared/sample_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/files.h"

namespace krv {
namespace {

constexpr int kPoints = kMaxTracePoints;

// Fifty seismograms of the largest size, laid out as the set-up lays them.
struct FullStores {
  // The argument is the number of seismograms kept in memory; those with a higher number go to the
  // temporary files. It is part of the folder name together with the test name, so that the stores
  // of different cases do not share files.
  explicit FullStores(int inMemory) : common(std::make_unique<ChainCommon>()) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("krv-store-" + std::to_string(inMemory) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    folder = dir.string() + "/";
    SampleStores& s = common->stores;
    s.TracesInMemory = inMemory;
    s.SeisTmpName = folder + "seis.tmp";
    s.GfxixtTmpName = folder + "gfxixt.tmp";
    int offset = 0;
    for (int i = 1; i <= kMaxSeismograms; ++i) {
      Seismogram& q = common->seis(i);
      q.DataPoints = kPoints;
      q.StoreOffset = offset;
      // StoreOffset grows by one trace per seismogram and ElemStoreOffset by two: seismogram 3
      // gets 2 * kPoints and 4 * kPoints. Even seismograms get polarity -1, which the scaling test
      // uses.
      q.ElemStoreOffset = 2 * offset;
      q.Magnification = 2;
      q.Polarity = i % 2 == 0 ? -1 : 1;
      offset += kPoints;
    }
    // Two traces for each seismogram held in memory; with inMemory 0 both buffers are empty and
    // everything is spooled.
    s.SampleStore.Resize(2 * kPoints * inMemory);
    s.ElemStore.Resize(2 * kPoints * inMemory);
  }
  ~FullStores() { std::filesystem::remove_all(folder); }

  std::unique_ptr<ChainCommon> common;
  std::string folder;
};

// Gives start, start + 1, and so on. Whole numbers of this size are exact in a float, so the
// traces can be compared for equality.
std::vector<float> Ramp(int n, float start) {
  std::vector<float> x(static_cast<std::size_t>(n));
  std::iota(x.begin(), x.end(), start);
  return x;
}

TEST(SampleStore, FiftyLargestSeismogramsFitInMemoryAndInTheFiles) {
  // All in memory, all in the files, and a split after seismogram 20; the indices 20 and 21 below
  // lie on either side of that split.
  for (int inMemory : {kMaxSeismograms, 0, 20}) {
    FullStores f(inMemory);
    ChainCommon& c = *f.common;
    for (int i : {1, 20, 21, 50}) {
      for (int component : {0, 1}) {
        const std::vector<float> trace = Ramp(kPoints, static_cast<float>(1000 * i + component));
        // Each call works on its own copy, so the second store does not depend on what the first
        // leaves in its buffer.
        std::vector<float> copy = trace;
        ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, component, i, copy));
        std::vector<float> elem = trace;
        ASSERT_TRUE(
            GetSyntheticSamples(c.stores, c.seis, StoreMode::Store, i, component + 1, elem));
      }
    }
    // Fetching starts only after every trace is stored, so traces that overlapped would show up as
    // overwritten values.
    for (int i : {1, 20, 21, 50}) {
      for (int component : {0, 1}) {
        std::vector<float> back(kPoints);
        ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, component, i, back));
        EXPECT_EQ(back, Ramp(kPoints, static_cast<float>(1000 * i + component)))
            << "seismogram " << i << " component " << component << " with " << inMemory
            << " in memory";
        std::vector<float> elem(kPoints);
        ASSERT_TRUE(
            GetSyntheticSamples(c.stores, c.seis, StoreMode::Fetch, i, component + 1, elem));
        EXPECT_EQ(elem, Ramp(kPoints, static_cast<float>(1000 * i + component)));
      }
    }
    EXPECT_EQ(files::Exists(c.stores.SeisTmpName), inMemory < kMaxSeismograms);
  }
}

TEST(SampleStore, SpooledStartsAtRecordOneAndSyntheticAfterTheData) {
  FullStores f(0);
  ChainCommon& c = *f.common;
  std::vector<float> data{5}, synthetic{7};
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 1, data));
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, 1, synthetic));
  files::RecordFile file;
  ASSERT_TRUE(file.OpenForReading(c.stores.SeisTmpName, 4));
  // Records are four bytes, one float each, and count from 1, so records[k] is record k + 1. The
  // synthetic trace of seismogram 1 begins at record kPoints + 1, the last one read here.
  std::vector<float> records(static_cast<std::size_t>(kPoints + 1));
  ASSERT_TRUE(file.ReadSingles(1, records));
  EXPECT_EQ(records[0], 5);
  EXPECT_EQ(records[kPoints], 7);
  EXPECT_EQ(records[1], 0);  // never written
}

TEST(SampleStore, SpooledFetchReadsZerosWhereNothingWasWritten) {
  FullStores f(0);
  ChainCommon& c = *f.common;
  // The 9s make sure that the zeros expected below were put there by the fetch and not left over
  // from the buffer.
  std::vector<float> x(5, 9.0f);
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 0, 1, x));
  EXPECT_EQ(x, std::vector<float>(5, 0.0f));  // no file yet

  std::vector<float> written{5, 6, 7};
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 1, written));
  x.assign(5, 9.0f);
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 0, 1, x));
  EXPECT_EQ(x, (std::vector<float>{5, 6, 7, 0, 0}));  // the file ends after 7
  x.assign(5, 9.0f);
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 1, 2, x));
  EXPECT_EQ(x, std::vector<float>(5, 0.0f));
}

TEST(SampleStore, ScaledFetchTurnsObservedPolarityAndMeasures) {
  FullStores f(kMaxSeismograms);
  ChainCommon& c = *f.common;
  std::vector<float> trace{3, -4, 0};
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 2, trace, 10));
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, 2, trace, 10));
  std::vector<float> observed(3), synthetic(3);
  TraceMeasure m;
  ASSERT_TRUE(
      GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 0, 2, observed, 10, &m));
  // 3 * 2 * -1 = -6 and -4 * 2 * -1 = 8. The peak is the largest absolute value, the norm sqrt(36
  // + 64) = 10. The synthetic trace below is magnified but not turned.
  EXPECT_EQ(observed, (std::vector<float>{-6, 8, 0}));  // polarity -1, magnification 2
  EXPECT_FLOAT_EQ(m.peak, 8);
  EXPECT_FLOAT_EQ(m.norm, 10);
  ASSERT_TRUE(
      GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 1, 2, synthetic, 10, &m));
  EXPECT_EQ(synthetic, (std::vector<float>{6, -8, 0}));

  std::vector<float> zeros(4);
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 0, 3, zeros, 0, &m));
  // A trace of zeros still measures 0.00001, so dividing by its peak or norm cannot divide by
  // zero.
  EXPECT_FLOAT_EQ(m.peak, 0.00001f);
  EXPECT_FLOAT_EQ(m.norm, 0.00001f);
}

}  // namespace
}  // namespace krv
