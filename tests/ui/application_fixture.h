#pragma once
// A fresh application object per test, and a way to answer the modal dialog
// a call is about to open, as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/win32/forms/application.h"

namespace vellisk::test {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // True when a quit request waits in the queue; it is taken out.
  static bool TakeQuitRequest();

  std::unique_ptr<vcl::TApplication> FApp;
};

struct SeenDialog {
  std::wstring caption;
  std::wstring text;  // the static with id 0xFFFF
  HWND owner = nullptr;
  bool hasYes = false, hasNo = false, hasOk = false;
};

// Runs `open` (which shows a modal dialog); once the dialog is up, records it
// and answers it by posting `message` with `wParam` to it.
SeenDialog AnswerNextDialog(const std::function<void()>& open, UINT message, WPARAM wParam);

HWND FindDescendant(HWND parent, int controlId);

}  // namespace vellisk::test
