// The main window built in this process: its layout, lists, menu, dialogs and
// the guard that keeps a second procedure from starting while one runs.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "application_fixture.h"
#include "platform/win32/forms/dialogs.h"
#include "platform/win32/forms/font.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_folder.h"
#include "ui/MainFormU.h"
#include "ui/main_form_ids.h"
#include "ui/window_wording.h"

namespace {

using vellisk::test::AnswerNextDialog;
using vellisk::test::ApplicationTest;
using vellisk::test::FindDescendant;
using vellisk::ui::ComponentId;

// Each drive in the mask counts as removable: 0b11 gives A: and B:, and 0 gives none.
vellisk::ui::DriveQuery Drives(DWORD mask) {
  return {[mask] { return mask; }, [](const std::string&) { return UINT{DRIVE_REMOVABLE}; }};
}

// Answers every question Yes and every notice OK, and runs a hook the first
// time the procedure pumps messages.
class YesToAllPort : public vellisk::TransferPort {
 public:
  // The wording of each dialog in the order shown; its size tells whether a dialog came up between
  // two moments.
  std::vector<std::string> texts;
  std::function<void()> onFirstPump;

  vellisk::TModalResult MessageDlg(const vellisk::TDialog& dialog) override {
    texts.push_back(vellisk::ui::WindowText(dialog));
    return dialog.buttons == vellisk::TMsgDlgButtons::mbYesNo ? vellisk::mrYes : vellisk::mrOk;
  }
  void ProcessMessages() override {
    // The hook is taken out before it runs, so messages pumped from within it don't start it
    // again.
    if (auto hook = std::exchange(onFirstPump, nullptr)) hook();
  }
};

class MainFormTest : public ApplicationTest {
 protected:
  TMainForm* MakeForm(DWORD driveMask = 0b11) {
    auto port = std::make_unique<YesToAllPort>();
    // The port is moved away below, so the test keeps this pointer to reach its texts and its
    // hook.
    FPort = port.get();
    TMainForm* form = nullptr;
    FApp->CreateForm(form, Drives(driveMask), std::move(port));
    return form;
  }
  YesToAllPort* FPort = nullptr;
};

std::wstring Text(HWND wnd) {
  wchar_t buffer[512] = {};
  GetWindowTextW(wnd, buffer, 512);
  return buffer;
}

RECT RectInParent(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  // From screen coordinates to the parent's; the rectangle is passed as its two corner points.
  MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(MainFormTest, IsAFixedSizeWindowOf376By156) {
  TMainForm* form = MakeForm();
  HWND wnd = form->Handle();
  wchar_t cls[32] = {};
  GetClassNameW(wnd, cls, 32);
  EXPECT_STREQ(cls, L"TMainForm");
  EXPECT_EQ(Text(wnd), L"Vellisk Ver1.05");
  RECT client;
  GetClientRect(wnd, &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, vcl::ScaleToScreen(376));
  EXPECT_EQ(client.bottom, vcl::ScaleToScreen(156));
  const LONG style = GetWindowLongW(wnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_EQ(GetWindow(wnd, GW_OWNER), FApp->Handle());
  EXPECT_FALSE(IsWindowVisible(wnd));  // until the message loop starts
}

// Positions are relative to each control's own parent, which is why controls on different pages,
// such as Label1 and Label3, can share one place.
TEST_F(MainFormTest, PlacesEveryControlByIdWhereTheLayoutSays) {
  const struct {
    const char* name;
    int left, top, width, height;
  } expected[] = {
      {"Panel1", 0, 0, 376, 156},          {"PageControl1", 2, 2, 372, 152},
      {"edInFileName", 96, 18, 263, 20},   {"Label1", 4, 22, 78, 12},
      {"Label2", 4, 50, 42, 12},           {"btnSave", 145, 82, 75, 25},
      {"Label3", 4, 22, 76, 12},           {"edOutFileName", 96, 18, 263, 20},
      {"Label4", 4, 50, 90, 12},           {"btnRestore", 145, 82, 75, 25},
      {"cbOutDev", 96, 46, 55, 20},        {"cbInDev", 96, 46, 55, 20},
      {"cbOutSize", 224, 46, 89, 20},      {"Label5", 161, 50, 56, 12},
      {"sbtnInFileName", 340, 40, 20, 20}, {"sbtnOutFileName", 338, 40, 20, 20},
  };
  HWND form = MakeForm()->Handle();
  for (const auto& e : expected) {
    // Looked up by the id belonging to the name, so this also checks that each name leads to a
    // control.
    HWND control = FindDescendant(form, vellisk::ui::FindComponentId(e.name));
    ASSERT_NE(control, nullptr) << e.name;
    const RECT r = RectInParent(control);
    EXPECT_EQ(r.left, vcl::ScaleToScreen(e.left)) << e.name;
    EXPECT_EQ(r.top, vcl::ScaleToScreen(e.top)) << e.name;
    EXPECT_EQ(r.right - r.left, vcl::ScaleToScreen(e.width)) << e.name;
    // The system gives a drop-down list's field at least the height its font
    // needs, which may be a pixel or two more than the layout's.
    const int slack = std::string_view(e.name).starts_with("cb") ? 2 : 0;
    EXPECT_NEAR(r.bottom - r.top, vcl::ScaleToScreen(e.height), slack) << e.name;
  }
}

// The order is not that of the screen: btnSave, at top 82, comes before cbOutSize, at top 46. The
// last step goes round to the first control again.
TEST_F(MainFormTest, TabsThroughTheSavePageInLayoutOrder) {
  HWND form = MakeForm()->Handle();
  const int order[] = {ComponentId("edInFileName"), ComponentId("cbOutDev"), ComponentId("btnSave"),
                       ComponentId("cbOutSize"), ComponentId("edInFileName")};
  HWND at = FindDescendant(form, order[0]);
  for (size_t i = 1; i < std::size(order); ++i) {
    // Each step starts from the control just reached, so one wrong stop shows in the steps after
    // it too.
    at = GetNextDlgTabItem(form, at, FALSE);
    EXPECT_EQ(GetDlgCtrlID(at), order[i]) << "after step " << i;
  }
  EXPECT_FALSE(GetWindowLongW(FindDescendant(form, ComponentId("sbtnInFileName")), GWL_STYLE) &
               WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongW(FindDescendant(form, ComponentId("PageControl1")), GWL_STYLE) &
               WS_TABSTOP);
}

TEST_F(MainFormTest, FillsBothDriveListsAndPreselectsTheLargestPieceSize) {
  // Bit 1 is clear, so B: has to be left out between the two.
  TMainForm* form = MakeForm(0b101);  // A: and C:
  const std::vector<std::string> drives{"A:\\", "C:\\"};
  EXPECT_EQ(form->cbOutDev->Items(), drives);
  EXPECT_EQ(form->cbInDev->Items(), drives);
  EXPECT_EQ(form->cbOutDev->Text(), "A:\\");
  EXPECT_EQ(form->cbInDev->Text(), "A:\\");
  EXPECT_EQ(form->cbOutSize->Text(), "1410KB");
  EXPECT_EQ(form->cbOutSize->Items(), (std::vector<std::string>{"1410KB", "1024KB", "705KB"}));
  EXPECT_FALSE(TakeQuitRequest());
}

TEST_F(MainFormTest, WithoutRemovableDrivesTellsTheUserAndEndsTheProgram) {
  // The notice comes up as a real dialog while the form is being made, not through the port, so it
  // is answered by the timer.
  const auto seen = AnswerNextDialog([&] { MakeForm(0); }, WM_COMMAND, IDOK);
  EXPECT_EQ(seen.text, ToWide("出力するデバイスがシステムに登録されていない！"));
  EXPECT_EQ(seen.caption, ToWide(FApp->Title()));
  EXPECT_TRUE(seen.hasOk);
  EXPECT_FALSE(seen.hasYes);
  // Also takes the request out of the queue.
  EXPECT_TRUE(TakeQuitRequest());
}

TEST_F(MainFormTest, MenuCommandsSwitchPagesWithoutTouchingTheControls) {
  TMainForm* form = MakeForm();
  form->edInFileName->SetText("C:\\data\\x.lzh");
  // A menu command arrives as WM_COMMAND with the item's id and no control handle.
  SendMessageW(form->Handle(), WM_COMMAND, ComponentId("mmTabSheetRestore"), 0);
  EXPECT_EQ(form->PageControl1->ActivePage(), form->tsRestore);
  EXPECT_TRUE(IsWindowVisible(form->tsRestore->Handle()) || !IsWindowVisible(form->Handle()));
  // IsWindowVisible asks the ancestors too, and the form is never shown here; the style bit tells
  // which page is the chosen one.
  EXPECT_FALSE(GetWindowLongW(form->tsSave->Handle(), GWL_STYLE) & WS_VISIBLE);
  SendMessageW(form->Handle(), WM_COMMAND, ComponentId("mmTabSheetSave"), 0);
  EXPECT_EQ(form->PageControl1->ActivePage(), form->tsSave);
  EXPECT_TRUE(GetWindowLongW(form->tsSave->Handle(), GWL_STYLE) & WS_VISIBLE);
  // Text typed on a page has to survive the switch away and back.
  EXPECT_EQ(form->edInFileName->Text(), "C:\\data\\x.lzh");
  EXPECT_EQ(form->cbOutSize->Text(), "1410KB");
}

TEST_F(MainFormTest, MenuExitEndsTheProgram) {
  TMainForm* form = MakeForm();
  SendMessageW(form->Handle(), WM_COMMAND, ComponentId("mmExit"), 0);
  bool quit = false;
  MSG msg;
  // Other messages may wait before the quit request and are passed on. PeekMessage doesn't wait,
  // so without a request the loop ends on an empty queue and the check fails.
  while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    quit = msg.message == WM_QUIT;
    DispatchMessageW(&msg);
  }
  EXPECT_TRUE(quit);
}

// While a split runs, a click on either action button, a close request and
// Windows' question before log-off reach the window through the procedure's
// message pump; none may start a second procedure or end the program under
// the running one.
TEST_F(MainFormTest, IgnoresActionButtonsAndCloseWhileAProcedureRuns) {
  TMainForm* form = MakeForm();
  const vellisk::test::TempFolder scratch;
  const std::string folder = scratch.Root();
  std::ofstream(folder + "source.bin", std::ios::binary) << std::string(5000, 'x');
  CreateDirectoryA((folder + "disk\\").c_str(), nullptr);
  form->edInFileName->SetAnsiText(folder + "source.bin");
  // A folder stands in for the drive root, trailing separator included, so the split writes there
  // without a disk.
  form->cbOutDev->SetItems({folder + "disk\\"});
  form->cbOutDev->SetItemIndex(0);

  // The starting values are the opposite of what is expected, so the checks also fail if the hook
  // never runs.
  size_t dialogsBefore = 0, dialogsAfter = 0;
  bool quitDuringRun = true;
  LRESULT endSessionDuringRun = TRUE;
  // Runs inside the split started below, at its first pump. SendMessage returns only when the
  // window has dealt with the message, so a dialog of a second procedure would already be in the
  // texts when they are counted again.
  FPort->onFirstPump = [&] {
    dialogsBefore = FPort->texts.size();
    const WPARAM save = MAKEWPARAM(ComponentId("btnSave"), BN_CLICKED),
                 restore = MAKEWPARAM(ComponentId("btnRestore"), BN_CLICKED);
    // Sent to the page, as a button notifies its parent, with its id and BN_CLICKED in wParam and
    // its handle in lParam.
    SendMessageW(form->tsSave->Handle(), WM_COMMAND, save, LPARAM(form->btnSave->Handle()));
    SendMessageW(form->tsRestore->Handle(), WM_COMMAND, restore,
                 LPARAM(form->btnRestore->Handle()));
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    endSessionDuringRun = SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0);
    dialogsAfter = FPort->texts.size();
    // Asked while the split still runs, so a quit caused by WM_CLOSE is told apart from the one
    // expected at the end.
    quitDuringRun = TakeQuitRequest();
  };
  // Within one thread this calls the window procedure directly and returns once the split is over,
  // hook included.
  SendMessageW(form->tsSave->Handle(), WM_COMMAND, MAKEWPARAM(ComponentId("btnSave"), BN_CLICKED),
               LPARAM(form->btnSave->Handle()));

  // The split has shown at least one dialog before its first pump, so the hook did run in the
  // middle of it.
  EXPECT_GT(dialogsBefore, 0u);
  EXPECT_EQ(dialogsAfter, dialogsBefore);
  EXPECT_FALSE(quitDuringRun);
  EXPECT_EQ(endSessionDuringRun, FALSE);
  // The last text is the notice of completion: the split went on to its end despite the messages
  // sent meanwhile.
  EXPECT_EQ(FPort->texts.back(), "処理が終了しました");
  // The first piece, named after the source file, is on the disk.
  EXPECT_EQ(GetFileAttributesA((folder + "disk\\source.000").c_str()) != INVALID_FILE_ATTRIBUTES,
            true);
  // Once the procedure has ended, closing works again.
  EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
  // The same message that was ignored during the run now ends the program, which shows that the
  // guard is lifted.
  SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(TakeQuitRequest());
}

// `message` and `wParam` are what is posted to the dialog, `answer` what MessageDlg must then
// return. Esc arrives as IDCANCEL and gives No on a Yes/No box and OK on an OK box, while WM_CLOSE
// gives IDCANCEL on both.
TEST(MessageDialog, AnswersWithTheButtonPressedAndShowsItsKind) {
  const struct {
    vcl::TMsgDlgType type;
    vcl::TMsgDlgButtons buttons;
    UINT message;
    WPARAM wParam;
    const char* caption;
    int answer;
  } cases[] = {
      {vcl::TMsgDlgType::mtConfirmation, vcl::TMsgDlgButtons::mbYesNo, WM_COMMAND, IDYES, "確認",
       IDYES},
      {vcl::TMsgDlgType::mtConfirmation, vcl::TMsgDlgButtons::mbYesNo, WM_COMMAND, IDNO, "確認",
       IDNO},
      {vcl::TMsgDlgType::mtConfirmation, vcl::TMsgDlgButtons::mbYesNo, WM_COMMAND, IDCANCEL, "確認",
       IDNO},  // Esc
      {vcl::TMsgDlgType::mtWarning, vcl::TMsgDlgButtons::mbYesNo, WM_CLOSE, 0, "警告", IDCANCEL},
      {vcl::TMsgDlgType::mtError, vcl::TMsgDlgButtons::mbOK, WM_COMMAND, IDCANCEL, "ｴﾗｰ",
       IDOK},  // Esc
      {vcl::TMsgDlgType::mtWarning, vcl::TMsgDlgButtons::mbOK, WM_CLOSE, 0, "警告", IDCANCEL},
      {vcl::TMsgDlgType::mtWarning, vcl::TMsgDlgButtons::mbOK, WM_COMMAND, IDOK, "警告", IDOK},
  };
  // Holds a carriage return in the middle, so the check of the shown text covers a line break as
  // well.
  const std::string text = "2枚目のフロッピーを\rセットして下さい";
  for (const auto& c : cases) {
    // No case expects -1, so an answer that was never set can't pass.
    int answer = -1;
    // MessageDlg returns only once the posted answer has closed the dialog, so `answer` is set by
    // the time this call ends.
    const auto seen = AnswerNextDialog(
        [&] { answer = static_cast<int>(vcl::MessageDlg(text, c.type, c.buttons)); }, c.message,
        c.wParam);
    EXPECT_EQ(answer, c.answer) << c.caption << " " << c.message << " " << c.wParam;
    EXPECT_EQ(seen.caption, ToWide(c.caption));
    EXPECT_EQ(seen.text, ToWide(text));
    const bool yesNo = c.buttons == vcl::TMsgDlgButtons::mbYesNo;
    EXPECT_EQ(seen.hasYes, yesNo);
    EXPECT_EQ(seen.hasNo, yesNo);
    // The two kinds exclude each other: a Yes/No box has no OK button, and an OK box neither Yes
    // nor No.
    EXPECT_EQ(seen.hasOk, !yesNo);
  }
}

}  // namespace
