#pragma once
// A port that records every dialog as "caption/buttons: text", in the
// window's words, with its prompt, and answers the Yes/No questions from a
// script; notices are answered OK.
// Running out of answers, or leaving some unused, fails the test.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/transfer_port.h"

namespace vellisk::test {

class ScriptedPort : public TransferPort {
 public:
  explicit ScriptedPort(std::deque<TModalResult> answers = {}) : FAnswers(std::move(answers)) {}
  ~ScriptedPort() override;

  void Answer(std::initializer_list<TModalResult> answers) {
    FAnswers.insert(FAnswers.end(), answers);
  }

  TModalResult MessageDlg(const TDialog& dialog) override;
  void ProcessMessages() override;
  void PieceProgress(std::int32_t pieceDone, std::int32_t pieceSize) override;

  std::vector<std::string> transcript;
  std::vector<TPrompt> prompts;
  std::vector<TPromptData> data;  // what each dialog carries
  int processMessagesCalls = 0;
  std::vector<std::int32_t> progress;  // pieceDone of every report
  // Run when a dialog with this exact text comes up, before it is answered.
  std::function<void(const std::string& text)> onDialog;
  std::function<void()> onProcessMessages;

 private:
  std::deque<TModalResult> FAnswers;
};

}  // namespace vellisk::test
