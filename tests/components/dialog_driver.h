#pragma once
// Drives the shell's folder dialog that the test thread is running: a second
// thread waits for it, runs a script against it and makes sure it closes.
// Also records, in order, the requests the chooser sends to the dialog.
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vellisk_test {

constexpr int kStatusTextId = 0x3743;

// Helpers for scripts; all may be called from the driver thread.
void SelectPath(HWND dialog, const std::string& ansiPath);
void SelectIdList(HWND dialog, LPCITEMIDLIST pidl);
std::wstring StatusText(HWND dialog);
bool OkEnabled(HWND dialog);
void Press(HWND dialog, int id);
RECT WindowRect(HWND window);

class DialogDriver {
 public:
  using Script = std::function<void(HWND dialog)>;
  // Starts waiting for a dialog of the calling thread.
  explicit DialogDriver(Script script);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // Stops waiting for a dialog that has not appeared, and waits for the
  // script to finish; then the results below are final.
  void Join();
  bool FoundDialog() const { return FFound; }
  // The script did not close the dialog, so the driver cancelled it.
  bool LeftOpen() const { return FLeftOpen; }
  // Whether the application window was enabled while the dialog was open.
  bool ApplicationEnabledMeanwhile() const { return FAppEnabled; }

 private:
  void Run(DWORD uiThread, Script script);

  std::atomic<bool> FStop{false};
  std::atomic<bool> FFound{false};
  std::atomic<bool> FLeftOpen{false};
  std::atomic<bool> FAppEnabled{true};
  std::thread FThread;
};

// Everything the chooser asks of the dialog, as "status:<text>",
// "status:<null>", "enableok:<0|1>" or "select:<path or <desktop>>" lines, mixed with
// the lines a test's handler adds, in the order they happened.
class RequestLog {
 public:
  RequestLog();
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  void Add(std::string line) { FLines.push_back(std::move(line)); }
  const std::vector<std::string>& Lines() const { return FLines; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Record(const CWPSTRUCT& call);

  static RequestLog* FActive;
  HHOOK FHook;
  std::vector<std::string> FLines;
};

}  // namespace vellisk_test
