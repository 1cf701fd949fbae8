#include "common/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace krv {
namespace {

// Every index is called once, in runs of any size and in quick succession,
// shared or not, and `between` runs on the caller's thread only.
TEST(Workers, CallEveryIndexOnceAndPollOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const int count : {0, 1, 2, 7, 1000}) {
    for (int run = 0; run < 50; ++run) {
      const long work = run % 2 == 0 ? kLeastSharedWork : 0;
      std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
      std::atomic<int> betweenElsewhere = 0;
      ForEachInParallel(
          count, [&](int k) { calls[static_cast<std::size_t>(k)].fetch_add(1); },
          [&] {
            if (std::this_thread::get_id() != caller) betweenElsewhere.fetch_add(1);
          },
          work);
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(calls[static_cast<std::size_t>(k)].load(), 1) << count << " " << k;
      }
      ASSERT_EQ(betweenElsewhere.load(), 0);
    }
  }
}

// A call that throws leaves the others to run; the exception comes back to
// the caller once all have returned, and the next run is unaffected.
TEST(Workers, AFailingCallIsThrownAgainAfterTheOthers) {
  for (const long work : {kLeastSharedWork, 0L}) {
    std::atomic<int> calls = 0;
    EXPECT_THROW(ForEachInParallel(
                     64,
                     [&](int k) {
                       calls.fetch_add(1);
                       if (k == 5) throw std::runtime_error("five");
                     },
                     {}, work),
                 std::runtime_error);
    EXPECT_EQ(calls.load(), 64) << work;
    calls = 0;
    ForEachInParallel(
        64, [&](int) { calls.fetch_add(1); }, {}, work);
    EXPECT_EQ(calls.load(), 64) << work;
  }
}

}  // namespace
}  // namespace krv
