#pragma once
// What the flaky disk stores: the files of its one folder, kept whole, and
// the fault that its reads show when armed. Reads here are the medium's
// reads, the ones the kernel makes when its cache cannot answer.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace vellisk::test::flaky {

enum class FaultKind { FlipBit, ReadError };

struct Fault {
  FaultKind Kind = FaultKind::FlipBit;
  std::string Name;  // the file, without the leading "/"
  std::int64_t Offset = 0;
};

struct StoredFile {
  std::string Data;
  mode_t Mode = 0644;
  timespec Modified{};
};

class Medium {
 public:
  std::map<std::string, StoredFile>& Files() { return FFiles; }
  StoredFile* Find(const std::string& name);

  // Copies what the medium gives for `size` bytes at `offset` of `name`:
  // the bytes read (fewer at the end), or -EIO where the armed fault says so.
  int Read(const std::string& name, char* buffer, std::size_t size, off_t offset);

  // Commands written to the control file, one a line:
  //   flip NAME OFFSET   reads that cover OFFSET of NAME give that byte with
  //                      its lowest bit flipped
  //   eio NAME OFFSET    reads that cover OFFSET of NAME fail with EIO
  //   clear              no fault
  // False for a line it does not understand.
  bool Command(const std::string& line);
  // What reading the control file shows: "reads N\n", N being the reads of
  // stored files that reached the medium so far.
  std::string Status() const;

 private:
  std::map<std::string, StoredFile> FFiles;
  std::optional<Fault> FFault;
  long FReads = 0;
};

}  // namespace vellisk::test::flaky
