#pragma once
// A non-visual component that runs the shell's folder-browse dialog with a
// chosen root and initial folder, places it, and reports every selection.
// Its strings (names, caption, results, the event's texts) are in the ANSI
// code page, as the shell's A functions take and give them.
#include <shlobj.h>
#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/win32/forms/component.h"

namespace vcl {

enum TShowStyle { ssNone, ssCenterScreen, ssClient };
enum TRootFolder {
  rfDesktop,
  rfManual,
  rfDrives,
  rfDesktopDir,
  rfFavorites,
  rfPrograms,
  rfRecent,
  rfSendTo,
  rfStartMenu,
  rfStartup,
  rfTemplates
};
enum TSelectFolder {
  sfDesktop,
  sfManual,
  sfDrives,
  sfDesktopDir,
  sfFavorites,
  sfPrograms,
  sfRecent,
  sfSendTo,
  sfStartMenu,
  sfStartup,
  sfTemplates
};
enum TSHBrowseOption {
  sboDontGoBelowDomain,
  sboReturnFSAncestors,
  sboReturnOnlyFSDirs,
  sboStatusTextAndShowPath,
  sboStatusText
};

// A set of TSHBrowseOption: bit n for the option at position n.
class TSHBrowseOptions {
 public:
  constexpr TSHBrowseOptions() = default;
  constexpr TSHBrowseOptions(std::initializer_list<TSHBrowseOption> options) {
    for (auto o : options) FBits |= static_cast<std::uint8_t>(1u << o);
  }
  constexpr bool Contains(TSHBrowseOption o) const { return FBits & (1u << o); }
  constexpr bool operator==(const TSHBrowseOptions&) const = default;

 private:
  std::uint8_t FBits = 0;
};

// 0 leaves the OK button alone; any value other than 1 and 2 acts like 0.
using TOKButtonState = std::uint8_t;
constexpr TOKButtonState obsNone = 0;
constexpr TOKButtonState obsEnable = 1;
constexpr TOKButtonState obsDisable = 2;

using TSHBrowseEvent = std::function<void(TObject* sender, std::int32_t wnd, std::string path,
                                          std::string& showText, TOKButtonState& okButtonState)>;

class TSHBrowseForFolderEx : public TComponent {
 public:
  explicit TSHBrowseForFolderEx(TComponent* owner);
  ~TSHBrowseForFolderEx() override;

  // Runs the dialog modally; true when the user pressed OK. An exception
  // thrown by the selection handler closes the dialog and leaves from here.
  virtual bool Execute();
  virtual void DoSelectionChanged(HWND wnd, const std::string& path, std::string& showText,
                                  TOKButtonState& okButtonState);

  // Published properties.
  void SetSelectFolder(TSelectFolder value);
  void SetSelectFolderName(const std::string& value);
  void SetOptions(TSHBrowseOptions value) { FOptions = value; }
  void SetOnSelectionChanged(TSHBrowseEvent value) { FOnSelectionChanged = std::move(value); }
  TShowStyle ShowStyle() const { return FShowStyle; }
  void SetShowStyle(TShowStyle value);

  // Results of the last Execute; empty after a cancelled or failed one.
  const std::string& FolderPath() const { return FFolderPath; }
  const std::string& DisplayName() const { return FDisplayName; }

 private:
  friend int CALLBACK BrowseCallbackProc(HWND wnd, UINT msg, LPARAM param, LPARAM data);
  class ExecutionScope;

  LPITEMIDLIST GetSelectPidl(IShellFolder* desktop, IMalloc* allocator) const;
  LPITEMIDLIST GetRootPidl(IShellFolder* desktop, IMalloc* allocator) const;
  BROWSEINFOA Describe(LPCITEMIDLIST root, char* displayName);
  void HandleBrowseMessage(HWND wnd, UINT msg, LPARAM param);
  void DialogInitialized(HWND wnd);
  void PlaceDialog(HWND wnd);

  TShowStyle FShowStyle = ssClient;
  LPITEMIDLIST FInitialPidl = nullptr;  // borrowed from Execute, which owns and frees it
  bool FShowPath = false;
  TSelectFolder FSelectFolder = sfDrives;
  std::string FSelectFolderName;
  std::string FFolderPath;
  std::string FRootFolderName;
  TRootFolder FRootFolder = rfDesktop;
  std::string FDisplayName;
  std::string FCaption;
  TSHBrowseOptions FOptions{sboReturnOnlyFSDirs};
  TSHBrowseEvent FOnSelectionChanged;
  std::exception_ptr FCallbackError;  // caught in the callback, rethrown by Execute
};

// The shell's callback while the dialog runs; `data` is the component that
// called Execute. Does nothing for a value that is not a live component.
int CALLBACK BrowseCallbackProc(HWND wnd, UINT msg, LPARAM param, LPARAM data);

}  // namespace vcl
