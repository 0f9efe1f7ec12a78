#pragma once
// The texts that the split and the restore show (UTF-8; "\r" is a line break).
// "%s" stands for a path.

namespace vellisk::msg {

// Shared
inline constexpr char kInsertDisk[] = "枚目のフロッピーをセットして下さい";
inline constexpr char kFinished[] = "処理が終了しました";
inline constexpr char kCannotOpen[] = "ﾌｧｲﾙ %s は開けません";
inline constexpr char kCannotCreate[] = "ﾌｧｲﾙ %s を作成できません";
inline constexpr char kCannotRead[] = "ﾌｧｲﾙ %s を読み込めません";
inline constexpr char kCannotWrite[] = "ﾌｧｲﾙ %s に書き込めません";

// Split
inline constexpr char kSourceMissing[] = "指定したﾌｧｲﾙは存在しない";
inline constexpr char kSourceTooLarge[] = "2GB以上のﾌｧｲﾙは抜き取れない";
inline constexpr char kNameUnrecordable[] = "ﾌｧｲﾙ名に記録できない文字がある";
inline constexpr char kNameTooLong[] = "ﾌｧｲﾙ名が長すぎる";
inline constexpr char kNameReserved[] = "Windowsで使えないﾌｧｲﾙ名は記録できない";
inline constexpr char kDisksNeeded[] = "枚のフロッピーディスクが必要です。";
inline constexpr char kOutputError[] = "出力先エラー\r処理を継続しますか？";
inline constexpr char kPieceExists[] = "指定したﾌｧｲﾙが存在する\r処理を継続しますか？";
inline constexpr char kNoSpaceBefore[] = "空容量不足(空=";
inline constexpr char kNoSpaceAfter[] = "Byte)\r処理を継続しますか？";
inline constexpr char kSourceGrew[] = "エラーがありました。\r即終了し、FPDの内容を破棄して下さい";
inline constexpr char kSourceShrank[] =
    "抜き取るﾌｧｲﾙが途中で終わりました。\r即終了し、FPDの内容を破棄して下さい";
// Split, reading each disk back (the disk's number comes first)
inline constexpr char kVerifyDiffers[] = "枚目のﾃﾞｨｽｸを読み返すと、書いた内容と違います";
inline constexpr char kVerifyUnreadable[] = "枚目のﾃﾞｨｽｸを読み返せません";
inline constexpr char kVerifyAtByte[] = "バイト目から違う";
inline constexpr char kVerifyShort[] = "ﾌｧｲﾙが短い";
inline constexpr char kVerifyLong[] = "ﾌｧｲﾙが長い";
inline constexpr char kVerifyRetry[] =
    "枚目の代わりに別のフロッピーをセットして下さい\r同じ内容を書き直しますか？";
// Split of chosen disks only (the number of disks in the set comes between)
inline constexpr char kOnlyOutOfRangeBefore[] = "指定したﾃﾞｨｽｸ番号がない(全";
inline constexpr char kOnlyOutOfRangeAfter[] = "枚)";

// Restore
inline constexpr char kFirstDisk[] = "1枚目のフロッピーをセットして下さい";
inline constexpr char kNoFirstPiece[] = "復元元が存在しない";
inline constexpr char kBadHeader[] = "復元元ﾌｧｲﾙのﾍｯﾀﾞが正しくない";
inline constexpr char kBadName[] = "復元するﾌｧｲﾙ名が正しくない";
inline constexpr char kTargetExists[] = "復元するﾌｧｲﾙが既に存在する";
inline constexpr char kTargetIsPiece[] = "復元するﾌｧｲﾙと復元元ﾌｧｲﾙが同じ";
inline constexpr char kCancelled[] = "処理が中止されました";
inline constexpr char kPieceMissing[] = "復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？";
inline constexpr char kRestoreOverrun[] = "エラーがありました。\r復元が正常に終了しませんでした。";
inline constexpr char kPieceSizeError[] = "復元サイズにエラーがありました。\r強制終了します。";
// Restore with a recovery disk (the command line only)
// (the disk's number comes first)
inline constexpr char kLeaveOut[] = "枚目のﾃﾞｨｽｸなしで続け、最後に回復用ﾃﾞｨｽｸから作り直しますか？";
inline constexpr char kPieceLost[] = "ﾌｧｲﾙ %s を作り直せません";

// The command line only, which the window never shows: in English until the
// command line's texts are translated. "%s" stands for a path.
inline constexpr char kSourceChanged[] = "%s changed while it was split; write these disks again:";
inline constexpr char kSourceChangedSize[] =
    "%s changed its size while it was split; split it again from the first disk";
inline constexpr char kPartialKept[] = "the restore did not finish; what it restored is kept in %s";
inline constexpr char kPartialResumed[] = "going on from the pieces already restored in %s";
inline constexpr char kPartialForeign[] =
    "%s exists and is not a partial restore of this set; move it away to restore here";
inline constexpr char kTargetAppeared[] =
    "a file took the restored file's name meanwhile; the restored file is %s";

}  // namespace vellisk::msg
