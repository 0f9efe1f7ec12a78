// What the window's port does while a piece is copied, between two blocks:
// the window repaints and answers, and input of any kind is dropped. Also the
// process-wide error mode that keeps Windows' own "no disk" box away.
#include <gtest/gtest.h>

#include <utility>

#include "application_fixture.h"
#include "ui/MainFormU.h"
#include "ui/window_port.h"

namespace {

using vellisk::test::ApplicationTest;

class NoDialogs : public vellisk::TransferPort {
 public:
  vellisk::TModalResult MessageDlg(const vellisk::TDialog&) override {
    ADD_FAILURE() << "no dialog expected";
    return vellisk::mrOk;
  }
  void ProcessMessages() override {}
};

vellisk::ui::DriveQuery TwoFloppies() {
  return {[] { return DWORD{0b11}; }, [](const std::string&) { return UINT{DRIVE_REMOVABLE}; }};
}

bool Waiting(UINT first, UINT last) {
  MSG msg;
  return PeekMessageW(&msg, nullptr, first, last, PM_NOREMOVE) != 0;
}

class BusyWindowTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    FApp->CreateForm(FForm, TwoFloppies(), std::make_unique<NoDialogs>());
    ShowWindow(FForm->Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(FForm->Handle());
  }
  TMainForm* FForm = nullptr;
};

TEST_F(BusyWindowTest, BetweenBlocksRepaintsAndDropsInputButKeepsPostedMessages) {
  HWND list = FForm->cbOutSize->Handle();
  const LPARAM centre = MAKELPARAM(10, 5);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  PostMessageW(list, WM_LBUTTONUP, 0, centre);
  PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(list, WM_CHAR, L'7', 0);
  PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  PostMessageW(FForm->Handle(), WM_NCLBUTTONDOWN, HTCLOSE, 0);
  PostMessageW(FForm->Handle(), WM_APP, 0, 0);
  InvalidateRect(FForm->Handle(), nullptr, TRUE);

  vellisk::ui::WindowTransferPort port;
  port.PieceProgress(1024, 1410 * 1024);

  EXPECT_FALSE(Waiting(WM_KEYFIRST, WM_KEYLAST));
  EXPECT_FALSE(Waiting(WM_MOUSEFIRST, WM_MOUSEWHEEL));
  EXPECT_FALSE(Waiting(WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN));
  EXPECT_FALSE(GetUpdateRect(FForm->Handle(), nullptr, FALSE));
  EXPECT_EQ(FForm->cbOutSize->ItemIndex(), 0);
  EXPECT_FALSE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindow(FForm->Handle()));
  // Posted messages wait for the pump between pieces, as before.
  MSG posted;
  EXPECT_TRUE(PeekMessageW(&posted, FForm->Handle(), WM_APP, WM_APP, PM_REMOVE));
}

TEST_F(ApplicationTest, InitializeKeepsWindowsNoDiskBoxAwayForTheWholeProcess) {
  const UINT before = SetErrorMode(0);
  FApp->Initialize();
  const UINT mode = SetErrorMode(before);
  EXPECT_TRUE(mode & SEM_FAILCRITICALERRORS);
}

}  // namespace
