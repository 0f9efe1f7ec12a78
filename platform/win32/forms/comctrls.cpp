/*
 * Implements a tab control whose pages are child controls, with the active one shown and the
 * others hidden. FActivePage can be set before any window exists; ChildrenCreated then falls back
 * to the first page if none was chosen and selects its tab. Later changes come through
 * SetActivePage or a click on a tab, and both end in ShowActivePage. A tab's index is its page's
 * position in Pages, so the two orders must stay the same.
 */
#include "platform/win32/forms/comctrls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace vcl {

void TTabSheet::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = L"TTabSheet";
  params.ownClass = true;
  params.exStyle |= WS_EX_CONTROLPARENT;
}

// Inside a page control, a page fills the area that the tabs leave free and its own stored bounds
// are not used.
RECT TTabSheet::ScreenBounds() const {
  auto* pages = dynamic_cast<const TPageControl*>(Parent());
  return pages ? pages->PageRect() : TWinControl::ScreenBounds();
}

std::vector<TTabSheet*> TPageControl::Pages() const {
  std::vector<TTabSheet*> pages;
  for (TWinControl* child : Controls())
    if (auto* page = dynamic_cast<TTabSheet*>(child)) pages.push_back(page);
  return pages;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  FActivePage = page;
  if (!HandleAllocated()) return;
  const auto pages = Pages();
  const auto at = std::find(pages.begin(), pages.end(), page) - pages.begin();
  SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(at), 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the pages have to be switched here.
  ShowActivePage();
}

RECT TPageControl::PageRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // FALSE asks for the display area that fits in the given window rectangle; TRUE would compute
  // the reverse.
  SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void TPageControl::SetProperty(std::string_view name, const TPropertyValue& value) {
  // A name that matches no page of the owner leaves FActivePage null, and ChildrenCreated then
  // picks the first page.
  if (name == "ActivePage")
    FActivePage = dynamic_cast<TTabSheet*>(Owner()->FindComponent(TextProperty(value)));
  else
    TWinControl::SetProperty(name, value);
}

void TPageControl::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = WC_TABCONTROLW;
  params.style |= WS_CLIPCHILDREN;
  params.exStyle |= WS_EX_CONTROLPARENT;
}

// The tabs go in first: the page area depends on them.
void TPageControl::CreateWnd() {
  int at = 0;
  for (TTabSheet* page : Pages()) {
    std::wstring text = ToWide(page->Text());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(at++),
                 reinterpret_cast<LPARAM>(&item));
  }
  for (TTabSheet* page : Pages()) page->SetVisible(false);
}

void TPageControl::ChildrenCreated() {
  const auto pages = Pages();
  if (!FActivePage && !pages.empty()) FActivePage = pages.front();
  SetActivePage(FActivePage);
}

void TPageControl::ShowActivePage() {
  const HWND focus = GetFocus();
  bool focusHidden = false;
  for (TTabSheet* page : Pages()) {
    const bool active = page == FActivePage;
    if (!active && page->HandleAllocated() && IsChild(page->Handle(), focus)) focusHidden = true;
    page->SetVisible(active);
  }
  // Focus left on a hidden page makes keyboard navigation and Alt+letter
  // search the form for ever; it moves to the shown page instead.
  if (focusHidden && FActivePage && FActivePage->HandleAllocated()) {
    // Without a starting control, the search begins at the page's first tab stop; if it finds
    // nothing, the tab control itself takes the focus.
    const HWND first = GetNextDlgTabItem(FActivePage->Handle(), nullptr, FALSE);
    SetFocus(first ? first : Handle());
  }
}

LRESULT TPageControl::NotifyNotify(const NMHDR& header) {
  if (header.code == TCN_SELCHANGE) {
    const auto index = SendMessageW(Handle(), TCM_GETCURSEL, 0, 0);
    const auto pages = Pages();
    // The index is -1 when no tab is selected.
    if (index >= 0 && index < static_cast<LRESULT>(pages.size())) {
      FActivePage = pages[static_cast<size_t>(index)];
      ShowActivePage();
    }
  }
  return 0;
}

}  // namespace vcl
