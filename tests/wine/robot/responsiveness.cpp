/*
 * Checks that the main window keeps answering and repainting, and works its controls with real
 * mouse input. ExpectAnswering alternates a null message with a forced repaint and keeps the
 * slowest time, while either one throws when it exceeds its limit. MouseClick moves the real
 * cursor, so the target must be in view on the screen.
 */
#include "tests/wine/robot/responsiveness.h"

#include <algorithm>

#include "tests/wine/robot/controls.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"

namespace robot {
namespace {

constexpr UINT kAnswerMs = 1000;
constexpr DWORD kQueryGapMs = 100;

// Windows' own are-you-alive query: WM_NULL, given up on a hung window.
DWORD AliveQueryMs(HWND main) {
  const DWORD start = GetTickCount();
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &result)) {
    throw Failure(Cat("the main window did not answer within ", std::to_string(kAnswerMs),
                      " ms (hung: ", IsHungAppWindow(main) ? "yes" : "no", ")"));
  }
  return GetTickCount() - start;
}

// Invalidates the whole window and waits until it has painted itself again.
DWORD RepaintMs(HWND main) {
  const DWORD start = GetTickCount();
  // This only marks the window as needing paint; the program must do the painting from its own
  // message loop, which is what is being timed.
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  if (!WaitUntil([main] { return !GetUpdateRect(main, nullptr, FALSE); }, kAnswerMs)) {
    throw Failure(Cat("the main window did not repaint within ", std::to_string(kAnswerMs), " ms"));
  }
  return GetTickCount() - start;
}

void SendMouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  // The return value is the number of events inserted, so anything but 1 means the click didn't
  // get through.
  if (SendInput(1, &input, sizeof input) != 1) throw Failure("SendInput failed");
}

}  // namespace

std::string ExpectAnswering(HWND main, int forMs) {
  const DWORD start = GetTickCount();
  DWORD slowest = 0;
  int queries = 0;
  // The test comes last, so even a period of 0 makes one round. The unsigned difference stays
  // right when the tick count wraps.
  do {
    slowest = std::max({slowest, AliveQueryMs(main), RepaintMs(main)});
    ++queries;
    Sleep(kQueryGapMs);
  } while (GetTickCount() - start < static_cast<DWORD>(forMs));
  return Cat("answered ", std::to_string(queries), " queries and repaints, the slowest in ",
             std::to_string(slowest), " ms\n");
}

// With `itemsBelow` at 0 it clicks the control's middle, otherwise that item, counted from 1, in
// the list opened under a combo box. With a bottom edge at 120 and items 16 high, item 2 is
// clicked at 120 + 32 - 8 = 144, the middle of its row.
void MouseClick(HWND main, int id, int itemsBelow) {
  HWND control = FindControl(main, id);
  RECT box;
  GetWindowRect(control, &box);
  const int itemHeight = itemsBelow ? static_cast<int>(Send(control, CB_GETITEMHEIGHT, 0, 0)) : 0;
  const int x = (box.left + box.right) / 2;
  const int y = itemsBelow ? box.bottom + itemHeight * itemsBelow - itemHeight / 2
                           : (box.top + box.bottom) / 2;
  // The button events carry no position and act where the cursor is, so it has to be moved first.
  if (!SetCursorPos(x, y)) throw Failure("SetCursorPos failed");
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  SendMouse(MOUSEEVENTF_LEFTUP);
}

void ExpectClosed(HWND main, int id) {
  if (Send(FindControl(main, id), CB_GETDROPPEDSTATE, 0, 0)) {
    throw Failure(Cat("the list of control ", std::to_string(id), " is open"));
  }
}

}  // namespace robot
