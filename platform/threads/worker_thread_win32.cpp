/*
 * Runs the work on a Win32 thread, or in the constructor when CreateThread fails, and waits for it
 * in the destructor.
 */
#include <windows.h>

#include "platform/threads/worker_thread.h"
#include "platform/unique_handle.h"

namespace vellisk {
namespace {

struct CloseHandleDeleter {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using UniqueThread = UniqueHandle<HANDLE, CloseHandleDeleter>;

DWORD WINAPI RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

}  // namespace

struct WorkerThread::Running {
  UniqueThread thread;
};

WorkerThread::WorkerThread(std::function<void()> work) : FWork(std::move(work)) {
  UniqueThread thread(CreateThread(nullptr, 0, RunWork, &FWork, 0, nullptr));
  if (!thread) {
    FWork();
    return;
  }
  FRunning = std::make_unique<Running>(Running{std::move(thread)});
}

WorkerThread::~WorkerThread() {
  // The thread uses FWork through a pointer, so the wait comes before the members are destroyed;
  // the handle is closed after it, along with FRunning.
  if (FRunning) WaitForSingleObject(FRunning->thread.get(), INFINITE);
}

}  // namespace vellisk
