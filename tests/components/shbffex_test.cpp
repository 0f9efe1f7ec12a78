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

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// "My Computer", which has no file-system path.
class DrivesIdList {
 public:
  DrivesIdList() { SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pidl_); }
  ~DrivesIdList() { CoTaskMemFree(pidl_); }
  DrivesIdList(const DrivesIdList&) = delete;
  DrivesIdList& operator=(const DrivesIdList&) = delete;
  LPCITEMIDLIST get() const { return pidl_; }

 private:
  LPITEMIDLIST pidl_ = nullptr;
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

std::vector<Frame> Frames(const std::vector<std::string>& log) {
  std::vector<Frame> frames;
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

const Frame* SelectionFrame(const std::vector<Frame>& frames, const std::string& path) {
  for (const auto& f : frames) {
    if (f.message == BFFM_SELCHANGED && f.Selected() == path) return &f;
  }
  return nullptr;
}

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
    alpha_ = tree_.Folder("alpha");
    beta_ = tree_.Folder("beta");
    shell_.trace = [this](const std::string& event, HWND dialog) {
      if (event == "end") {
        log_.Add(IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? "end ok=1" : "end ok=0");
      } else {
        log_.Add(event);
      }
    };
  }

  // Nothing obtained from the shell may be left over, and the application
  // window must be usable again, whatever the test did.
  void TearDown() override {
    EXPECT_TRUE(shell_.ledger.outstanding.empty())
        << shell_.ledger.outstanding.size() << " id lists or buffers not given back";
    EXPECT_EQ(0, shell_.ledger.strayFrees);
    EXPECT_EQ(0u, shell_.AllocatorRefsHeld());
    EXPECT_EQ(0u, shell_.FolderRefsHeld());
    EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  }

  void StartAt(vcl::TSHBrowseForFolderEx& chooser, const std::string& folder) {
    chooser.SetSelectFolder(vcl::sfManual);
    chooser.SetSelectFolderName(folder);
  }
  void StartAt(const std::string& folder) { StartAt(chooser_, folder); }

  using Respond = std::function<void(const std::string& path, std::string& text, TOKButtonState&)>;
  // Records each reported path in `selections_` and in the log; `respond`
  // may set the status text and the OK button state.
  void Handle(Respond respond = nullptr) {
    chooser_.SetOnSelectionChanged([this, respond](vcl::TObject* sender, std::int32_t,
                                                   std::string path, std::string& text,
                                                   TOKButtonState& ok) {
      EXPECT_EQ(&chooser_, sender);
      selections_.push_back(path);
      log_.Add("sel:" + path);
      if (respond) respond(path, text, ok);
    });
  }

  // Runs a chooser while `script` drives its dialog.
  bool Run(vcl::TSHBrowseForFolderEx& chooser, DialogDriver::Script script) {
    DialogDriver driver(std::move(script));
    const bool result = chooser.Execute();
    driver.Join();
    EXPECT_FALSE(driver.LeftOpen()) << "the script did not close the dialog";
    dialogShown_ = driver.FoundDialog();
    applicationEnabledMeanwhile_ = driver.ApplicationEnabledMeanwhile();
    return result;
  }
  bool Run(DialogDriver::Script script) { return Run(chooser_, std::move(script)); }

  // Where the dialog of `chooser` appears; it is cancelled at once.
  POINT DialogOrigin(vcl::TSHBrowseForFolderEx& chooser) {
    RECT shown{};
    Run(chooser, [&shown](HWND dialog) {
      shown = WindowRect(dialog);
      Press(dialog, IDCANCEL);
    });
    return TopLeft(shown);
  }

  CountingShell shell_;
  TempTree tree_;
  RequestLog log_;
  vcl::TSHBrowseForFolderEx chooser_{nullptr};
  std::string alpha_;
  std::string beta_;
  std::vector<std::string> selections_;
  bool dialogShown_ = false;
  bool applicationEnabledMeanwhile_ = true;
};

