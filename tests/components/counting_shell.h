#pragma once
// The real shell behind a ledger: every id list or buffer that reaches the
// chooser through its allocator, the desktop folder or the shell calls is
// booked on arrival and struck off when the allocator frees it. Faults can be
// switched on to take the chooser's failure paths.
#include <shlobj.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>

#include "components/shell_api.h"

namespace vellisk_test {

struct ShellFaults {
  bool noAllocator = false;
  bool noDesktop = false;
  bool noSpecialFolder = false;
  bool noBuffer = false;
  bool dialogThrows = false;  // the dialog call fails with an exception
};

struct Ledger {
  std::set<void*> outstanding;
  int obtained = 0;
  int freed = 0;
  int strayFrees = 0;  // pointers freed that were never booked
  int parsedIdLists = 0;

  void Book(void* p);
  void Strike(void* p);
};

class CountingMalloc;
class CountingFolder;

class CountingShell final : public vcl::TShellApi {
 public:
  CountingShell();
  ~CountingShell() override;
  CountingShell(const CountingShell&) = delete;
  CountingShell& operator=(const CountingShell&) = delete;

  HRESULT GetMalloc(IMalloc** allocator) override;
  HRESULT GetDesktopFolder(IShellFolder** folder) override;
  HRESULT GetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* pidl) override;
  LPITEMIDLIST BrowseForFolder(BROWSEINFOA* info) override;

  Ledger ledger;
  ShellFaults faults;
  // References the chooser still holds beyond the test's own.
  ULONG AllocatorRefsHeld() const;
  ULONG FolderRefsHeld() const;
  // Last owner window the special-folder lookup was given.
  HWND specialFolderOwner = nullptr;
  // Told "callback:<message>" as the chooser's callback is entered and
  // "end" as it returns, with the dialog, so that a log can tell the
  // chooser's requests from those the dialog sends itself.
  std::function<void(const std::string& event, HWND dialog)> trace;

 private:
  CountingMalloc* FMalloc;
  CountingFolder* FFolder;
  vcl::TShellApi* FPrevious;
};

}  // namespace vellisk_test
