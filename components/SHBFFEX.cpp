#include "components/SHBFFEX.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>

#include "components/dialog_placement.h"
#include "components/shell_api.h"
#include "platform/scope_exit.h"
#include "platform/win32/forms/application.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/owners.h"
#include "platform/win32/wide_text.h"

namespace vcl {
namespace {

constexpr std::size_t kDisplayNameSize = 260;
constexpr std::size_t kCallbackPathSize = 513;

// CSIDL of each TSelectFolder / TRootFolder position; the manual choice
// falls back to the desktop.
constexpr std::array<int, 11> kFolderCsidl = {
    CSIDL_DESKTOP,   CSIDL_DESKTOP,  CSIDL_DRIVES,   CSIDL_DESKTOPDIRECTORY,
    CSIDL_FAVORITES, CSIDL_PROGRAMS, CSIDL_RECENT,   CSIDL_SENDTO,
    CSIDL_STARTMENU, CSIDL_STARTUP,  CSIDL_TEMPLATES};

// BIF_ flag of each TSHBrowseOption position.
constexpr std::array<UINT, 5> kOptionFlag = {BIF_DONTGOBELOWDOMAIN, BIF_RETURNFSANCESTORS,
                                             BIF_RETURNONLYFSDIRS, BIF_STATUSTEXT, BIF_STATUSTEXT};

// The shell hands the callback's user value back as a bare integer, so it
// cannot be trusted to point at a component. Every live component registers
// its address here; the callback acts only on a value found in the set.
// Components live on the user-interface thread, and the shell calls back on
// the thread that runs its dialog, so the set needs no lock.
class LiveComponents {
 public:
  void Add(const TSHBrowseForFolderEx* c) { FLive.insert(reinterpret_cast<std::uintptr_t>(c)); }
  void Remove(const TSHBrowseForFolderEx* c) { FLive.erase(reinterpret_cast<std::uintptr_t>(c)); }
  TSHBrowseForFolderEx* Find(LPARAM value) {
    const auto key = static_cast<std::uintptr_t>(value);
    return value != 0 && FLive.contains(key) ? reinterpret_cast<TSHBrowseForFolderEx*>(key)
                                             : nullptr;
  }

 private:
  std::set<std::uintptr_t> FLive;
};

LiveComponents& Live() {
  static LiveComponents live;
  return live;
}

HWND ApplicationWindow() {
  return Application ? Application->Handle() : nullptr;
}

std::string BoundedText(const char* buffer, std::size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

// GetAttributesOf takes ids of one level only, relative to the folder asked.
// Given a deeper id list, the desktop may answer wrongly (Wine calls a file
// in a folder a folder), so the item's own parent folder is asked.
bool IsFolderPidl(LPCITEMIDLIST pidl) {
  ComRef<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  if (FAILED(
          SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(parent.put()), &child))) {
    return false;
  }
  SFGAOF attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
  if (FAILED(parent->GetAttributesOf(1, &child, &attributes))) return false;
  return (attributes & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER)) != 0;
}

// The id list of a folder named by an ANSI path, or null when the name does
// not parse or is not a folder (a rejected id list goes back at once).
LPITEMIDLIST ParseFolder(IShellFolder* desktop, IMalloc* allocator, const std::string& name) {
  std::wstring wide = AnsiToWide(name);
  ULONG eaten = 0;
  ShellMemory<ITEMIDLIST> parsed(allocator);
  HRESULT hr =
      desktop->ParseDisplayName(nullptr, nullptr, wide.data(), &eaten, parsed.put(), nullptr);
  if (FAILED(hr) || !parsed || !IsFolderPidl(parsed.get())) return nullptr;
  return parsed.release();
}

LPITEMIDLIST FolderChoicePidl(IShellFolder* desktop, IMalloc* allocator, int position, bool manual,
                              const std::string& name) {
  if (manual && !name.empty()) {
    if (LPITEMIDLIST folder = ParseFolder(desktop, allocator, name)) return folder;
  }
  LPITEMIDLIST special = nullptr;
  if (FAILED(ShellApi().GetSpecialFolderLocation(ApplicationWindow(), kFolderCsidl.at(position),
                                                 &special))) {
    return nullptr;
  }
  return special;
}

LPITEMIDLIST RunModal(BROWSEINFOA& info) {
  HWND app = info.hwndOwner;
  EnableWindow(app, FALSE);
  const vellisk::ScopeExit reenable([app] {
    EnableWindow(app, TRUE);
    SetForegroundWindow(app);
  });
  return ShellApi().BrowseForFolder(&info);
}

void SendOkButtonRequest(HWND wnd, TOKButtonState state) {
  if (state == obsEnable) SendMessageA(wnd, BFFM_ENABLEOK, 0, 1);
  if (state == obsDisable) SendMessageA(wnd, BFFM_ENABLEOK, 0, 0);
}

}  // namespace