TEST_F(ChooserTest, OpensAtTheNamedFolderAndCancelLeavesNoResults) {
  StartAt(alpha_);
  Handle();
  const bool result = Run([](HWND dialog) { Press(dialog, IDCANCEL); });

  EXPECT_FALSE(result);
  ASSERT_TRUE(dialogShown_);
  EXPECT_FALSE(applicationEnabledMeanwhile_);
  ASSERT_FALSE(selections_.empty());
  EXPECT_EQ(alpha_, selections_.front());
  const auto frames = Frames(log_.Lines());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(static_cast<UINT>(BFFM_INITIALIZED), frames.front().message);
  EXPECT_EQ(std::vector<std::string>{"select:" + alpha_}, frames.front().Starting("select:"));
  EXPECT_EQ("", chooser_.FolderPath());
  EXPECT_EQ("", chooser_.DisplayName());
}

TEST_F(ChooserTest, FallsBackToTheDesktopForANameThatIsNotAFolder) {
  struct Case {
    const char* what;
    std::string name;
    int parsedIdLists;
  };
  const Case cases[] = {
      {"empty name", "", 0},
      {"missing folder", tree_.Root() + "\\missing", 0},
      {"file", tree_.File("note.txt"), 1},
  };
  // Wine's dialog, asked to select the desktop, reports another item, so the
  // request itself is checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int parsedBefore = shell_.ledger.parsedIdLists;
    StartAt(c.name);
    Run([](HWND dialog) { Press(dialog, IDCANCEL); });
    const auto frames = Frames(log_.Lines());
    const Frame* opened = LastInitialized(frames);
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(std::vector<std::string>{"select:<desktop>"}, opened->Starting("select:"));
    EXPECT_EQ(c.parsedIdLists, shell_.ledger.parsedIdLists - parsedBefore);
    EXPECT_EQ(Application->Handle(), shell_.specialFolderOwner);
    EXPECT_TRUE(shell_.ledger.outstanding.empty()) << "the rejected id list was not given back";
  }
}

TEST_F(ChooserTest, ShowPathPutsTheSelectedPathInTheStatusLine) {
  StartAt(alpha_);
  chooser_.SetOptions({vcl::sboStatusTextAndShowPath});
  Handle([](const std::string&, std::string& text, TOKButtonState&) { text = "from the handler"; });
  std::wstring atBeta;
  std::wstring atDrives;
  const std::string beta = beta_;
  Run([&, beta](HWND dialog) {
    SelectPath(dialog, beta);
    atBeta = StatusText(dialog);
    DrivesIdList drives;
    SelectIdList(dialog, drives.get());
    atDrives = StatusText(dialog);
    Press(dialog, IDCANCEL);
  });

  EXPECT_EQ(AnsiToWide(beta_), atBeta);
  EXPECT_EQ(L"", atDrives);
  // Every callback sends exactly one status text, the path or "" (never a
  // null pointer), the start-up one included.
  const auto frames = Frames(log_.Lines());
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
  StartAt(alpha_);
  chooser_.SetOptions({vcl::sboStatusText});
  Handle([](const std::string& path, std::string& text, TOKButtonState&) { text = "at " + path; });
  std::wstring atBeta;
  const std::string beta = beta_;
  Run([&, beta](HWND dialog) {
    SelectPath(dialog, beta);
    atBeta = StatusText(dialog);
    Press(dialog, IDCANCEL);
  });

  EXPECT_EQ(AnsiToWide("at " + beta_), atBeta);
  const auto frames = Frames(log_.Lines());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(std::vector<std::string>{"status:"}, frames.front().Starting("status:"));
}

