#pragma once
// A piece reader that keeps alive what it reads from: the source, the image or
// the disk that the inner reader reads through.
#include <memory>

#include "core/piece_reader.h"

namespace vellisk {

class OwningReader : public PieceReader {
 public:
  OwningReader(std::shared_ptr<void> owner, std::unique_ptr<PieceReader> reader)
      : FOwner(std::move(owner)), FReader(std::move(reader)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::int32_t read = FReader->Read(buffer, count);
    if (FReader->Failed()) Fail(FReader->Reason());
    return read;
  }

 private:
  std::shared_ptr<void> FOwner;
  std::unique_ptr<PieceReader> FReader;  // reads from FOwner: goes first
};

}  // namespace vellisk
