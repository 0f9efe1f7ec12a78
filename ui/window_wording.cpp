/*
 * Chooses the sentence for a dialog or a file failure and fills in its path or numbers. WindowText
 * for a dialog tries three groups in turn: fixed texts, texts with one path, then those built from
 * other data; a null from the first two means the prompt is not theirs. No prompt is listed in two
 * groups, and one listed in none gives an empty text. Paths arrive in the native encoding and are
 * converted before they join the UTF-8 wording.
 */
#include "ui/window_wording.h"

#include <string_view>

#include "platform/files/native_text.h"

namespace vellisk::ui {
namespace {

// Shared
constexpr char kInsertDisk[] = "枚目のフロッピーをセットして下さい";
constexpr char kFinished[] = "処理が終了しました";
// This and kCannotCreate word an EFileError; kCannotRead and kCannotWrite, though alike in form,
// answer prompts.
constexpr char kCannotOpen[] = "ﾌｧｲﾙ %s は開けません";
constexpr char kCannotCreate[] = "ﾌｧｲﾙ %s を作成できません";
constexpr char kCannotRead[] = "ﾌｧｲﾙ %s を読み込めません";
constexpr char kCannotWrite[] = "ﾌｧｲﾙ %s に書き込めません";

// Split
constexpr char kSourceMissing[] = "指定したﾌｧｲﾙは存在しない";
constexpr char kSourceTooLarge[] = "2GB以上のﾌｧｲﾙは抜き取れない";
constexpr char kNameUnrecordable[] = "ﾌｧｲﾙ名に記録できない文字がある";
constexpr char kNameTooLong[] = "ﾌｧｲﾙ名が長すぎる";
constexpr char kNameReserved[] = "Windowsで使えないﾌｧｲﾙ名は記録できない";
constexpr char kDisksNeeded[] = "枚のフロッピーディスクが必要です。";
constexpr char kOutputError[] = "出力先エラー\r処理を継続しますか？";
constexpr char kPieceExists[] = "指定したﾌｧｲﾙが存在する\r処理を継続しますか？";
// The free bytes go between the two halves: 1024 gives "空容量不足(空=1024Byte)" and then the question.
constexpr char kNoSpaceBefore[] = "空容量不足(空=";
constexpr char kNoSpaceAfter[] = "Byte)\r処理を継続しますか？";
constexpr char kSourceGrew[] = "エラーがありました。\r即終了し、FPDの内容を破棄して下さい";
constexpr char kSourceShrank[] =
    "抜き取るﾌｧｲﾙが途中で終わりました。\r即終了し、FPDの内容を破棄して下さい";
// Split, reading each disk back (the disk's number comes first)
constexpr char kVerifyDiffers[] = "枚目のﾃﾞｨｽｸを読み返すと、書いた内容と違います";
constexpr char kVerifyUnreadable[] = "枚目のﾃﾞｨｽｸを読み返せません";
constexpr char kVerifyAtByte[] = "バイト目から違う";
constexpr char kVerifyShort[] = "ﾌｧｲﾙが短い";
constexpr char kVerifyLong[] = "ﾌｧｲﾙが長い";
constexpr char kVerifyRetry[] =
    "枚目の代わりに別のフロッピーをセットして下さい\r同じ内容を書き直しますか？";
// Split of chosen disks only (the number of disks in the set comes between)
constexpr char kOnlyOutOfRangeBefore[] = "指定したﾃﾞｨｽｸ番号がない(全";
// With 5 pieces the joined text ends in "(全5枚)".
constexpr char kOnlyOutOfRangeAfter[] = "枚)";

// Restore
constexpr char kFirstDisk[] = "1枚目のフロッピーをセットして下さい";
constexpr char kNoFirstPiece[] = "復元元が存在しない";
constexpr char kBadHeader[] = "復元元ﾌｧｲﾙのﾍｯﾀﾞが正しくない";
constexpr char kBadName[] = "復元するﾌｧｲﾙ名が正しくない";
constexpr char kTargetExists[] = "復元するﾌｧｲﾙが既に存在する";
constexpr char kTargetIsPiece[] = "復元するﾌｧｲﾙと復元元ﾌｧｲﾙが同じ";
constexpr char kCancelled[] = "処理が中止されました";
constexpr char kPieceMissing[] = "復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？";
constexpr char kRestoreOverrun[] = "エラーがありました。\r復元が正常に終了しませんでした。";
constexpr char kPieceSizeError[] = "復元サイズにエラーがありました。\r強制終了します。";
// Restore with a recovery disk, which only the command line makes (the
// disk's number comes first)
constexpr char kLeaveOut[] = "枚目のﾃﾞｨｽｸなしで続け、最後に回復用ﾃﾞｨｽｸから作り直しますか？";
constexpr char kPieceLost[] = "ﾌｧｲﾙ %s を作り直せません";

// What only the command line meets, which words it itself.
constexpr char kSourceChanged[] = "%s changed while it was split; write these disks again:";
// Used in place of kSourceChanged when no disks are listed, so it takes the path alone.
constexpr char kSourceChangedSize[] =
    "%s changed its size while it was split; split it again from the first disk";
constexpr char kPartialKept[] = "the restore did not finish; what it restored is kept in %s";
constexpr char kPartialResumed[] = "going on from the pieces already restored in %s";
constexpr char kPartialForeign[] =
    "%s exists and is not a partial restore of this set; move it away to restore here";
constexpr char kTargetAppeared[] =
    "a file took the restored file's name meanwhile; the restored file is %s";

// The pattern with its "%s" replaced by the path, converted to UTF-8.
std::string WithPath(std::string_view pattern, const std::string& nativePath) {
  std::string text(pattern);
  const std::size_t at = text.find("%s");
  // Replaces one "%s" only, so a "%s" inside the path itself stays as it is; a pattern without one
  // comes back unchanged and the path is dropped.
  if (at != std::string::npos) text.replace(at, 2, files::NativeToUtf8(nativePath));
  return text;
}

// "2" + "枚目のフロッピーをセットして下さい" and the like.
std::string Numbered(long long number, std::string_view text) {
  return std::to_string(number) + std::string(text);
}

// Names the disk, then the path on a new line, then how a readable piece differs. For disk 2,
// rbDiffers and offset 512, the second line ends in ": 512バイト目から違う"; rbShort puts the offset in
// "(512Byte)", and rbLong shows none.
std::string VerifyFailed(const TPromptData& data) {
  const std::string at = std::to_string(data.offset);
  const std::string place = files::NativeToUtf8(data.path);
  const std::string differs = Numbered(data.disk, kVerifyDiffers) + "\r" + place + ": ";
  switch (data.readBack) {
    case rbDiffers:
      return differs + at + kVerifyAtByte;
    case rbShort:
      return differs + kVerifyShort + "(" + at + "Byte)";
    case rbLong:
      return differs + kVerifyLong;
    case rbUnreadable:
      // Leaves the switch for the text below, which has no offset; a value without a case ends up
      // there too.
      break;
  }
  return Numbered(data.disk, kVerifyUnreadable) + "\r" + place;
}

// An empty disk list selects the text about a changed size. Otherwise the numbers are joined with
// commas, so disks 1 and 3 append " --only 1,3" after the pattern's closing colon.
std::string SourceChanged(const TPromptData& data) {
  if (data.disks.empty()) return WithPath(kSourceChangedSize, data.path);
  std::string only;
  for (const std::int32_t disk : data.disks)
    only += (only.empty() ? "" : ",") + std::to_string(disk);
  return WithPath(kSourceChanged, data.path) + " --only " + only;
}

// The texts that take nothing from the data.
const char* FixedText(TPrompt prompt) {
  switch (prompt) {
    // kFirstDisk carries its own "1", so this prompt needs no disk number from the data, unlike
    // prInsertDisk.
    case prFirstDisk:
      return kFirstDisk;
    case prOutputError:
      return kOutputError;
    case prPieceExists:
      return kPieceExists;
    case prPieceMissing:
      return kPieceMissing;
    case prFinished:
      return kFinished;
    case prCancelled:
      return kCancelled;
    case prSourceMissing:
      return kSourceMissing;
    case prSourceTooLarge:
      return kSourceTooLarge;
    case prNameUnrecordable:
      return kNameUnrecordable;
    case prNameTooLong:
      return kNameTooLong;
    case prNameReserved:
      return kNameReserved;
    case prSourceGrew:
      return kSourceGrew;
    case prSourceShrank:
      return kSourceShrank;
    case prNoFirstPiece:
      return kNoFirstPiece;
    case prBadHeader:
      return kBadHeader;
    case prBadName:
      return kBadName;
    case prTargetExists:
      return kTargetExists;
    case prTargetIsPiece:
      return kTargetIsPiece;
    case prRestoreOverrun:
      return kRestoreOverrun;
    case prPieceSizeError:
      return kPieceSizeError;
    default:
      // Null is not an error here: it sends WindowText on to PathText.
      return nullptr;
  }
}

// The texts with a path in them.
const char* PathText(TPrompt prompt) {
  switch (prompt) {
    case prCannotRead:
      return kCannotRead;
    case prCannotWrite:
      return kCannotWrite;
    case prPieceLost:
      return kPieceLost;
    case prPartialKept:
      return kPartialKept;
    case prPartialResumed:
      return kPartialResumed;
    case prPartialForeign:
      return kPartialForeign;
    case prTargetAppeared:
      return kTargetAppeared;
    default:
      return nullptr;
  }
}

}  // namespace

std::string WindowText(const TDialog& dialog) {
  const TPromptData& data = dialog.data;
  if (const char* fixed = FixedText(dialog.prompt)) return fixed;
  if (const char* withPath = PathText(dialog.prompt)) return WithPath(withPath, data.path);
  switch (dialog.prompt) {
    case prInsertDisk:
      return Numbered(data.disk, kInsertDisk);
    case prVerifyRetry:
      return Numbered(data.disk, kVerifyRetry);
    case prLeaveOut:
      return Numbered(data.disk, kLeaveOut);
    case prDisksNeeded:
      // This text counts the whole set, so it takes pieces; the prompts just above name a single
      // disk.
      return Numbered(data.pieces, kDisksNeeded);
    case prNoSpace:
      return kNoSpaceBefore + std::to_string(data.freeBytes) + kNoSpaceAfter;
    case prOnlyOutOfRange:
      return kOnlyOutOfRangeBefore + std::to_string(data.pieces) + kOnlyOutOfRangeAfter;
    case prVerifyFailed:
      return VerifyFailed(data);
    case prSourceChanged:
      return SourceChanged(data);
    default:
      // A prompt added without a case in any of the three switches ends here, and its dialog would
      // have no words.
      return {};
  }
}

std::string WindowText(const EFileError& failure) {
  // The failure is told apart by its dynamic type, so it must arrive by reference, not as a sliced
  // copy; an EFileError that is no EFCreateError gets the wording for opening.
  const bool create = dynamic_cast<const EFCreateError*>(&failure) != nullptr;
  return WithPath(create ? kCannotCreate : kCannotOpen, failure.Path());
}

}  // namespace vellisk::ui
