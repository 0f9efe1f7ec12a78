// The layouts of the structures this program hands to Windows, as Windows
// documents them for a 32-bit and a 64-bit program. A header setting that
// changes one (a later _WIN32_WINNT grows NONCLIENTMETRICS to the size that
// Windows XP refuses) or a packing mistake then fails the build instead of a
// call on a user's machine.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
// clang-format on

#include <cstddef>

namespace {

constexpr bool k32Bit = sizeof(void*) == 4;

constexpr std::size_t Size(std::size_t on32Bit, std::size_t on64Bit) {
  return k32Bit ? on32Bit : on64Bit;
}

}  // namespace

static_assert(sizeof(NONCLIENTMETRICSW) == 500, "the size Windows XP accepts");
static_assert(offsetof(NONCLIENTMETRICSW, lfMessageFont) == 408);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(TEXTMETRICW) == 60);
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);
static_assert(sizeof(DLGTEMPLATE) == 18, "packed to 2 bytes");
static_assert(sizeof(WIN32_FIND_DATAA) == 320);
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);
static_assert(sizeof(WNDCLASSEXW) == Size(48, 80));
static_assert(sizeof(MSG) == Size(28, 48));
static_assert(sizeof(PAINTSTRUCT) == Size(64, 72));
static_assert(sizeof(CREATESTRUCTW) == Size(48, 80));
static_assert(sizeof(DRAWITEMSTRUCT) == Size(48, 64));
static_assert(sizeof(NMHDR) == Size(12, 24));
static_assert(sizeof(BITMAP) == Size(24, 32));
static_assert(sizeof(TCITEMW) == Size(28, 40));
static_assert(sizeof(OPENFILENAMEW) == Size(88, 152), "the Windows 2000 size, with FlagsEx");
static_assert(offsetof(OPENFILENAMEW, lpstrFile) == Size(28, 48));
static_assert(sizeof(BROWSEINFOA) == Size(32, 64));
static_assert(offsetof(BROWSEINFOA, lpfn) == Size(20, 40));
