// A worker thread: runs one job at a time for the one owner that starts
// it, while the owner goes on with its own work, and hands the job's end
// back when the owner waits for it. The thread is made at the first job
// and kept until the program ends. A job is a function and a pointer to
// what it works on; while it runs, that belongs to the job alone.
#pragma once

#include <cstdint>

namespace quarvel {

class WorkerThread {
 public:
  using Job = void (*)(void* work);

  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread();

  // Starts `job` on the thread; the job before must have been waited for.
  // False when no thread can be had: the owner then runs the job itself.
  bool start(Job job, void* work);
  // Whether a job was started and not yet waited for.
  bool busy() const { return busy_; }
  // Waits for the job started last, if it is still running.
  void wait();
  // Waits for that job to end as wait() does, but leaves it to be waited
  // for: busy() stays true until wait().
  void waitForJob();

 private:
  struct State;  // the thread and what it shares with the owner
  State* state_ = nullptr;
  bool busy_ = false;  // the owner's own view: touched by its thread only
  std::uint64_t jobsStarted_ = 0;  // the same
};

}  // namespace quarvel
