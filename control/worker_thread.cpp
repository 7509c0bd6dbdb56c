// The worker thread. See worker_thread.h.
#include "control/worker_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

struct WorkerThread::State {
  std::mutex mutex;
  std::condition_variable wake;  // a job or quitting for the thread, a job done for the owner
  Job job = nullptr;
  void* work = nullptr;
  bool started = false;  // a job waits for the thread
  bool done = false;     // the job started last has ended
  std::atomic<bool> ended{false};  // the same, for the owner to watch without the lock
  bool quitting = false;
  std::thread thread;  // last: made after what it uses

  void serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return started || quitting; });
      if (quitting) return;
      started = false;
      const Job running = job;
      void* const on = work;
      lock.unlock();  // the job itself runs unlocked
      running(on);
      lock.lock();
      done = true;
      ended.store(true, std::memory_order_release);
      wake.notify_all();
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
    state_->ended.store(false, std::memory_order_relaxed);
  }
  state_->wake.notify_all();
  busy_ = true;
  return true;
}

void WorkerThread::waitForJob() {
  if (!busy_) return;
  // A job about to end is watched for a while before the owner sleeps: a
  // sleep and its wake-up cost more than the few microseconds a job that
  // has been told to stop takes to end.
  constexpr int kWatchRounds = 4096;
  for (int round = 0; round < kWatchRounds && !state_->ended.load(std::memory_order_acquire); ++round) {
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->wake.wait(lock, [this] { return state_->done; });
}

void WorkerThread::wait() {
  waitForJob();
  busy_ = false;
}

}  // namespace quarvel
