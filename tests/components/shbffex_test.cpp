// Runs the chooser against the real shell dialog, which a second thread
// drives, and checks what the chooser reported, asked of the dialog and gave
// back to the shell's allocator.
#include "components/SHBFFEX.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/dialog_placement.h"
#include "platform/win32/forms/application.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/wide_text.h"
#include "tests/components/counting_shell.h"
#include "tests/components/dialog_driver.h"
#include "tests/components/temp_tree.h"

namespace vellisk_test {
namespace {

using vcl::TOKButtonState;

// Wine's ntdll exports this function and Windows' does not. The library is loaded in every
// process, so its handle can be looked up without loading it.
bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// "My Computer", which has no file-system path.
class DrivesIdList {
 public:
  // Calls the shell directly, not through CountingShell, so this id list stays out of the ledger
  // and is freed with the COM task allocator.
  DrivesIdList() { SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &FPidl); }
  ~DrivesIdList() { CoTaskMemFree(FPidl); }
  DrivesIdList(const DrivesIdList&) = delete;
  DrivesIdList& operator=(const DrivesIdList&) = delete;
  LPCITEMIDLIST get() const { return FPidl; }

 private:
  LPITEMIDLIST FPidl = nullptr;
};

POINT TopLeft(const RECT& r) {
  return POINT{r.left, r.top};
}

// One run of the chooser's callback: the message, and the lines logged
// while it ran, without those of callbacks nested in it.
struct Frame {
  UINT message = 0;
  std::vector<std::string> lines;
  bool okEnabledAtEnd = false;

  // Gives the matching lines whole, prefix included, in the order logged; rfind with position 0
  // tests only the start of the line.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : lines) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }
  // The path a selection change reported to the handler.
  std::string Selected() const {
    const auto sel = Starting("sel:");
    return sel.empty() ? "<none>" : sel.front().substr(4);
  }
};

// Rebuilds the nesting of callbacks from the flat log. Selecting a folder during start-up makes
// the dialog call back at once, so "callback:1", "select:X", "callback:2", "sel:X", "end ok=1",
// "end ok=1" becomes frame 1 with "select:X" and frame 2 with "sel:X". Frames are in order of
// entry, and lines outside any callback are dropped.
std::vector<Frame> Frames(const std::vector<std::string>& log) {
  std::vector<Frame> frames;
  // A stack of indexes instead of pointers, because adding a frame may move the others.
  std::vector<std::size_t> open;
  for (const auto& line : log) {
    if (line.rfind("callback:", 0) == 0) {
      frames.push_back(Frame{static_cast<UINT>(std::stoul(line.substr(9))), {}, false});
      open.push_back(frames.size() - 1);
    } else if (line.rfind("end", 0) == 0 && !open.empty()) {
      frames[open.back()].okEnabledAtEnd = line == "end ok=1";
      open.pop_back();
    } else if (!open.empty()) {
      frames[open.back()].lines.push_back(line);
    }
  }
  return frames;
}

// Returns the first match, or null. The pointer refers into `frames`, which must outlive it.
const Frame* SelectionFrame(const std::vector<Frame>& frames, const std::string& path) {
  for (const auto& f : frames) {
    if (f.message == BFFM_SELCHANGED && f.Selected() == path) return &f;
  }
  return nullptr;
}

// The log keeps growing over several runs in one test, so the last start-up frame belongs to the
// latest run.
const Frame* LastInitialized(const std::vector<Frame>& frames) {
  const Frame* last = nullptr;
  for (const auto& f : frames) {
    if (f.message == BFFM_INITIALIZED) last = &f;
  }
  return last;
}

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FAlpha = FTree.Folder("alpha");
    FBeta = FTree.Folder("beta");
    FShell.trace = [this](const std::string& event, HWND dialog) {
      if (event == "end") {
        // Reads the button on the dialog's own thread just as the callback returns, before the
        // dialog can change it again.
        FLog.Add(IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? "end ok=1" : "end ok=0");
      } else {
        FLog.Add(event);
      }
    };
  }

  // Nothing obtained from the shell may be left over, and the application
  // window must be usable again, whatever the test did.
  void TearDown() override {
    // The fixture's chooser is still alive here, so these checks require it to give things back by
    // the end of Execute, not in its destructor.
    EXPECT_TRUE(FShell.ledger.outstanding.empty())
        << FShell.ledger.outstanding.size() << " id lists or buffers not given back";
    EXPECT_EQ(0, FShell.ledger.strayFrees);
    EXPECT_EQ(0u, FShell.AllocatorRefsHeld());
    EXPECT_EQ(0u, FShell.FolderRefsHeld());
    EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  }

  void StartAt(vcl::TSHBrowseForFolderEx& chooser, const std::string& folder) {
    chooser.SetSelectFolder(vcl::sfManual);
    chooser.SetSelectFolderName(folder);
  }
  void StartAt(const std::string& folder) { StartAt(FChooser, folder); }

  using Respond = std::function<void(const std::string& path, std::string& text, TOKButtonState&)>;
  // Records each reported path in `FSelections` and in the log; `respond`
  // may set the status text and the OK button state.
  void Handle(Respond respond = nullptr) {
    FChooser.SetOnSelectionChanged([this, respond](vcl::TObject* sender, std::int32_t,
                                                   std::string path, std::string& text,
                                                   TOKButtonState& ok) {
      EXPECT_EQ(&FChooser, sender);
      FSelections.push_back(path);
      // Logged before `respond` runs, so the path is on record even if the responder throws.
      FLog.Add("sel:" + path);
      if (respond) respond(path, text, ok);
    });
  }

  // Runs a chooser while `script` drives its dialog.
  bool Run(vcl::TSHBrowseForFolderEx& chooser, DialogDriver::Script script) {
    // Started before Execute, which blocks until the dialog closes. If Execute throws, the
    // driver's destructor still joins the thread.
    DialogDriver driver(std::move(script));
    const bool result = chooser.Execute();
    // Results, and variables the script fills through captured references, may be read only after
    // this; it also ends the search when no dialog appeared.
    driver.Join();
    EXPECT_FALSE(driver.LeftOpen()) << "the script did not close the dialog";
    FDialogShown = driver.FoundDialog();
    FApplicationEnabledMeanwhile = driver.ApplicationEnabledMeanwhile();
    return result;
  }
  bool Run(DialogDriver::Script script) { return Run(FChooser, std::move(script)); }

  // Where the dialog of `chooser` appears; it is cancelled at once.
  POINT DialogOrigin(vcl::TSHBrowseForFolderEx& chooser) {
    RECT shown{};
    Run(chooser, [&shown](HWND dialog) {
      shown = WindowRect(dialog);
      Press(dialog, IDCANCEL);
    });
    return TopLeft(shown);
  }

  // Declared before the chooser, so the counting shell is installed before the chooser is built
  // and outlives it.
  CountingShell FShell;
  TempTree FTree;
  RequestLog FLog;
  vcl::TSHBrowseForFolderEx FChooser{nullptr};
  std::string FAlpha;
  std::string FBeta;
  std::vector<std::string> FSelections;
  bool FDialogShown = false;
  bool FApplicationEnabledMeanwhile = true;
};

