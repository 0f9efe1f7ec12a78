#include "app/cli/console_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "platform/files/utf16_win32.h"
#include "platform/files/utf8_text.h"

namespace vellisk::cli {
namespace {

// SetConsoleMode's flag from Windows 10 on; older consoles refuse it.
constexpr DWORD kVirtualTerminalProcessing = 0x0004;
constexpr std::size_t kFlushAt = 4096;
constexpr char kEraseLine[] = "\033[K";
// What erases a line on a console that knows no escape sequences: the
// progress line is never as wide as this.
constexpr char kBlankLine[] = "                                                            \r";

// How many leading bytes are whole UTF-8 characters (or bytes that can
// never start one): a character cut by a flush waits for the rest.
std::size_t WholeCharacters(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = files::DecodeUtf8At(text, at).length;
    if (length == 0 && text.size() - at < 4) {
      const auto lead = static_cast<unsigned char>(text[at]);
      if (lead >= 0xC2 && lead <= 0xF4) break;  // a start: maybe the rest follows
    }
    at += length == 0 ? 1 : length;
  }
  return at;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

}  // namespace

ConsoleOutput::ConsoleOutput(DWORD standardHandle) : FHandle(GetStdHandle(standardHandle)) {
  DWORD mode = 0;
  FConsole =
      FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr && GetConsoleMode(FHandle, &mode);
  FTerminalSequences = FConsole && ((mode & kVirtualTerminalProcessing) ||
                                    SetConsoleMode(FHandle, mode | kVirtualTerminalProcessing));
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  FPending += traits_type::to_char_type(c);
  if (FPending.size() >= kFlushAt) sync();
  return c;
}

std::streamsize ConsoleOutput::xsputn(const char* text, std::streamsize count) {
  FPending.append(text, static_cast<std::size_t>(count));
  if (FPending.size() >= kFlushAt) sync();
  return count;
}

int ConsoleOutput::sync() {
  if (FConsole) {
    WriteToConsole();
    return 0;
  }
  return WriteToFile() ? 0 : -1;
}

void ConsoleOutput::WriteToConsole() {
  const std::size_t whole = WholeCharacters(FPending);
  std::string text = FPending.substr(0, whole);
  FPending.erase(0, whole);
  if (!FTerminalSequences) ReplaceAll(text, kEraseLine, kBlankLine);
  const std::wstring wide = files::ToUtf16(CP_UTF8, text, 0).value_or(std::wstring());
  std::size_t at = 0;
  while (at < wide.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    if (!WriteConsoleW(FHandle, wide.data() + at, chunk, &written, nullptr) || written == 0) break;
    at += written;
  }
}

// A pipe whose reader has gone takes nothing more; the run still ends as it
// would, with its exit status.
bool ConsoleOutput::WriteToFile() {
  std::size_t at = 0;
  while (!FFailed && at < FPending.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(FPending.size() - at);
    if (!WriteFile(FHandle, FPending.data() + at, chunk, &written, nullptr) || written == 0) {
      FFailed = true;
    }
    at += written;
  }
  FPending.clear();
  return !FFailed;
}

ConsoleInput::ConsoleInput() : FHandle(GetStdHandle(STD_INPUT_HANDLE)) {
  DWORD mode = 0;
  FConsole =
      FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr && GetConsoleMode(FHandle, &mode);
}

ConsoleInput::int_type ConsoleInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  do {
    FBuffer = ReadSome();
    if (FBuffer.empty()) return traits_type::eof();
    std::erase(FBuffer, '\r');
  } while (FBuffer.empty());
  setg(FBuffer.data(), FBuffer.data(), FBuffer.data() + FBuffer.size());
  return traits_type::to_int_type(*gptr());
}

// Empty at the end of the input.
std::string ConsoleInput::ReadSome() {
  DWORD read = 0;
  if (FConsole) {
    wchar_t typed[256];
    if (!ReadConsoleW(FHandle, typed, 256, &read, nullptr)) return {};
    return files::ToUtf8(std::wstring_view(typed, read));
  }
  char bytes[4096];
  if (!ReadFile(FHandle, bytes, sizeof bytes, &read, nullptr)) return {};
  return std::string(bytes, read);
}

std::vector<std::string> Utf8Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(files::ToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace vellisk::cli
