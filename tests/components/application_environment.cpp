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
    app_ = std::make_unique<vcl::TApplication>(GetModuleHandleW(nullptr));
    app_->Initialize();
    Application = app_.get();
  }
  void TearDown() override {
    Application = nullptr;
    app_.reset();
    CoUninitialize();
  }

 private:
  std::unique_ptr<vcl::TApplication> app_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
