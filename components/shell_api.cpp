/*
 * Forwards shell calls through one replaceable pointer, which starts at the real shell's object.
 * The pointer is borrowed, so an installed object must outlive its use.
 */
#include "components/shell_api.h"

namespace vcl {
namespace {

class RealShell final : public TShellApi {
 public:
  HRESULT GetMalloc(IMalloc** allocator) override { return SHGetMalloc(allocator); }
  HRESULT GetDesktopFolder(IShellFolder** folder) override { return SHGetDesktopFolder(folder); }
  HRESULT GetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* pidl) override {
    return SHGetSpecialFolderLocation(owner, csidl, pidl);
  }
  LPITEMIDLIST BrowseForFolder(BROWSEINFOA* info) override { return SHBrowseForFolderA(info); }
};

RealShell realShell;
TShellApi* current = &realShell;

}  // namespace

TShellApi& ShellApi() {
  return *current;
}

TShellApi* SetShellApi(TShellApi* api) {
  // Null stands for the real shell, so passing the result back to SetShellApi restores what was
  // there.
  TShellApi* previous = current == &realShell ? nullptr : current;
  current = api ? api : &realShell;
  return previous;
}

}  // namespace vcl