TEST_F(ChooserTest, OpensAtTheNamedFolderAndCancelLeavesNoResults) {
  StartAt(FAlpha);
  Handle();
  const bool result = Run([](HWND dialog) { Press(dialog, IDCANCEL); });

  EXPECT_FALSE(result);
  ASSERT_TRUE(FDialogShown);
  // The application window must be disabled while the dialog is open, which makes the dialog modal
  // to it.
  EXPECT_FALSE(FApplicationEnabledMeanwhile);
  ASSERT_FALSE(FSelections.empty());
  EXPECT_EQ(FAlpha, FSelections.front());
  const auto frames = Frames(FLog.Lines());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(static_cast<UINT>(BFFM_INITIALIZED), frames.front().message);
  // The chooser asks for the start folder once, by id list, in the very first callback.
  EXPECT_EQ(std::vector<std::string>{"select:" + FAlpha}, frames.front().Starting("select:"));
  EXPECT_EQ("", FChooser.FolderPath());
  EXPECT_EQ("", FChooser.DisplayName());
}

TEST_F(ChooserTest, FallsBackToTheDesktopForANameThatIsNotAFolder) {
  struct Case {
    const char* what;
    std::string name;
    // The file parses to an id list that is then turned down, so it counts 1; the other two names
    // yield none.
    int parsedIdLists;
  };
  const Case cases[] = {
      {"empty name", "", 0},
      {"missing folder", FTree.Root() + "\\missing", 0},
      {"file", FTree.File("note.txt"), 1},
  };
  // Wine's dialog, asked to select the desktop, reports another item, so the
  // request itself is checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The ledger adds up over the cases, so each is judged by its difference.
    const int parsedBefore = FShell.ledger.parsedIdLists;
    StartAt(c.name);
    Run([](HWND dialog) { Press(dialog, IDCANCEL); });
    const auto frames = Frames(FLog.Lines());
    const Frame* opened = LastInitialized(frames);
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(std::vector<std::string>{"select:<desktop>"}, opened->Starting("select:"));
    EXPECT_EQ(c.parsedIdLists, FShell.ledger.parsedIdLists - parsedBefore);
    EXPECT_EQ(Application->Handle(), FShell.specialFolderOwner);
    // Checked inside the loop so that a leak is reported against the name that caused it.
    EXPECT_TRUE(FShell.ledger.outstanding.empty()) << "the rejected id list was not given back";
  }
}

