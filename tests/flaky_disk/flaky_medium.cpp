/*
 * Serves reads from files kept whole in memory and spoils them as the one armed fault demands.
 * Command sets or clears that fault, Read applies it, and Status reports how many reads of stored
 * files were made. A flipped bit is put only into the caller's buffer, so clearing the fault
 * brings the good bytes back.
 */
#include "tests/flaky_disk/flaky_medium.h"

#include <cerrno>
#include <cstring>
#include <sstream>

namespace vellisk::test::flaky {

StoredFile* Medium::Find(const std::string& name) {
  const auto found = FFiles.find(name);
  return found == FFiles.end() ? nullptr : &found->second;
}

int Medium::Read(const std::string& name, char* buffer, std::size_t size, off_t offset) {
  const StoredFile* file = Find(name);
  if (!file) return -ENOENT;
  ++FReads;
  const auto length = static_cast<off_t>(file->Data.size());
  if (offset >= length) return 0;
  const auto count = static_cast<std::size_t>(std::min<off_t>(length - offset, size));
  // The count is already cut to the file's end. A read of 4096 bytes at 4096 is hit by fault
  // offsets 4096 to 8191.
  const bool hit = FFault && FFault->Name == name && FFault->Offset >= offset &&
                   FFault->Offset < offset + static_cast<off_t>(count);
  if (hit && FFault->Kind == FaultKind::ReadError) return -EIO;
  std::memcpy(buffer, file->Data.data() + offset, count);
  if (hit) buffer[FFault->Offset - offset] ^= 0x01;
  return static_cast<int>(count);
}

bool Medium::Command(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "clear") {
    FFault.reset();
    return true;
  }
  Fault fault;
  if (!(words >> fault.Name >> fault.Offset)) return false;
  if (verb == "flip")
    fault.Kind = FaultKind::FlipBit;
  else if (verb == "eio")
    fault.Kind = FaultKind::ReadError;
  else
    return false;
  FFault = fault;
  return true;
}

std::string Medium::Status() const {
  return "reads " + std::to_string(FReads) + "\n";
}

}  // namespace vellisk::test::flaky
