#pragma once
// A piece of work on a thread of its own, waited for when its owner goes.
// The Windows builds have no std::thread (their thread model is Win32's), so
// each system starts the thread itself.
#include <functional>
#include <memory>

namespace vellisk {

class WorkerThread {
 public:
  // Starts `work`; where no thread can be started, runs it here and now.
  // `work` must not throw.
  explicit WorkerThread(std::function<void()> work);
  // Waits until the work is done.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

 private:
  struct Running;
  std::function<void()> FWork;
  std::unique_ptr<Running> FRunning;  // nothing when the work ran here
};

}  // namespace vellisk