TEST_F(ChooserTest, ShowPathPutsTheSelectedPathInTheStatusLine) {
  StartAt(FAlpha);
  FChooser.SetOptions({vcl::sboStatusTextAndShowPath});
  // This text must not appear: with the path option the selected path takes its place.
  Handle([](const std::string&, std::string& text, TOKButtonState&) { text = "from the handler"; });
  std::wstring atBeta;
  std::wstring atDrives;
  const std::string beta = FBeta;
  Run([&, beta](HWND dialog) {
    // The request returns after the selection callback has run, so the status line can be read
    // straight away.
    SelectPath(dialog, beta);
    atBeta = StatusText(dialog);
    DrivesIdList drives;
    SelectIdList(dialog, drives.get());
    atDrives = StatusText(dialog);
    Press(dialog, IDCANCEL);
  });

  EXPECT_EQ(AnsiToWide(FBeta), atBeta);
  EXPECT_EQ(L"", atDrives);
  // Every callback sends exactly one status text, the path or "" (never a
  // null pointer), the start-up one included.
  const auto frames = Frames(FLog.Lines());
  // Start-up, then the selections of alpha, beta and the drives item.
  ASSERT_GE(frames.size(), 4u);
  for (const auto& f : frames) {
    SCOPED_TRACE("message " + std::to_string(f.message));
    const auto status = f.Starting("status:");
    ASSERT_EQ(1u, status.size());
    const std::string expected = f.message == BFFM_SELCHANGED ? f.Selected() : "";
    EXPECT_EQ("status:" + expected, status.front());
  }
}

TEST_F(ChooserTest, StatusTextComesFromTheHandler) {
  StartAt(FAlpha);
  FChooser.SetOptions({vcl::sboStatusText});
  Handle([](const std::string& path, std::string& text, TOKButtonState&) { text = "at " + path; });
  std::wstring atBeta;
  const std::string beta = FBeta;
  Run([&, beta](HWND dialog) {
    SelectPath(dialog, beta);
    atBeta = StatusText(dialog);
    Press(dialog, IDCANCEL);
  });

  EXPECT_EQ(AnsiToWide("at " + FBeta), atBeta);
  const auto frames = Frames(FLog.Lines());
  ASSERT_FALSE(frames.empty());
  // At start-up no handler has supplied a text yet, so an empty one is sent.
  EXPECT_EQ(std::vector<std::string>{"status:"}, frames.front().Starting("status:"));
}

// Under Wine the dialog sets the OK button itself after each selection
// callback, so the effect is read inside the callback, as it returns.
TEST_F(ChooserTest, AsksToEnableOrDisableOkOnlyWhenTheHandlerSaysSo) {
  const std::string gamma = FTree.Folder("gamma");
  const std::string delta = FTree.Folder("delta");
  StartAt(FAlpha);
  // Alpha is reported at start-up and again after beta, so the handler asks for off, on and off.
  // Gamma leaves the state as it was handed in, which must send no request.
  Handle([&](const std::string& path, std::string&, TOKButtonState& ok) {
    if (path == FAlpha) ok = vcl::obsDisable;
    if (path == FBeta) ok = vcl::obsEnable;
    if (path == delta) ok = 7;  // not a state: acts like obsNone
  });
  Run([&](HWND dialog) {
    SelectPath(dialog, FBeta);
    SelectPath(dialog, FAlpha);
    SelectPath(dialog, gamma);
    SelectPath(dialog, delta);
    Press(dialog, IDCANCEL);
  });

  const auto frames = Frames(FLog.Lines());
  struct Expect {
    std::string path;
    std::vector<std::string> requests;
    bool okEnabled;
  };
  const Expect expected[] = {
      {FBeta, {"enableok:1"}, true},
      {FAlpha, {"enableok:0"}, false},
      {gamma, {}, true},
      {delta, {}, true},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    // Finds the first frame for the path, which for alpha is the one from start-up.
    const Frame* f = SelectionFrame(frames, e.path);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(e.requests, f->Starting("enableok:"));
  }
  // The last selection of alpha disabled the button; gamma's frame begins
  // from whatever the dialog did since, so only alpha's effect is certain.
  const Frame* alpha = nullptr;
  for (const auto& f : frames) {
    // Keeps overwriting the pointer, so the loop ends on alpha's second selection, the one made
    // after beta had enabled the button.
    if (f.message == BFFM_SELCHANGED && f.Selected() == FAlpha) alpha = &f;
  }
  ASSERT_NE(nullptr, alpha);
  EXPECT_FALSE(alpha->okEnabledAtEnd);
}

