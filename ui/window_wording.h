#pragma once
// What the window says for each of the procedures' questions and notices, and
// for a file that cannot be opened or created: the design's Japanese texts
// (UTF-8, "\r" a line break), worded from the prompt and its data.
#include <string>

#include "core/transfer_port.h"
#include "platform/exceptions.h"

namespace vellisk::ui {

std::string WindowText(const TDialog& dialog);
std::string WindowText(const EFileError& failure);

// Runs a procedure; a file it cannot open or create ends it with an exception
// in the window's words, which the window's exception display shows.
template <class Procedure>
void InWindowWords(Procedure run) {
  try {
    run();
  } catch (const EFileError& failure) {
    throw Exception(WindowText(failure));
  }
}

}  // namespace vellisk::ui
