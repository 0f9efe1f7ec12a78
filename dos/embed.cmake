# Writes the bytes of VELLISK.COM (COM) as a C++ array (OUT), and refuses a
# program larger than the 4 KiB it may take on disk 1.
file(SIZE ${COM} size)
if(size GREATER 4096)
  message(FATAL_ERROR "VELLISK.COM has ${size} bytes, more than 4096")
endif()
file(READ ${COM} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.new "#include \"dos/restorer.h\"

namespace vellisk {
namespace {

constexpr std::uint8_t kBytes[] = {
${bytes}
};

}  // namespace

std::span<const std::uint8_t> RestorerBytes() {
  return kBytes;
}

}  // namespace vellisk
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
