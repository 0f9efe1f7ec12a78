#pragma once
// Owners of the Windows handles the forms keep: the one handle template with
// the deleters they need.
#include <windows.h>

#include "platform/unique_handle.h"

namespace vcl {

using vellisk::UniqueHandle;

struct DeleteObjectDeleter {
  void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteDCDeleter {
  void operator()(HDC h) const { DeleteDC(h); }
};

using UniqueFont = UniqueHandle<HFONT, DeleteObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObjectDeleter>;
// A device context of CreateCompatibleDC.
using UniqueMemoryDC = UniqueHandle<HDC, DeleteDCDeleter>;

}  // namespace vcl
