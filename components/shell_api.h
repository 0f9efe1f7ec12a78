#pragma once
// The shell calls through which the folder chooser obtains its allocator,
// its desktop folder and the id lists the shell hands out. The real shell
// serves by default; a test installs a wrapper to count what is obtained
// and given back.
#include <shlobj.h>
#include <windows.h>

namespace vcl {

class TShellApi {
 public:
  virtual ~TShellApi() = default;
  virtual HRESULT GetMalloc(IMalloc** allocator) = 0;
  virtual HRESULT GetDesktopFolder(IShellFolder** folder) = 0;
  virtual HRESULT GetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* pidl) = 0;
  virtual LPITEMIDLIST BrowseForFolder(BROWSEINFOA* info) = 0;
};

// The shell in use. Never null.
TShellApi& ShellApi();

// Installs `api` (null: the real shell) and returns the one it replaces.
TShellApi* SetShellApi(TShellApi* api);

}  // namespace vcl
