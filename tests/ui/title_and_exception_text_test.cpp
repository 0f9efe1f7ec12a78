// The application title rule and the default exception display's "." rule.
#include <gtest/gtest.h>

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/exception_display.h"

namespace {

TEST(ApplicationTitle, TakesTheFileNameCutAtItsFirstDotWithTheRestLowerCased) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"C:\\PROGRAMS\\VELLISK.EXE", "Vellisk"},
      {"C:\\Programs\\vellisk.exe", "vellisk"},
      {"C:\\dir.with.dots\\MY.TOOL.EXE", "My"},  // the folder's dots do not count
      {"D:\\A\\B\\NODOT", "Nodot"},
      {"PLAIN.exe", "Plain"},
      {"C:\\X\\vELLISK.exe", "vellisk"},  // the first character is kept as it is
      {"C:\\X\\.exe", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(vcl::TitleFromModuleName(c.path), c.title) << c.path;
}

TEST(ExceptionDisplay, AppendsADotOnlyAfterALastByteAboveTheDot) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"ﾌｧｲﾙ A:\\X.000 を作成できません", "ﾌｧｲﾙ A:\\X.000 を作成できません."},
      {"ﾌｧｲﾙ C:\\a.txt は開けません", "ﾌｧｲﾙ C:\\a.txt は開けません."},
      {"Disk full", "Disk full."},
      {"Already ends.", "Already ends."},
      {"Ends in a bang!", "Ends in a bang!"},     // '!' sorts before '.'
      {"Ends in a slash/", "Ends in a slash/."},  // '/' sorts after '.'
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(vcl::ExceptionDisplayText(c.message), c.shown) << c.message;
}

}  // namespace