// Under Wine the dialog sets the OK button itself after each selection
// callback, so the effect is read inside the callback, as it returns.
TEST_F(ChooserTest, AsksToEnableOrDisableOkOnlyWhenTheHandlerSaysSo) {
  const std::string gamma = tree_.Folder("gamma");
  const std::string delta = tree_.Folder("delta");
  StartAt(alpha_);
  Handle([&](const std::string& path, std::string&, TOKButtonState& ok) {
    if (path == alpha_) ok = vcl::obsDisable;
    if (path == beta_) ok = vcl::obsEnable;
    if (path == delta) ok = 7;  // not a state: acts like obsNone
  });
  Run([&](HWND dialog) {
    SelectPath(dialog, beta_);
    SelectPath(dialog, alpha_);
    SelectPath(dialog, gamma);
    SelectPath(dialog, delta);
    Press(dialog, IDCANCEL);
  });

  const auto frames = Frames(log_.Lines());
  struct Expect {
    std::string path;
    std::vector<std::string> requests;
    bool okEnabled;
  };
  const Expect expected[] = {
      {beta_, {"enableok:1"}, true},
      {alpha_, {"enableok:0"}, false},
      {gamma, {}, true},
      {delta, {}, true},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    const Frame* f = SelectionFrame(frames, e.path);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(e.requests, f->Starting("enableok:"));
  }
  // The last selection of alpha disabled the button; gamma's frame begins
  // from whatever the dialog did since, so only alpha's effect is certain.
  const Frame* alpha = nullptr;
  for (const auto& f : frames) {
    if (f.message == BFFM_SELCHANGED && f.Selected() == alpha_) alpha = &f;
  }
  ASSERT_NE(nullptr, alpha);
  EXPECT_FALSE(alpha->okEnabledAtEnd);
}

TEST_F(ChooserTest, OkGivesTheChosenFolderPathAndDisplayName) {
  StartAt(alpha_);
  const bool result = Run([this](HWND dialog) {
    SelectPath(dialog, beta_);
    Press(dialog, IDOK);
  });

  EXPECT_TRUE(result);
  EXPECT_EQ(beta_, chooser_.FolderPath());
  ASSERT_FALSE(chooser_.DisplayName().empty());
  // Windows gives the folder's name, Wine its whole path.
  EXPECT_TRUE(beta_.ends_with(chooser_.DisplayName())) << chooser_.DisplayName();
}

TEST_F(ChooserTest, OkOnAnItemWithoutAPathGivesOnlyItsDisplayName) {
  chooser_.SetOptions({});
  bool okEnabled = false;
  const bool result = Run([&](HWND dialog) {
    DrivesIdList drives;
    SelectIdList(dialog, drives.get());
    okEnabled = OkEnabled(dialog);
    Press(dialog, IDOK);
  });

  ASSERT_TRUE(okEnabled);
  EXPECT_TRUE(result);
  EXPECT_EQ("", chooser_.FolderPath());
  // Wine writes the item's path as its display name, here none.
  EXPECT_EQ(UnderWine(), chooser_.DisplayName().empty()) << chooser_.DisplayName();
}

TEST_F(ChooserTest, NamesInTheAnsiCodePageReachTheShell) {
  const std::wstring wide = ToWide("復元先フォルダ");
  const std::string ansi = WideToAnsi(wide);
  if (AnsiToWide(ansi) != wide) GTEST_SKIP() << "the ANSI code page has no Japanese";
  const std::string folder = tree_.Folder(ansi);
  StartAt(folder);
  Handle();
  const bool result = Run([](HWND dialog) { Press(dialog, IDOK); });

  ASSERT_FALSE(selections_.empty());
  EXPECT_EQ(folder, selections_.front());
  EXPECT_TRUE(result);
  EXPECT_EQ(folder, chooser_.FolderPath());
}

