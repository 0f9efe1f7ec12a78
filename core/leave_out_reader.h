#pragma once
// A piece read with the choice of going on without it where it cannot be
// read further or ends early: asked then, and on Yes zeros from there to its
// planned length, for a later disk to rebuild it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/piece_reader.h"

namespace vellisk {

class LeaveOutReader : public PieceReader {
 public:
  // `leaveOut` hears where the piece stopped and why it failed (an empty
  // reason when it only ended), and says whether to go on with zeros.
  using Ask = std::function<bool(std::int64_t at, const fat::FatReason& failure)>;
  LeaveOutReader(std::unique_ptr<PieceReader> inner, std::int64_t length, Ask leaveOut)
      : FInner(std::move(inner)), FLength(length), FLeaveOut(std::move(leaveOut)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override;
  bool ZeroFilled() const override { return FZeros || FInner->ZeroFilled(); }

 private:
  std::int32_t Zeros(std::uint8_t* bytes, std::int32_t count);

  std::unique_ptr<PieceReader> FInner;
  const std::int64_t FLength;
  Ask FLeaveOut;
  std::int64_t FAt = 0;
  bool FZeros = false;  // left out: zeros to the end
  bool FAsked = false;
};

}  // namespace vellisk
