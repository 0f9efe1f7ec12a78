#pragma once
// The application object: a hidden top-level window that owns the main form,
// carries the program's title, and runs the message loop.
#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/forms/component.h"

namespace vcl {

class TForm;

class TApplication : public TComponent {
 public:
  explicit TApplication(HINSTANCE instance);
  ~TApplication() override;

  // Also sets the process's error mode once for the whole run: Windows then
  // shows no box of its own for a drive without a disk, so the program's own
  // questions come first.
  void Initialize();
  // The first form created is the main form; its close ends the program.
  template <typename T, typename... Args>
  void CreateForm(T*& form, Args&&... args) {
    form = new T(this, std::forward<Args>(args)...);
    if (!FMainForm) FMainForm = form;
  }
  void Run();
  void Terminate();
  // Handles the messages waiting in the queue once; a WM_QUIT met on the way
  // is posted again so that the loop in Run still sees it.
  void ProcessMessages();
  // For a long step that must not be interrupted: answers the messages other
  // threads and processes send (Windows' are-you-alive queries among them) and
  // repaints, but throws away keyboard and mouse input and leaves posted
  // messages waiting, so that nothing the user does takes effect meanwhile.
  void KeepResponsive();

  HWND Handle() const { return FHandle; }
  const std::string& Title() const { return FTitle; }
  TForm* MainForm() const { return FMainForm; }

 private:
  bool HandleMessage(MSG& msg);

  HINSTANCE FInstance;
  HWND FHandle = nullptr;
  std::string FTitle;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
};

// The title rule: the file name after its last '\', cut before its first '.',
// every character after the first lower-cased ("C:\X\VELLISK.EXE" → "Vellisk").
std::string TitleFromModuleName(const std::string& modulePath);

}  // namespace vcl

extern vcl::TApplication* Application;
