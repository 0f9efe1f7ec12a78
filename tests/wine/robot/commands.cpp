/*
 * Turns one list of words into one step against the running program. RunCommand looks the first
 * word up in a static table and hands the whole list to that entry, which finds the main window or
 * a dialog and then acts or checks through the robot's helpers. No window handle is kept between
 * commands, so a step finds its windows again. A dialog step parses, waits, checks, answers and
 * then waits for the dialog to go, in that order.
 */
#include "tests/wine/robot/commands.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "tests/wine/robot/controls.h"
#include "tests/wine/robot/dialogs.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/file_dialog.h"
#include "tests/wine/robot/folder_dialog.h"
#include "tests/wine/robot/layout.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/responsiveness.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"

namespace robot {

// Written by hand apart from the table in Commands(), so a new or renamed command has to be
// changed in both places.
const char kUsage[] =
    "usage: vellisk_robot COMMAND ARGS...\n"
    "  wait-main [MS]                      wait for the main window and its controls\n"
    "  wait-main-gone [MS]                 wait until the main window no longer exists\n"
    "  set-text NAME TEXT | expect-text NAME TEXT\n"
    "  select NAME ITEM | expect-list NAME SELECTED [ITEM...]\n"
    "  click NAME [TIMES]                  press a button (posted)\n"
    "  page N | expect-page N              show / check the visible tab page\n"
    "  state                               print every control's content\n"
    "  dialog CAPTION TEXT ICON BUTTONS ANSWER [--owner-any] [--then-click NAME] [--timeout MS]\n"
    "        ICON none|warning|error|question  BUTTONS yesno|ok\n"
    "        ANSWER yes|no|ok|esc|close, or none to leave it open for a later answer\n"
    "  answer ANSWER [--then-click NAME]   answer the open dialog\n"
    "  close                               close the main window as its title-bar button does\n"
    "  expect-main-hidden                  the main window is not on screen\n"
    "  wait-menu                           wait for a drop-down menu of the program\n"
    "  no-dialog MS                        fail if a dialog appears within MS\n"
    "  dialogs                             describe the open dialogs\n"
    "  folder-wait | folder-select PATH | folder-answer ok|cancel | folder-offset\n"
    "  file-wait | file-controls | file-expect-types SELECTED [ITEM...]\n"
    "  file-name TEXT | file-expect-name TEXT | file-expect-path PATH\n"
    "  file-expect-no-readonly | file-answer ok|cancel\n"
    "  expect-layout DPI WxH [NAME=LEFT,TOP,WIDTH,HEIGHT...]  96-DPI layout, scaled to DPI\n"
    "  answering MS                        the main window answers and repaints for MS\n"
    "  mouse-click NAME [ITEMS_BELOW]      a real click on a control (or on a list item below it)\n"
    "  expect-closed NAME                  the drop-down list of a combo box is closed\n"
    "NAME is a main-window component's name in the layout, e.g. btnSave.\n";

namespace {

using Args = std::vector<std::wstring>;

HWND Main() {
  return WaitMainWindow(kDefaultTimeoutMs);
}

// stoi stops at the first character it cannot use and reports how many it took, so "12ms" gives 12
// with 2 of 4 characters used and is refused. Empty text makes stoi itself throw
// std::invalid_argument.
int Number(const std::wstring& text) {
  size_t used = 0;
  const int value = std::stoi(text, &used);
  if (used != text.size()) throw std::invalid_argument("not a number");
  return value;
}

const std::wstring& Arg(const Args& args, size_t index) {
  if (index >= args.size()) throw std::invalid_argument("missing argument");
  return args[index];
}

// The order matters: CheckDialog compares this list with the shown buttons from left to right and
// takes the first entry as the expected default button.
std::vector<ButtonFace> ButtonSet(const std::wstring& name) {
  if (name == L"yesno") return {{IDYES, L"はい(&Y)"}, {IDNO, L"いいえ(&N)"}};
  if (name == L"ok") return {{IDOK, L"OK"}};
  throw std::invalid_argument("button set is yesno or ok");
}

DialogAnswer ParseAnswer(const std::wstring& name) {
  // Kinds other than kButton carry 0 as the button id, which AnswerDialog reads for kButton alone.
  static const std::map<std::wstring, DialogAnswer> answers = {
      {L"yes", {DialogAnswer::Kind::kButton, IDYES}}, {L"no", {DialogAnswer::Kind::kButton, IDNO}},
      {L"ok", {DialogAnswer::Kind::kButton, IDOK}},   {L"esc", {DialogAnswer::Kind::kEscape, 0}},
      {L"none", {DialogAnswer::Kind::kLeaveOpen, 0}}, {L"close", {DialogAnswer::Kind::kClose, 0}}};
  const auto found = answers.find(name);
  if (found == answers.end()) throw std::invalid_argument("unknown answer");
  return found->second;
}

// One parsed dialog command. thenClickId 0 means no follow-up press; ControlId throws rather than
// return 0, so a named control cannot be mistaken for none.
struct DialogStep {
  DialogExpectation expected;
  DialogAnswer answer;
  int thenClickId = 0;
  int timeoutMs = kDefaultTimeoutMs;
};

DialogStep ParseDialogStep(const Args& args) {
  DialogStep step;
  // The command line has ICON before BUTTONS, but the fields are filled buttons first, hence index
  // 4 ahead of index 3. The final true demands the main window as owner unless --owner-any clears
  // it.
  step.expected = {Arg(args, 1), Arg(args, 2), ButtonSet(Arg(args, 4)),
                   IconKindFromName(Arg(args, 3)), true};
  step.answer = ParseAnswer(Arg(args, 5));
  // Options may come in any order, and a repeated one overrides the earlier. ++i steps onto an
  // option's value: with seven words and --timeout at index 6, Arg is asked for index 7 and throws
  // instead of reading past the end.
  for (size_t i = 6; i < args.size(); ++i) {
    if (args[i] == L"--owner-any") {
      step.expected.ownedByMainWindow = false;
    } else if (args[i] == L"--then-click") {
      step.thenClickId = ControlId(Arg(args, ++i));
    } else if (args[i] == L"--timeout") {
      step.timeoutMs = Number(Arg(args, ++i));
    } else {
      throw std::invalid_argument("unknown dialog option");
    }
  }
  return step;
}

// Checks the dialog, answers it and, for --then-click, queues a press of a
// main-window button right behind the answer, so that the press waits in the
// queue while the procedure goes on.
void Answer(HWND dialog, const DialogAnswer& answer, int thenClickId) {
  // Has to come before WaitDialogGone, which would otherwise wait for a dialog that is meant to
  // stay and fail the step.
  if (answer.kind == DialogAnswer::Kind::kLeaveOpen) return;
  AnswerDialog(dialog, answer);
  // Posted directly and not through Click, whose Usable check refuses a main window that a modal
  // dialog has disabled. It comes before the wait so that the press is queued without first
  // waiting to see the dialog close.
  if (thenClickId) PostMessageW(FindControl(FindMainWindow(), thenClickId), BM_CLICK, 0, 0);
  WaitDialogGone(dialog);
}

// Parsing comes first, so a malformed command throws before the dialog is touched. The check
// precedes the answer because a closed dialog can no longer be read.
void RunDialogStep(const Args& args) {
  const DialogStep step = ParseDialogStep(args);
  HWND dialog = WaitForDialog(step.timeoutMs);
  CheckDialog(dialog, step.expected);
  Answer(dialog, step.answer, step.thenClickId);
}

// Answers the dialog that an earlier "dialog ... none" step left open.
void RunAnswerStep(const Args& args) {
  const int thenClickId = args.size() > 3 && args[2] == L"--then-click" ? ControlId(args[3]) : 0;
  Answer(WaitForDialog(kDefaultTimeoutMs), ParseAnswer(Arg(args, 1)), thenClickId);
}

// EnumWindows calls this for top-level windows, with the address of the caller's flag in found.
// #32768 is the system's window class for menus, and other programs may have one open too, hence
// the BelongsToProgram test. TRUE keeps the enumeration going even after a match.
BOOL CALLBACK FindPopupMenu(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && ClassName(window) == L"#32768" && BelongsToProgram(window)) {
    *reinterpret_cast<bool*>(found) = true;
  }
  return TRUE;
}

// A drop-down menu of the program is on screen (opened by real key input).
void WaitPopupMenu() {
  const bool open = WaitUntil(
      [] {
        // Starts false in each poll, since the callback only ever sets the flag.
        bool found = false;
        EnumWindows(FindPopupMenu, reinterpret_cast<LPARAM>(&found));
        return found;
      },
      5000);
  if (!open) throw Failure("no drop-down menu opened");
}

// A menu command is handled after the key press returns: give it a moment.
void ExpectPage(int expected) {
  HWND main = Main();
  int page = -1;
  // The lambda stores each reading in page, so after a timeout the message names the page last
  // seen.
  if (!WaitUntil([&] { return (page = VisiblePage(main)) == expected; }, 2000)) {
    throw Failure(Cat("page ", std::to_string(page), " is shown"));
  }
}

// Uses the lookup that does not wait for the window to appear. A window that does not exist passes
// just as a hidden one does.
void ExpectMainHidden() {
  HWND main = FindMainWindow();
  if (main && IsWindowVisible(main)) throw Failure("the main window is visible");
}

void ExpectList(const Args& args) {
  HWND main = WaitMainWindow(kDefaultTimeoutMs);
  const int id = ControlId(Arg(args, 1));
  const std::vector<std::wstring> expected(args.begin() + 3, args.end());
  const std::vector<std::wstring> items = ListItems(main, id);
  const std::wstring selected = ControlText(main, id);
  // The words after SELECTED are the complete list: count, order and text must all match. Giving
  // none therefore demands an empty list.
  if (items != expected || selected != Arg(args, 2)) {
    std::string shown;
    for (const std::wstring& item : items) shown += Cat(" ", Printable(item));
    throw Failure(
        Cat("list ", ControlName(id), " shows", shown, " with ", Printable(selected), " selected"));
  }
}

void ExpectText(const Args& args) {
  const std::wstring text = ControlText(WaitMainWindow(kDefaultTimeoutMs), ControlId(Arg(args, 1)));
  if (text != Arg(args, 2)) {
    throw Failure(Cat("control ", Narrow(args[1]), ": expected ", Printable(args[2]), ", shown ",
                      Printable(text)));
  }
}

// Polls FindMainWindow directly, because Main() would wait for the window to appear, the opposite
// of what is wanted.
void WaitMainGone(const Args& args) {
  const int timeoutMs = args.size() > 1 ? Number(args[1]) : kDefaultTimeoutMs;
  if (!WaitUntil([] { return FindMainWindow() == nullptr; }, timeoutMs)) {
    throw Failure("the main window is still there");
  }
}

// Rounding and the drop-down lists' own height may differ this much.
constexpr int kLayoutTolerancePx = 2;

// Splits at the separator and converts each piece: "640x480" with x gives 640 and 480. Empty
// pieces are not skipped; "640x" ends in one, on which Number throws.
std::vector<int> Numbers(const std::wstring& text, wchar_t separator) {
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // For the last piece end is npos, so end - start is far larger than the text and substr cuts
    // it to what is left.
    numbers.push_back(Number(text.substr(start, end - start)));
    if (end == std::wstring::npos) return numbers;
    start = end + 1;
  }
}

