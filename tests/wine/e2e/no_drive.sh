#!/bin/bash
# With no removable drive the program says so before its window shows and
# then ends by itself.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_program
dialog "Vellisk" "出力するデバイスがシステムに登録されていない！" none ok none --owner-any
robot expect-main-hidden
robot answer ok
expect_program_ends 15
