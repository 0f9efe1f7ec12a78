# Sourced first by the scripts here that judge vellisk-cli.exe under Wine
# (started by run-in-wine.sh): strict mode, the exe beside the program that
# run-in-wine.sh was given, the scratch folder as `work`, a wineserver kept
# running between the runs, and fail(), which counts the failures that the
# script's exit status then reports.
set -euo pipefail
exe=$(dirname "$VELLISK_PROGRAM")/vellisk-cli.exe
work=$VELLISK_WINE_SCRATCH
"$WINESERVER" -p
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
