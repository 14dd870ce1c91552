#!/usr/bin/env bash
# The window's frame figures under a virtual display with the software renderer (a figure, not a test):
# mission 1 on the autopilot from a fresh save and the CityTraffic figure scene, each binary in turn, ROUNDS
# times, so two builds are compared side by side on a shared machine. Prints the renderer's line of each run.
# Usage: benchmarks/window_frames.sh [DROVIK] [OTHER_DROVIK] (default: the release build alone); ROUNDS=N.
set -euo pipefail
cd "$(dirname "$0")/.."
binaries=("${1:-build/release/app/drovik/drovik}")
[ $# -ge 2 ] && binaries+=("$2")
rounds=${ROUNDS:-2}
saves=$(mktemp -d "${TMPDIR:-/tmp}/window-frames.XXXXXX")
trap 'rm -rf "$saves"' EXIT
display=(xvfb-run -a -s "-screen 0 1280x720x24")
figures() { grep '^drovik: window' | sed 's/^drovik: window [^;]*; //' || true; }
for round in $(seq "$rounds"); do
  for drovik in "${binaries[@]}"; do
    fresh="$saves/$round-$RANDOM"
    mkdir -p "$fresh"
    echo "mission 1, $drovik: $("${display[@]}" "$drovik" --window --autoplay --missions 1 --seconds 40 \
      --save-dir "$fresh" --log-level error 2>/dev/null | figures)"
    echo "CityTraffic, $drovik: $("${display[@]}" "$drovik" --window --scene tests/app/fixtures/CityTraffic.json \
      --seconds 20 --save-dir "$fresh" --log-level error 2>/dev/null | figures)"
  done
done