TEST_F(ChooserTest, OkGivesTheChosenFolderPathAndDisplayName) {
  StartAt(FAlpha);
  const bool result = Run([this](HWND dialog) {
    SelectPath(dialog, FBeta);
    Press(dialog, IDOK);
  });

  EXPECT_TRUE(result);
  EXPECT_EQ(FBeta, FChooser.FolderPath());
  // Needed because every string ends with an empty one, which would let the next check pass for
  // nothing.
  ASSERT_FALSE(FChooser.DisplayName().empty());
  // Windows gives the folder's name, Wine its whole path.
  EXPECT_TRUE(FBeta.ends_with(FChooser.DisplayName())) << FChooser.DisplayName();
}

TEST_F(ChooserTest, OkOnAnItemWithoutAPathGivesOnlyItsDisplayName) {
  FChooser.SetOptions({});
  bool okEnabled = false;
  const bool result = Run([&](HWND dialog) {
    DrivesIdList drives;
    SelectIdList(dialog, drives.get());
    okEnabled = OkEnabled(dialog);
    Press(dialog, IDOK);
  });

  // Asserted first, since with OK disabled a user could not reach the results checked below.
  ASSERT_TRUE(okEnabled);
  EXPECT_TRUE(result);
  EXPECT_EQ("", FChooser.FolderPath());
  // Wine writes the item's path as its display name, here none.
  EXPECT_EQ(UnderWine(), FChooser.DisplayName().empty()) << FChooser.DisplayName();
}

TEST_F(ChooserTest, NamesInTheAnsiCodePageReachTheShell) {
  const std::wstring wide = ToWide("復元先フォルダ");
  const std::string ansi = WideToAnsi(wide);
  // Characters the code page lacks do not survive the round trip, so a difference means the name
  // cannot be tested on this system.
  if (AnsiToWide(ansi) != wide) GTEST_SKIP() << "the ANSI code page has no Japanese";
  const std::string folder = FTree.Folder(ansi);
  StartAt(folder);
  Handle();
  // OK is pressed without selecting anything, so the result must be the start folder itself.
  const bool result = Run([](HWND dialog) { Press(dialog, IDOK); });

  ASSERT_FALSE(FSelections.empty());
  EXPECT_EQ(folder, FSelections.front());
  EXPECT_TRUE(result);
  EXPECT_EQ(folder, FChooser.FolderPath());
}

TEST_F(ChooserTest, PlacesTheDialogOnTheOwnerFormsClientArea) {
  vcl::TForm form(nullptr, L"VelliskChooserTestForm");
  form.SetClientSize(400, 300);
  form.CreateHandle();
  // Moves the form only; the zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(form.Handle(), nullptr, 130, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto* chooser = new vcl::TSHBrowseForFolderEx(&form);  // the form deletes it
  // The style is not set here, so this also fixes the default that the placement below relies on.
  ASSERT_EQ(vcl::ssClient, chooser->ShowStyle());
  StartAt(*chooser, FAlpha);

  POINT clientOrigin{0, 0};
  // The client corner lies inside the window's corner at 130, 90 by the width of border and
  // caption, so the two cannot be confused.
  ClientToScreen(form.Handle(), &clientOrigin);
  const POINT shown = DialogOrigin(*chooser);
  EXPECT_EQ(clientOrigin.x, shown.x);
  EXPECT_EQ(clientOrigin.y, shown.y);
}

TEST_F(ChooserTest, CentresTheDialogOnTheWorkArea) {
  StartAt(FAlpha);
  FChooser.SetShowStyle(vcl::ssCenterScreen);
  RECT shown{};
  Run([&shown](HWND dialog) {
    shown = WindowRect(dialog);
    Press(dialog, IDCANCEL);
  });

  RECT workArea{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0));
  // The dialog's size is known only once it has been shown. Using its final rectangle is fine
  // because the formula takes just the size from it.
  const POINT expected = vcl::CenteredOrigin(shown, workArea);
  EXPECT_EQ(expected.x, shown.left);
  EXPECT_EQ(expected.y, shown.top);
}