// Sizes are passed on in the units given, with the DPI beside them, so no scaling is done here.
// The two count checks guard the fixed indexes used after them.
std::string RunLayoutStep(const Args& args) {
  ExpectedLayout layout;
  const std::vector<int> client = Numbers(Arg(args, 2), L'x');
  if (client.size() != 2) throw std::invalid_argument("client size is WxH");
  layout.client = {client[0], client[1]};
  for (size_t i = 3; i < args.size(); ++i) {
    const size_t equals = args[i].find(L'=');
    if (equals == std::wstring::npos) throw std::invalid_argument("a control is NAME=L,T,W,H");
    const std::vector<int> box = Numbers(args[i].substr(equals + 1), L',');
    if (box.size() != 4) throw std::invalid_argument("a control is NAME=L,T,W,H");
    // The command gives width and height, the layout holds right and bottom edges: 10,20,100,30
    // becomes left 10, top 20, right 110, bottom 50.
    layout.controls.push_back(
        {ControlId(args[i].substr(0, equals)), {box[0], box[1], box[0] + box[2], box[1] + box[3]}});
  }
  return ExpectLayout(Main(), Number(Arg(args, 1)), kLayoutTolerancePx, layout);
}

HWND FileDialog() {
  return WaitFileDialog(kDefaultTimeoutMs);
}

