// --salvage's zeros for what a piece lacks, against pieces whose reads
// fail part-way: a fault that no real disk here produces on demand.
#include "core/sources/salvage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/support/memory_piece_reader.h"

namespace vellisk {
namespace {

// A piece of `bytes` whose reads fail from `failAt` on.
struct FakePiece {
  std::string bytes;
  std::size_t failAt = std::string::npos;
};

class FakeSource : public PieceSource {
 public:
  std::map<std::string, FakePiece> pieces;

  std::vector<std::string> Labels() const override { return {"fake"}; }
  std::vector<FoundPiece> ListPieces() override { return {}; }
  std::optional<FoundPiece> FindPiece(const std::string& name) override {
    if (!pieces.contains(name)) return std::nullopt;
    return FoundPiece{name, "fake:" + name, this};
  }
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan&) override {
    const FakePiece& fake = pieces.at(piece.name);
    return std::make_unique<test::MemoryPieceReader>(fake.bytes, fake.failAt);
  }
  bool HoldsAt(const std::string&, const std::string&) override { return false; }
};

struct ReadBack {
  std::string bytes;
  bool zeroFilled = false;
};

ReadBack ReadAll(SalvagingSource& salvage, const std::string& name, const PieceSpan& span) {
  const auto found = salvage.FindPiece(name);
  const auto reader = salvage.Open(*found, span);
  ReadBack back;
  std::string buffer(3000, '\0');
  std::int32_t read = 0;
  do {
    read = reader->Read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    if (read > 0) back.bytes.append(buffer, 0, static_cast<std::size_t>(read));
  } while (read == static_cast<std::int32_t>(buffer.size()));
  back.zeroFilled = reader->ZeroFilled();
  return back;
}

struct Case {
  const char* what;
  FakePiece piece;  // as "x.001" (absent when its bytes are "-")
  PieceSpan span;
  std::size_t realBytes;  // of the piece that come through before the zeros
  std::vector<MissingRange> missing;
};

TEST(Salvage, WhatAPieceLacksBecomesZerosAndIsReportedInFileOffsets) {
  const std::string bytes(5000, 'x');
  const std::vector<Case> cases = {
      {"whole", {bytes}, {1, 0, 5000, 7000}, 5000, {}},
      {"longer than expected", {bytes}, {1, 0, 4000, 7000}, 5000, {}},
      {"short", {bytes.substr(0, 2000)}, {1, 0, 5000, 7000}, 2000, {{9000, 3000, "x.001"}}},
      // A reader gives what it has before it fails: the zeros start there.
      {"failing at byte 1300", {bytes, 1300}, {1, 0, 5000, 7000}, 1300, {{8300, 3700, "x.001"}}},
      {"failing at once", {bytes, 0}, {1, 0, 5000, 7000}, 0, {{7000, 5000, "x.001"}}},
      {"missing", {"-"}, {1, 0, 5000, 7000}, 0, {{7000, 5000, "x.001"}}},
      // A first piece cut inside its header lacks all of its data.
      {"first piece cut in its header",
       {bytes.substr(0, 600)},
       {0, 1024, 3000, 0},
       600,
       {{0, 3000, "x.001"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSource inner;
    if (c.piece.bytes != "-") inner.pieces["x.001"] = c.piece;
    SalvagingSource salvage(inner);

    const ReadBack back = ReadAll(salvage, "x.001", c.span);

    const std::size_t expected = std::max<std::size_t>(
        c.realBytes, static_cast<std::size_t>(c.span.headerBytes + c.span.dataBytes));
    EXPECT_EQ(back.bytes, bytes.substr(0, c.realBytes) + std::string(expected - c.realBytes, '\0'));
    EXPECT_EQ(back.zeroFilled, !c.missing.empty() || c.realBytes < expected);
    ASSERT_EQ(salvage.Missing().size(), c.missing.size());
    for (std::size_t i = 0; i < c.missing.size(); ++i) {
      EXPECT_EQ(salvage.Missing()[i].offset, c.missing[i].offset);
      EXPECT_EQ(salvage.Missing()[i].length, c.missing[i].length);
      EXPECT_EQ(salvage.Missing()[i].piece, c.missing[i].piece);
    }
  }
}

// A header that cannot be read whole still ends the restore.
TEST(Salvage, AHeaderReadIsLeftAsItIs) {
  FakeSource inner;
  inner.pieces["x.000"] = {std::string(600, 'h')};
  SalvagingSource salvage(inner);

  const auto reader = salvage.Open(*salvage.FindPiece("x.000"), PieceSpan{.headerBytes = 1024});

  std::string header(1024, '\0');
  EXPECT_EQ(reader->Read(header.data(), 1024), 600);
  EXPECT_FALSE(reader->ZeroFilled());
  EXPECT_TRUE(salvage.Missing().empty());
}

}  // namespace
}  // namespace vellisk
