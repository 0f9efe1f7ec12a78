/*
 * Mounts a tmpfs of limited size for the object's lifetime and records whether that worked.
 */
#include "tests/core/support/small_disk.h"

#ifndef _WIN32
#include <sys/mount.h>
#endif

namespace vellisk::test {

#ifdef _WIN32
SmallDisk::SmallDisk(int) {}
SmallDisk::~SmallDisk() = default;
#else
SmallDisk::SmallDisk(int kibibytes) {
  const std::string options = "size=" + std::to_string(kibibytes) + "k";
  FMounted = mount("tmpfs", FFolder.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH unmounts even with files open; FFolder is destroyed only after this.
  if (FMounted) umount2(FFolder.Path().c_str(), MNT_DETACH);
}
#endif

}  // namespace vellisk::test
