/*
 * Runs the work on a pthread, or in the constructor itself when none can be created.
 */
#include <pthread.h>

#include "platform/threads/worker_thread.h"

namespace vellisk {
namespace {

void* RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

struct WorkerThread::Running {
  pthread_t thread;
};

WorkerThread::WorkerThread(std::function<void()> work) : FWork(std::move(work)) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, RunWork, &FWork) != 0) {
    FWork();
    return;
  }
  FRunning = std::make_unique<Running>(Running{thread});
}

WorkerThread::~WorkerThread() {
  // The thread uses FWork through a pointer, so it must finish before the members are destroyed.
  if (FRunning) pthread_join(FRunning->thread, nullptr);
}

}  // namespace vellisk
