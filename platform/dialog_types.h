#pragma once
// The message dialogs' kinds, button sets, captions and answers, shared by the
// procedures, their front ends and the Windows forms. The answers are the
// Win32 button ids; the forms check that at compile time.

namespace vellisk {

enum class TMsgDlgType { mtWarning, mtError, mtConfirmation };
enum class TMsgDlgButtons { mbYesNo, mbOK };

enum class TModalResult { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
using enum TModalResult;  // mrCancel: the title-bar close, neither Yes nor No

// The caption a dialog of each kind carries.
inline const char* DialogCaption(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning:
      return "警告";
    case TMsgDlgType::mtError:
      return "ｴﾗｰ";
    case TMsgDlgType::mtConfirmation:
      return "確認";
  }
  return "";
}

}  // namespace vellisk