TEST_F(ChooserTest, PlacesTheDialogOnTheOwnerFormsClientArea) {
  vcl::TForm form(nullptr, L"VelliskChooserTestForm");
  form.SetClientSize(400, 300);
  form.CreateHandle();
  SetWindowPos(form.Handle(), nullptr, 130, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto* chooser = new vcl::TSHBrowseForFolderEx(&form);  // the form deletes it
  ASSERT_EQ(vcl::ssClient, chooser->ShowStyle());
  StartAt(*chooser, alpha_);

  POINT clientOrigin{0, 0};
  ClientToScreen(form.Handle(), &clientOrigin);
  const POINT shown = DialogOrigin(*chooser);
  EXPECT_EQ(clientOrigin.x, shown.x);
  EXPECT_EQ(clientOrigin.y, shown.y);
}

TEST_F(ChooserTest, CentresTheDialogOnTheWorkArea) {
  StartAt(alpha_);
  chooser_.SetShowStyle(vcl::ssCenterScreen);
  RECT shown{};
  Run([&shown](HWND dialog) {
    shown = WindowRect(dialog);
    Press(dialog, IDCANCEL);
  });

  RECT workArea{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0));
  const POINT expected = vcl::CenteredOrigin(shown, workArea);
  EXPECT_EQ(expected.x, shown.left);
  EXPECT_EQ(expected.y, shown.top);
}

TEST_F(ChooserTest, LeavesTheDialogWhereTheShellPutsItWithoutAFormWindow) {
  vcl::TForm windowless(nullptr, L"VelliskChooserTestForm");
  vcl::TComponent notAForm(nullptr);
  auto* onWindowless = new vcl::TSHBrowseForFolderEx(&windowless);
  auto* onComponent = new vcl::TSHBrowseForFolderEx(&notAForm);
  StartAt(alpha_);
  StartAt(*onWindowless, alpha_);
  StartAt(*onComponent, alpha_);
  chooser_.SetShowStyle(vcl::ssNone);

  const POINT shellsChoice = DialogOrigin(chooser_);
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
  StartAt(alpha_);  // so that the start folder is held when a later step fails
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.faults = c.faults;
    EXPECT_FALSE(Run([](HWND dialog) { Press(dialog, IDCANCEL); }));
    EXPECT_FALSE(dialogShown_);
    EXPECT_TRUE(shell_.ledger.outstanding.empty());
    EXPECT_EQ(0u, shell_.AllocatorRefsHeld());
    EXPECT_EQ(0u, shell_.FolderRefsHeld());
  }
}

TEST_F(ChooserTest, AnExceptionFromTheHandlerClosesTheDialogAndLeavesExecute) {
  StartAt(alpha_);
  int calls = 0;
  Handle([&calls](const std::string&, std::string&, TOKButtonState&) {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  DialogDriver driver([](HWND) {});
  EXPECT_THROW(chooser_.Execute(), std::runtime_error);
  driver.Join();
  EXPECT_EQ(1, calls) << "no further callbacks once the handler has failed";
  EXPECT_EQ("", chooser_.FolderPath());
}

// The shell's dialog enables its owner again as it closes, so a dialog call
// that fails without one shows whether the chooser does so itself.
TEST_F(ChooserTest, TheApplicationWindowIsEnabledAgainWhenTheDialogCallFails) {
  shell_.faults.dialogThrows = true;
  EXPECT_THROW(chooser_.Execute(), std::runtime_error);
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
}

TEST_F(ChooserTest, CallbackActsOnlyOnALiveChooser) {
  HWND target =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, target);
  int notAChooser = 0;
  auto* gone = new vcl::TSHBrowseForFolderEx(nullptr);
  delete gone;
  for (LPARAM data :
       {LPARAM{0}, reinterpret_cast<LPARAM>(&notAChooser), reinterpret_cast<LPARAM>(gone)}) {
    EXPECT_EQ(0, vcl::BrowseCallbackProc(target, BFFM_INITIALIZED, 0, data));
  }
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_EQ(
      0, vcl::BrowseCallbackProc(target, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&chooser_)));
  EXPECT_EQ(std::vector<std::string>{"status:"}, log_.Lines());
  DestroyWindow(target);
}

}  // namespace
}  // namespace vellisk_test
