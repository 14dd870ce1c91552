#!/usr/bin/env bash
# Headless speed of the autopilot's run: simulated seconds per wall second, from one run's own summary
# line (a figure, not a test). Usage: benchmarks/autopilot_speed.sh [DROVIK] [MISSIONS]
# (default: the release build, mission 1, from a fresh save).
set -euo pipefail
cd "$(dirname "$0")/.."
drovik=${1:-build/release/app/drovik/drovik}
missions=${2:-1}
saves=$(mktemp -d "${TMPDIR:-/tmp}/autopilot-speed.XXXXXX")
trap 'rm -rf "$saves"' EXIT
summary=$("$drovik" --headless --autoplay --missions "$missions" --save-dir "$saves" --log-level error 2>/dev/null |
  tee /dev/stderr | grep '^drovik: frames' || true)
echo "$summary" | awk '{ for (i = 1; i <= NF; ++i) { if ($i == "simulated") s = $(i + 1); if ($i == "wall") w = $(i + 1) } }
  END { if (w > 0) printf "autopilot speed: %.1f simulated seconds per wall second (%s s / %s s)\n", s / w, s, w }'
