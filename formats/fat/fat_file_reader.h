#pragma once
// One file of a volume, read front to back one cluster at a time: first every
// byte its chain holds, then the reason the chain broke. How much is read
// never depends on the size of the caller's buffer, and nothing beyond what
// is asked for is copied or followed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/fat/fat_volume.h"

namespace vellisk::fat {

class FileReader {
 public:
  // `volume` must outlive the reader; `entry` is one of its Root().
  FileReader(const Volume& volume, const DirEntry& entry);

  // Fills `out` as far as the file reads; fewer bytes only at the end of the
  // file or at its break.
  std::size_t Read(std::span<std::uint8_t> out);
  // Why the file cannot be read further; empty while it is whole so far.
  std::string Damage() const { return EnglishOf(FDamage); }
  // The same, for a front end to word; None() while it is whole so far.
  const FatReason& DamageReason() const { return FDamage; }
  // Bytes handed out so far.
  std::uint64_t Position() const { return FPosition; }

 private:
  bool EnterCluster();
  // `bytes` of the disk at `from`; false, with the reason in FDamage, when
  // the disk cannot be read there.
  bool Fetch(std::uint64_t from, std::span<std::uint8_t> bytes);
  void FollowChain();

  const Volume& FVolume;
  const std::uint16_t FOwner;  // 0: an entry from elsewhere, trusted not to cross-link
  std::uint64_t FRemaining;    // bytes the directory entry still promises
  std::uint64_t FPosition = 0;
  std::uint32_t FCluster;
  std::size_t FInCluster = 0;   // bytes of the current cluster handed out
  std::size_t FWanted = 0;      // bytes of the current cluster the file uses
  std::size_t FClusterEnd = 0;  // of those, the ones in the image; 0 until checked
  std::vector<bool> FVisited;
  FatReason FDamage;
};

}  // namespace vellisk::fat
