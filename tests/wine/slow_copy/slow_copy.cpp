// The program as shipped, but every block is written as slowly as onto a
// floppy disk (about 100 KB/s), so that a piece takes long enough to watch the
// window while it is copied.
#include <windows.h>

#include "app/program.h"
#include "ui/MainFormU.h"
#include "ui/window_port.h"

namespace {

class SlowIo : public vellisk::files::FileIo {
 public:
  std::int32_t Read(vellisk::files::FileHandle file, void* buffer, std::int32_t count) override {
    return System().Read(file, buffer, count);
  }
  std::int32_t Write(vellisk::files::FileHandle file, const void* buffer,
                     std::int32_t count) override {
    Sleep(10);
    return System().Write(file, buffer, count);
  }
  std::int32_t Copy(vellisk::files::FileHandle, vellisk::files::FileHandle, std::int32_t) override {
    return 0;  // every block through Write
  }
  bool Flush(vellisk::files::FileHandle file) override { return System().Flush(file); }

 private:
  static vellisk::files::FileIo& System() { return vellisk::files::SystemIo(); }
};

SlowIo gSlowIo;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return vellisk::app::RunProgram(instance, [](vcl::TApplication& application) {
    application.CreateForm(MainForm, vellisk::ui::SystemDriveQuery(),
                           std::make_unique<vellisk::ui::WindowTransferPort>(), gSlowIo);
  });
}