void ExpectFileText(const std::string& what, const std::wstring& shown,
                    const std::wstring& expected) {
  if (shown != expected) {
    throw Failure(Cat("file dialog ", what, ": expected ", Printable(expected), ", shown ",
                      Printable(shown)));
  }
}

using Command = std::function<void(const Args&, std::string&)>;

// Built on the first call and then shared. An entry gets the complete word list with its own name
// at index 0, so its first operand is index 1. Entries that leave the second parameter unnamed
// report nothing. Names are compared exactly, letter case included.
const std::map<std::wstring, Command>& Commands() {
  static const std::map<std::wstring, Command> commands = {
      {L"wait-main",
       [](const Args& a, std::string&) {
         WaitMainWindow(a.size() > 1 ? Number(a[1]) : kDefaultTimeoutMs);
       }},
      {L"wait-main-gone", [](const Args& a, std::string&) { WaitMainGone(a); }},
      {L"set-text",
       [](const Args& a, std::string&) { SetEditText(Main(), ControlId(Arg(a, 1)), Arg(a, 2)); }},
      {L"expect-text", [](const Args& a, std::string&) { ExpectText(a); }},
      {L"select",
       [](const Args& a, std::string&) { SelectItem(Main(), ControlId(Arg(a, 1)), Arg(a, 2)); }},
      {L"expect-list", [](const Args& a, std::string&) { ExpectList(a); }},
      {L"click",
       [](const Args& a, std::string&) {
         Click(Main(), ControlId(Arg(a, 1)), a.size() > 2 ? Number(a[2]) : 1);
       }},
      {L"page", [](const Args& a, std::string&) { ShowPage(Main(), Number(Arg(a, 1))); }},
      {L"expect-page", [](const Args& a, std::string&) { ExpectPage(Number(Arg(a, 1))); }},
      {L"state", [](const Args&, std::string& out) { out += ControlState(Main()); }},
      {L"dialog", [](const Args& a, std::string&) { RunDialogStep(a); }},
      {L"answer", [](const Args& a, std::string&) { RunAnswerStep(a); }},
      {L"close", [](const Args&, std::string&) { PostMessageW(Main(), WM_CLOSE, 0, 0); }},
      {L"expect-main-hidden", [](const Args&, std::string&) { ExpectMainHidden(); }},
      {L"wait-menu", [](const Args&, std::string&) { WaitPopupMenu(); }},
      {L"no-dialog", [](const Args& a, std::string&) { ExpectNoDialog(Number(Arg(a, 1))); }},
      {L"dialogs", [](const Args&, std::string& out) { out += DescribeDialogs(); }},
      {L"folder-wait", [](const Args&, std::string&) { WaitFolderDialog(kDefaultTimeoutMs); }},
      {L"folder-select",
       [](const Args& a, std::string&) {
         SelectFolder(WaitFolderDialog(kDefaultTimeoutMs), Arg(a, 1));
       }},
      {L"folder-answer",
       [](const Args& a, std::string&) {
         // The handle is kept so that the wait below watches the very dialog that was answered; a
         // second lookup could not tell it from a later one.
         HWND dialog = WaitFolderDialog(kDefaultTimeoutMs);
         AnswerDialog(dialog, {DialogAnswer::Kind::kButton, Arg(a, 1) == L"ok" ? IDOK : IDCANCEL});
         WaitDialogGone(dialog);
       }},
      {L"folder-offset",
       [](const Args&, std::string& out) {
         const POINT offset = FolderDialogOffset(WaitFolderDialog(kDefaultTimeoutMs), Main());
         out += Cat(std::to_string(offset.x), " ", std::to_string(offset.y), "\n");
       }},
      {L"file-wait", [](const Args&, std::string&) { FileDialog(); }},
      {L"file-controls",
       [](const Args&, std::string& out) { out += DescribeFileDialog(FileDialog()); }},
      {L"file-expect-types",
       [](const Args& a, std::string&) {
         ExpectFileTypes(FileDialog(), Arg(a, 1), Args(a.begin() + 2, a.end()));
       }},
      {L"file-name", [](const Args& a, std::string&) { SetFileName(FileDialog(), Arg(a, 1)); }},
      {L"file-expect-name",
       [](const Args& a, std::string&) {
         ExpectFileText("file name", FileName(FileDialog()), Arg(a, 1));
       }},
      {L"file-expect-path",
       [](const Args& a, std::string&) {
         ExpectFileText("path", FilePath(FileDialog()), Arg(a, 1));
       }},
      {L"file-expect-no-readonly",
       [](const Args&, std::string&) { ExpectNoReadOnlyBox(FileDialog()); }},
      {L"file-answer",
       [](const Args& a, std::string&) {
         HWND dialog = FileDialog();
         AnswerDialog(dialog, {DialogAnswer::Kind::kButton, Arg(a, 1) == L"ok" ? IDOK : IDCANCEL});
         WaitDialogGone(dialog);
       }},
      {L"expect-layout", [](const Args& a, std::string& out) { out += RunLayoutStep(a); }},
      {L"answering",
       [](const Args& a, std::string& out) { out += ExpectAnswering(Main(), Number(Arg(a, 1))); }},
      {L"mouse-click",
       [](const Args& a, std::string&) {
         MouseClick(Main(), ControlId(Arg(a, 1)), a.size() > 2 ? Number(a[2]) : 0);
       }},
      {L"expect-closed",
       [](const Args& a, std::string&) { ExpectClosed(Main(), ControlId(Arg(a, 1))); }},
  };
  return commands;
}

}  // namespace

// Exceptions from the handler pass straight through to the caller, and text already appended to
// out stays there.
void RunCommand(const Args& args, std::string& out) {
  if (args.empty()) throw std::invalid_argument("no command");
  const auto found = Commands().find(args[0]);
  if (found == Commands().end()) throw std::invalid_argument("unknown command");
  found->second(args, out);
}

}  // namespace robot