// What Execute lends the callback. Restoring the previous values on the way
// out keeps an outer Execute of the same component intact if the program
// enters Execute again while the first dialog is still open.
class TSHBrowseForFolderEx::ExecutionScope {
 public:
  explicit ExecutionScope(TSHBrowseForFolderEx& c)
      : FComponent(c),
        FInitialPidl(c.FInitialPidl),
        FShowPath(c.FShowPath),
        FError(c.FCallbackError) {
    c.FCallbackError = nullptr;
  }
  ExecutionScope(const ExecutionScope&) = delete;
  ExecutionScope& operator=(const ExecutionScope&) = delete;
  ~ExecutionScope() {
    FComponent.FInitialPidl = FInitialPidl;
    FComponent.FShowPath = FShowPath;
    FComponent.FCallbackError = FError;
  }

 private:
  TSHBrowseForFolderEx& FComponent;
  LPITEMIDLIST FInitialPidl;
  bool FShowPath;
  std::exception_ptr FError;
};

TSHBrowseForFolderEx::TSHBrowseForFolderEx(TComponent* owner) : TComponent(owner) {
  Live().Add(this);
}

TSHBrowseForFolderEx::~TSHBrowseForFolderEx() {
  Live().Remove(this);
}

void TSHBrowseForFolderEx::SetSelectFolder(TSelectFolder value) {
  if (value != FSelectFolder) FSelectFolder = value;
}

void TSHBrowseForFolderEx::SetSelectFolderName(const std::string& value) {
  if (value != FSelectFolderName) FSelectFolderName = value;
}

void TSHBrowseForFolderEx::SetShowStyle(TShowStyle value) {
  if (value != FShowStyle) FShowStyle = value;
}

LPITEMIDLIST TSHBrowseForFolderEx::GetSelectPidl(IShellFolder* desktop, IMalloc* allocator) const {
  return FolderChoicePidl(desktop, allocator, FSelectFolder, FSelectFolder == sfManual,
                          FSelectFolderName);
}

LPITEMIDLIST TSHBrowseForFolderEx::GetRootPidl(IShellFolder* desktop, IMalloc* allocator) const {
  return FolderChoicePidl(desktop, allocator, FRootFolder, FRootFolder == rfManual,
                          FRootFolderName);
}

BROWSEINFOA TSHBrowseForFolderEx::Describe(LPCITEMIDLIST root, char* displayName) {
  BROWSEINFOA info{};
  info.hwndOwner = ApplicationWindow();
  info.pidlRoot = root;
  info.pszDisplayName = displayName;
  info.lpszTitle = FCaption.c_str();
  for (std::size_t option = 0; option < kOptionFlag.size(); ++option) {
    if (FOptions.Contains(static_cast<TSHBrowseOption>(option)))
      info.ulFlags |= kOptionFlag[option];
  }
  FShowPath = FOptions.Contains(sboStatusTextAndShowPath);
  info.lpfn = BrowseCallbackProc;
  info.lParam = reinterpret_cast<LPARAM>(this);
  return info;
}

