/*
 * Runs indexed calls on the calling thread and on a pool of waiting threads. ForEachInParallel
 * sends small work through a plain loop and the rest to Run, which publishes the body and count
 * under mutex_, raises generation_ and wakes the workers. Caller and workers then draw indices
 * from the atomic next_ until it passes the count. Call records returns and the first exception,
 * and Run returns once unfinished_ and busy_ are both 0.
 */
#include "common/workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace krv {
namespace {

constexpr int kMostWorkers = 15;
constexpr auto kWaitTick = std::chrono::milliseconds(1);

class Workers {
 public:
  // The workers are started by a thread of their own, so that starting them
  // costs the caller nothing; work shared before they are all up is taken
  // by those that are.
  Workers() {
    starter_ = std::thread([this] {
      const int cores = static_cast<int>(std::thread::hardware_concurrency());
      // hardware_concurrency may return 0, which clamps to no workers, and the caller then makes
      // the calls itself; 8 cores give 7 workers.
      const int count = std::clamp(cores - 1, 0, kMostWorkers);
      for (int w = 0; w < count; ++w) {
        const std::lock_guard lock(mutex_);
        if (closing_) break;
        threads_.emplace_back([this] { Serve(); });
      }
    });
  }

  ~Workers() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    // The starter is joined first because it appends to threads_; after that the vector no longer
    // changes and can be walked without the lock.
    starter_.join();
    for (std::thread& t : threads_) t.join();
  }

  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void Run(int count, const std::function<void(int)>& body, const std::function<void()>& between) {
    if (count <= 0) return;
    // Callers on several threads take their turns.
    const std::lock_guard turn(callers_);
    {
      // A worker that woke after the last run had ended leaves it first.
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return busy_ == 0; });
      body_ = &body;
      count_ = count;
      next_.store(0);
      unfinished_ = count;
      failure_ = nullptr;
      ++generation_;
    }
    if (count > 1) wake_.notify_all();
    for (;;) {
      if (between) between();
      const int k = next_.fetch_add(1);
      if (k >= count) break;
      Call(k);
    }
    std::unique_lock lock(mutex_);
    // Both counts matter: the body belongs to the caller, so no worker may still be in its loop
    // when Run returns.
    const auto ended = [&] { return unfinished_ == 0 && busy_ == 0; };
    while (!ended()) {
      if (!between) {
        done_.wait(lock, ended);
        break;
      }
      if (done_.wait_for(lock, kWaitTick, ended)) break;
      lock.unlock();
      between();
      lock.lock();
    }
    body_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Serve() {
    long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      // A worker that comes up during a run sees a generation other than 0 and joins in.
      wake_.wait(lock, [&] { return closing_ || generation_ != seen; });
      if (closing_) return;
      seen = generation_;
      const int count = count_;
      ++busy_;
      lock.unlock();
      for (int k = next_.fetch_add(1); k < count; k = next_.fetch_add(1)) Call(k);
      lock.lock();
      if (--busy_ == 0) done_.notify_all();
    }
  }

  void Call(int k) {
    std::exception_ptr failure;
    try {
      (*body_)(k);
    } catch (...) {
      failure = std::current_exception();
    }
    // The count falls under mutex_, so a waiting Run cannot miss the notification between its test
    // and its sleep.
    const std::lock_guard lock(mutex_);
    if (failure && !failure_) failure_ = failure;
    if (--unfinished_ == 0) done_.notify_all();
  }

  std::thread starter_;
  std::vector<std::thread> threads_;  // under mutex_ while the starter runs
  std::mutex callers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* body_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int unfinished_ = 0;  // calls not yet returned
  int busy_ = 0;        // workers taking calls of the run
  long generation_ = 0;
  bool closing_ = false;
  std::exception_ptr failure_;
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

}  // namespace

void StartWorkers() { (void)TheWorkers(); }

void ForEachInParallel(int count, const std::function<void(int)>& body,
                       const std::function<void()>& between, long work) {
  if (work >= kLeastSharedWork) {
    TheWorkers().Run(count, body, between);
    return;
  }
  std::exception_ptr failure;
  for (int k = 0; k < count; ++k) {
    if (between) between();
    try {
      body(k);
    } catch (...) {
      // The loop goes on after a throw, as the shared path does.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace krv
