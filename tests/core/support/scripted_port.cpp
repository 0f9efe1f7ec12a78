/*
 * Stands in for the window during a transfer: it logs dialogs and progress, and takes the answers
 * to questions from a queue in order. The two hooks run inside the call, so a test can change
 * files or inputs while a transfer is under way.
 */
#include "tests/core/support/scripted_port.h"

#include <gtest/gtest.h>

#include "ui/window_wording.h"

namespace vellisk::test {

ScriptedPort::~ScriptedPort() {
  EXPECT_TRUE(FAnswers.empty()) << FAnswers.size() << " scripted answers were never asked for";
}

TModalResult ScriptedPort::MessageDlg(const TDialog& dialog) {
  const bool question = dialog.buttons == TMsgDlgButtons::mbYesNo;
  const std::string text = ui::WindowText(dialog);
  transcript.push_back(std::string(DialogCaption(dialog.kind)) + (question ? "/YN: " : "/OK: ") +
                       text);
  prompts.push_back(dialog.prompt);
  data.push_back(dialog.data);
  // The hook runs before the queue is examined, so it may still add the answer with Answer.
  if (onDialog) onDialog(text);
  if (!question) return mrOk;
  if (FAnswers.empty()) {
    // Calling front() on an empty deque is undefined, so the test is marked as failed and the
    // question is answered No.
    ADD_FAILURE() << "the script has no answer for: " << text;
    return mrNo;
  }
  const TModalResult answer = FAnswers.front();
  FAnswers.pop_front();
  return answer;
}

void ScriptedPort::ProcessMessages() {
  ++processMessagesCalls;
  if (onProcessMessages) onProcessMessages();
}

void ScriptedPort::PieceProgress(std::int32_t pieceDone, std::int32_t pieceSize) {
  progress.push_back(pieceDone);
  EXPECT_GE(pieceDone, 0);
  EXPECT_GT(pieceSize, 0);
}

}  // namespace vellisk::test