// The owners below are declared in the order things are obtained, so they
// are given back in reverse: the chosen id list, the display-name buffer,
// the root, the initial selection, the desktop folder, the allocator.
bool TSHBrowseForFolderEx::Execute() {
  FFolderPath.clear();
  FDisplayName.clear();
  ComRef<IMalloc> allocator;
  if (FAILED(ShellApi().GetMalloc(allocator.put())) || !allocator) return false;
  ComRef<IShellFolder> desktop;
  if (FAILED(ShellApi().GetDesktopFolder(desktop.put())) || !desktop) return false;

  ExecutionScope scope(*this);
  ShellMemory<ITEMIDLIST> initial(allocator.get(), GetSelectPidl(desktop.get(), allocator.get()));
  FInitialPidl = initial.get();
  ShellMemory<ITEMIDLIST> root(allocator.get(), GetRootPidl(desktop.get(), allocator.get()));
  if (!root) return false;
  ShellMemory<char> displayName(allocator.get(),
                                static_cast<char*>(allocator->Alloc(kDisplayNameSize)));
  if (!displayName) return false;
  std::fill_n(displayName.get(), kDisplayNameSize, '\0');

  BROWSEINFOA info = Describe(root.get(), displayName.get());
  ShellMemory<ITEMIDLIST> chosen(allocator.get(), RunModal(info));
  if (FCallbackError) std::rethrow_exception(FCallbackError);
  if (!chosen) return false;
  FDisplayName = BoundedText(displayName.get(), kDisplayNameSize);
  if (SHGetPathFromIDListA(chosen.get(), displayName.get())) {
    FFolderPath = BoundedText(displayName.get(), kDisplayNameSize);
  }
  return true;
}

void TSHBrowseForFolderEx::DoSelectionChanged(HWND wnd, const std::string& path,
                                              std::string& showText,
                                              TOKButtonState& okButtonState) {
  if (!FOnSelectionChanged) return;
  const auto wndValue = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(wnd));
  FOnSelectionChanged(this, wndValue, path, showText, okButtonState);
}

void TSHBrowseForFolderEx::PlaceDialog(HWND wnd) {
  if (FShowStyle == ssCenterScreen) {
    CenterOnWorkArea(wnd);
  } else if (FShowStyle == ssClient) {
    auto* form = dynamic_cast<TForm*>(Owner());
    if (form && form->HandleAllocated()) MoveToOwnerClient(*form, wnd);
  }
}

void TSHBrowseForFolderEx::DialogInitialized(HWND wnd) {
  // wParam FALSE: lParam is an id list, not a path.
  if (FInitialPidl)
    SendMessageA(wnd, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(FInitialPidl));
  PlaceDialog(wnd);
}

void TSHBrowseForFolderEx::HandleBrowseMessage(HWND wnd, UINT msg, LPARAM param) {
  char path[kCallbackPathSize] = {};
  std::string showText;
  TOKButtonState okButtonState = obsNone;
  if (msg == BFFM_INITIALIZED) {
    DialogInitialized(wnd);
  } else if (msg == BFFM_SELCHANGED) {
    SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(param), path);
    DoSelectionChanged(wnd, BoundedText(path, sizeof path), showText, okButtonState);
  }
  if (FShowPath) showText = BoundedText(path, sizeof path);
  SendMessageA(wnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(showText.c_str()));
  SendOkButtonRequest(wnd, okButtonState);
}

int CALLBACK BrowseCallbackProc(HWND wnd, UINT msg, LPARAM param, LPARAM data) {
  TSHBrowseForFolderEx* self = Live().Find(data);
  if (!self || self->FCallbackError) return 0;
  try {
    self->HandleBrowseMessage(wnd, msg, param);
  } catch (...) {
    // No exception may unwind through the shell's frames: keep it, close the
    // dialog as if cancelled, and let Execute throw it once the shell returns.
    self->FCallbackError = std::current_exception();
    PostMessageA(wnd, WM_COMMAND, IDCANCEL, 0);
  }
  return 0;
}

}  // namespace vcl