TEST_F(ChooserTest, LeavesTheDialogWhereTheShellPutsItWithoutAFormWindow) {
  vcl::TForm windowless(nullptr, L"VelliskChooserTestForm");
  vcl::TComponent notAForm(nullptr);
  auto* onWindowless = new vcl::TSHBrowseForFolderEx(&windowless);
  auto* onComponent = new vcl::TSHBrowseForFolderEx(&notAForm);
  StartAt(FAlpha);
  StartAt(*onWindowless, FAlpha);
  StartAt(*onComponent, FAlpha);
  // With no placement asked for, this chooser shows where the shell itself puts the dialog, and
  // the other two are compared with that. Their owners offer no window to align to: one form has
  // no handle yet, the other owner is no form.
  FChooser.SetShowStyle(vcl::ssNone);

  const POINT shellsChoice = DialogOrigin(FChooser);
  for (auto* chooser : {onWindowless, onComponent}) {
    const POINT shown = DialogOrigin(*chooser);
    EXPECT_EQ(shellsChoice.x, shown.x);
    EXPECT_EQ(shellsChoice.y, shown.y);
  }
}

TEST_F(ChooserTest, ShellFailuresEndQuietlyAndGiveEverythingBack) {
  struct Case {
    const char* what;
    ShellFaults faults;
  };
  const Case cases[] = {
      {"no allocator", {.noAllocator = true}},
      {"no desktop folder", {.noDesktop = true}},
      {"no root id list", {.noSpecialFolder = true}},
      {"no display-name buffer", {.noBuffer = true}},
  };
  StartAt(FAlpha);  // so that the start folder is held when a later step fails
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigned into the existing object, because the counting allocator holds a reference to it.
    FShell.faults = c.faults;
    // The script is not expected to run. It is there to close the dialog should one appear after
    // all, so that a failing test does not hang.
    EXPECT_FALSE(Run([](HWND dialog) { Press(dialog, IDCANCEL); }));
    EXPECT_FALSE(FDialogShown);
    // Repeated here although TearDown checks the same, so that a leak is tied to its fault.
    EXPECT_TRUE(FShell.ledger.outstanding.empty());
    EXPECT_EQ(0u, FShell.AllocatorRefsHeld());
    EXPECT_EQ(0u, FShell.FolderRefsHeld());
  }
}

TEST_F(ChooserTest, AnExceptionFromTheHandlerClosesTheDialogAndLeavesExecute) {
  StartAt(FAlpha);
  int calls = 0;
  Handle([&calls](const std::string&, std::string&, TOKButtonState&) {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  // Used directly because Run() does not expect Execute to throw. The script does nothing, so the
  // chooser has to close the dialog; if it did not, the driver would cancel after 5 seconds.
  DialogDriver driver([](HWND) {});
  EXPECT_THROW(FChooser.Execute(), std::runtime_error);
  driver.Join();
  EXPECT_EQ(1, calls) << "no further callbacks once the handler has failed";
  EXPECT_EQ("", FChooser.FolderPath());
}

// The shell's dialog enables its owner again as it closes, so a dialog call
// that fails without one shows whether the chooser does so itself.
TEST_F(ChooserTest, TheApplicationWindowIsEnabledAgainWhenTheDialogCallFails) {
  FShell.faults.dialogThrows = true;
  // No driver is needed, as the fault throws before any dialog is created.
  EXPECT_THROW(FChooser.Execute(), std::runtime_error);
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
}

TEST_F(ChooserTest, CallbackActsOnlyOnALiveChooser) {
  // A bare window to receive the requests. It belongs to this thread, so the log's hook would see
  // anything sent to it.
  HWND target =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, target);
  int notAChooser = 0;
  // Only the address is passed on as a number, so the callback has to recognise that it no longer
  // stands for a chooser.
  auto* gone = new vcl::TSHBrowseForFolderEx(nullptr);
  delete gone;
  for (LPARAM data :
       {LPARAM{0}, reinterpret_cast<LPARAM>(&notAChooser), reinterpret_cast<LPARAM>(gone)}) {
    EXPECT_EQ(0, vcl::BrowseCallbackProc(target, BFFM_INITIALIZED, 0, data));
  }
  EXPECT_TRUE(FLog.Lines().empty());
  EXPECT_EQ(
      0, vcl::BrowseCallbackProc(target, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&FChooser)));
  // The callback is called directly, so there is no "callback:" line. A live chooser sends its
  // empty status text, and outside Execute it has no start folder to select.
  EXPECT_EQ(std::vector<std::string>{"status:"}, FLog.Lines());
  DestroyWindow(target);
}

}  // namespace
}  // namespace vellisk_test
