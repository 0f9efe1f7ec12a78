#pragma once
// What the command line says for each of the procedures' questions and
// notices, worded from the prompt and its data in the user's language (never
// from the window's text). Paths and reasons come out escaped for a terminal.
#include <exception>
#include <optional>
#include <string>

#include "core/transfer_port.h"

namespace vellisk::cli {

// "Warning", "Error", "Confirm".
std::string CaptionOf(TMsgDlgType kind);
// The question or notice, lines broken with "\n"; a reason the text has no
// room for follows it in brackets.
std::string WordPrompt(const TDialog& dialog);
// A failure that ended a procedure.
std::string WordFailure(const std::exception& failure);

// The line that says which SOURCEs were searched for a missing piece, and
// the one that says where a piece that may be left out stopped.
std::string WordSearched(const TPromptData& data);
std::string WordStopped(const TPromptData& data);
// Why the disk that a piece would go to cannot be written.
std::string WordUnusable(const TPromptData& data);

// "Disk 2 verified: photo.001".
std::string WordVerified(std::int64_t disk, const std::string& place);

// "(y/n) ", and whether a typed line answers Yes or No.
std::string YesNoHint();
std::optional<bool> ReadYesNo(const std::string& line);

}  // namespace vellisk::cli
