#pragma once
// Names from outside the program (a piece header, an image's directory, a
// folder) as they may be shown on a terminal or written to a log. A name on
// a disk made by someone else can hold ESC, BEL or other bytes that recolour,
// retitle or otherwise drive a terminal, and bytes that are no text at all;
// both are shown as escapes, never raw. For display only: files are created
// and looked up under their real names.
#include <string>
#include <string_view>

namespace vellisk::files {

// UTF-8 text with these shown as escapes:
//   \xHH  a C0 control or DEL, and every byte that is no valid UTF-8;
//   \uHHHH  a C1 control, a line or paragraph separator, or a mark that
//         reorders the text around it (bidirectional controls);
//   \\    the backslash, so that an escape is never mistaken for the name
//         (not on Windows, where it separates folders and no name holds it:
//         doubled, every path shown would be).
std::string DisplayText(std::string_view utf8);

// The same for bytes in `codePage` (a header's name, an 8.3 name): decoded
// where the code page decodes them, a character at a time where the whole
// string does not decode; bytes that still do not decode as \xHH.
std::string DisplayCodePageText(std::string_view bytes, const std::string& codePage);

}  // namespace vellisk::files
