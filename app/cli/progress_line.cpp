/*
 * Keeps a one-line progress display whose rate counts active time only. StartDisk, Moved and
 * Scanned feed it; the last two ask Due, which also advances the clock, before they draw. Clear
 * must come before other output to the terminal, and Resume after it.
 */
#include "app/cli/progress_line.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/cli/language.h"

namespace vellisk::cli {
namespace {

constexpr double kQuietSeconds = 0.5;  // a run shorter than this shows nothing
constexpr double kRedrawSeconds = 0.1;
constexpr double kMiB = 1024.0 * 1024.0;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A format with a single number ignores b, as printf does with surplus arguments.
std::string Formatted(const char* format, double a, double b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string MinutesAndSeconds(double seconds) {
  // Clamping turns a negative estimate, from more bytes done than expected, into 0:00; 83.6
  // seconds round to 84 and show as "1:24".
  const long long whole = std::llround(std::max(seconds, 0.0));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out) : FOut(out), FClock(SteadySeconds) {}

void ProgressLine::StartDisk(std::int64_t disk) {
  // Starting the same disk again drops its partial count instead of adding it, so a repeated disk
  // is not counted twice.
  if (disk != FDisk) FBytesBefore += FDiskDone;
  FDisk = disk;
  FDiskDone = 0;
}

void ProgressLine::Moved(std::int64_t done) {
  FDiskDone = done;
  if (Due()) Draw(Text());
}

void ProgressLine::Scanned(std::int64_t done, std::int64_t total) {
  // done counts finished SOURCEs, so the one being read is done + 1: 0 of 3 shows "1 of 3".
  if (Due())
    Draw(Fill(Tr("reading SOURCE {1} of {2}"), {std::to_string(done + 1), std::to_string(total)}));
}

// Whether a line shows now: after the quiet start, and not more often than
// the redraw allows.
bool ProgressLine::Due() {
  const double now = FClock();
  if (FLastTick >= 0) FActive += now - FLastTick;
  FLastTick = now;
  if (FActive < kQuietSeconds || (FShown && now - FLastDraw < kRedrawSeconds)) return false;
  FLastDraw = now;
  return true;
}

void ProgressLine::Clear() {
  const double now = FClock();
  if (FLastTick >= 0) FActive += now - FLastTick;
  FLastTick = -1;
  if (!FShown) return;
  FOut << "\r\033[K" << std::flush;
  FShown = false;
}

void ProgressLine::Resume() {
  // Setting the tick without adding to FActive is what leaves the wait out of the rate.
  FLastTick = FClock();
}

std::string ProgressLine::Text() const {
  std::string text = Fill(Tr("disk {1}"), {std::to_string(FDisk)});
  if (FDisks > 0) text += "/" + std::to_string(FDisks);
  const auto done = static_cast<double>(FBytesBefore + FDiskDone);
  const auto total = static_cast<double>(FTotalBytes);
  text += total > 0 ? Formatted("  %.1f/%.1f MB", done / kMiB, total / kMiB)
                    : Formatted("  %.1f MB", done / kMiB);
  const double rate = FActive > 0 ? done / FActive : 0;
  text += Formatted("  %.1f MB/s", rate / kMiB);
  if (total > 0 && rate > 0) {
    text += "  " + Fill(Tr("{1} left"), {MinutesAndSeconds((total - done) / rate)});
  }
  return text;
}

void ProgressLine::Draw(const std::string& text) {
  // Back to the first column and erase to the line's end, or a shorter text would leave the tail
  // of the longer one.
  FOut << "\r\033[K" << text << std::flush;
  FShown = true;
}

}  // namespace vellisk::cli
