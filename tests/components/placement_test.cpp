/*
 * Checks vcl::CenteredOrigin against a table of rectangles in which only the sizes affect the
 * result.
 */
#include <gtest/gtest.h>

#include "components/dialog_placement.h"

namespace {

struct CentreCase {
  const char* what;
  RECT dialog;
  RECT workArea;
  POINT expected;
};

TEST(CenteredOrigin, CentresAcrossAndAThirdDownFromTheScreenOrigin) {
  // Half the free width and a third of the free height, cut toward zero. 1024 - 300 = 724 gives
  // 362 and 768 - 200 = 568 gives 189; -31 / 2 gives -15 and -34 / 3 gives -11.
  const CentreCase cases[] = {
      {"plain", {10, 10, 310, 210}, {0, 0, 1024, 768}, {362, 189}},
      {"work area's own corner not added", {10, 10, 310, 210}, {100, 50, 1124, 818}, {362, 189}},
      {"odd free space rounds down", {0, 0, 301, 201}, {0, 0, 1024, 768}, {361, 189}},
      {"5 wider than the work area", {0, 0, 105, 100}, {0, 0, 100, 100}, {-2, 0}},
      {"5 taller than the work area", {0, 0, 100, 105}, {0, 0, 100, 100}, {0, -1}},
      {"much larger rounds toward zero", {0, 0, 131, 134}, {0, 0, 100, 100}, {-15, -11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const POINT origin = vcl::CenteredOrigin(c.dialog, c.workArea);
    EXPECT_EQ(c.expected.x, origin.x);
    EXPECT_EQ(c.expected.y, origin.y);
  }
}

}  // namespace
