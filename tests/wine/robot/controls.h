#pragma once
// The main window's controls, used the way a user can: only visible and
// enabled controls of an enabled window take input.
#include <windows.h>

#include <string>
#include <vector>

namespace robot {

// The id of a main-window component named as in its layout ("btnSave");
// fails the step for a name the window does not have.
int ControlId(const std::wstring& name);
std::string ControlName(int id);

// SendMessage that fails the step when the program does not answer.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The items of any combo box, read with the W messages.
std::vector<std::wstring> ComboItems(HWND combo);

void SetEditText(HWND main, int id, const std::wstring& text);
std::wstring ControlText(HWND main, int id);
// Picks the item with exactly this text and tells the parent, as a mouse
// pick would.
void SelectItem(HWND main, int id, const std::wstring& item);
std::vector<std::wstring> ListItems(HWND main, int id);
// Presses a push button or a speed button. Posted, because its handler may
// open a modal dialog; `times` presses are queued back to back.
void Click(HWND main, int id, int times = 1);
// Shows a tab page as a click on its tab would.
void ShowPage(HWND main, int page);
// The index of the page that is on screen; throws when the tab control and
// the visible controls disagree.
int VisiblePage(HWND main);
// Every control's content, one "NAME=..." line each, to compare before and after.
std::string ControlState(HWND main);

}  // namespace robot
