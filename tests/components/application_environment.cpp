// The chooser needs the application object's window as the dialog's owner.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <memory>

#include "platform/win32/forms/application.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    CoInitialize(nullptr);
    FApp = std::make_unique<vcl::TApplication>(GetModuleHandleW(nullptr));
    FApp->Initialize();
    Application = FApp.get();
  }
  void TearDown() override {
    Application = nullptr;
    // Reverse of SetUp: the global pointer is cleared before its object dies, and COM is closed
    // last.
    FApp.reset();
    CoUninitialize();
  }

 private:
  std::unique_ptr<vcl::TApplication> FApp;
};

// GoogleTest takes ownership of the environment; the static initialiser registers it before
// RUN_ALL_TESTS.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
