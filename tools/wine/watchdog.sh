#!/bin/bash
# Waits for a runner to end and then ends its Wine server and Xvfb and
# removes its scratch folder. Harmless when the runner has already done so.
#   watchdog.sh RUNNER_PID SCRATCH XVFB_PID   (WINEPREFIX, WINESERVER set)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/wine/lib.sh
source "$here/lib.sh"

runner=$1 scratch=$2 xvfb=$3
while kill -0 "$runner" 2>/dev/null; do sleep 1; done
stop_wine
stop_pid "$xvfb"
rm -rf "$scratch"
