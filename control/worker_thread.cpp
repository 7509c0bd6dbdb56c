// The worker thread. See worker_thread.h.
#include "control/worker_thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

namespace {

// Watches `count` for a few microseconds, until it reaches `wanted`: an
// owner that hands out one job after another starts the next soon after
// the last has ended, and a job told to stop ends within microseconds,
// while a sleep and its wake-up cost tens of them on a busy machine. What
// is watched for is then taken under the lock, whether it came or not.
void watchFor(const std::atomic<std::uint64_t>& count, std::uint64_t wanted) {
  constexpr int kWatchRounds = 4096;
  for (int round = 0; round < kWatchRounds && count.load(std::memory_order_acquire) < wanted; ++round) {
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
}

}  // namespace

struct WorkerThread::State {
  std::mutex mutex;
  std::condition_variable wake;  // a job or quitting for the thread, a job done for the owner
  Job job = nullptr;
  void* work = nullptr;
  bool started = false;  // a job waits for the thread
  bool done = false;     // the job started last has ended
  bool quitting = false;
  // Jobs started and ended so far, counted after the lock is let go, for
  // the other side to watch without taking it.
  std::atomic<std::uint64_t> starts{0};
  std::atomic<std::uint64_t> ends{0};
  std::thread thread;  // last: made after what it uses

  void serve() {
    std::uint64_t taken = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (!started && !quitting) {
        lock.unlock();
        watchFor(starts, taken + 1);
        lock.lock();
      }
      wake.wait(lock, [this] { return started || quitting; });
      if (quitting) return;
      started = false;
      ++taken;
      const Job running = job;
      void* const on = work;
      lock.unlock();  // the job itself runs unlocked
      running(on);
      lock.lock();
      done = true;
      lock.unlock();
      ends.fetch_add(1, std::memory_order_release);
      wake.notify_all();
      lock.lock();
    }
  }
};

WorkerThread::~WorkerThread() {
  if (state_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->quitting = true;
  }
  state_->wake.notify_all();
  state_->thread.join();  // a job still running ends first
  delete state_;
}

bool WorkerThread::start(Job job, void* work) {
  if (state_ == nullptr) {
    State* state = new (std::nothrow) State;
    if (state == nullptr) return false;
    try {
      state->thread = std::thread([state] { state->serve(); });
    } catch (const std::system_error&) {
      delete state;
      return false;  // no thread: the owner runs the job itself
    }
    state_ = state;
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->job = job;
    state_->work = work;
    state_->started = true;
    state_->done = false;
  }
  state_->starts.fetch_add(1, std::memory_order_release);
  state_->wake.notify_all();
  ++jobsStarted_;
  busy_ = true;
  return true;
}

void WorkerThread::waitForJob() {
  if (!busy_) return;
  watchFor(state_->ends, jobsStarted_);
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->wake.wait(lock, [this] { return state_->done; });
}

void WorkerThread::wait() {
  waitForJob();
  busy_ = false;
}

}  // namespace quarvel
