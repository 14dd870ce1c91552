#!/usr/bin/env bash
# How much the autopilot wins by: plays each mission once per seed, headless, from a save with every
# mission unlocked, and prints one line per run (result, mission time, the player's health at the end
# and the lowest it fell to) and the wins per mission. A figure, not a test.
# Usage: benchmarks/autopilot_margin.sh [DROVIK] [MISSIONS] [SEEDS]
# (default: the release build, the boss, unit, armour and long-fight missions, seeds 1-5). MISSIONS and
# SEEDS are lists ("10 20 30", "1 2 3"); JOBS runs that many at once (default 4); CONTENT plays another
# content folder (a changed city, to see what the margin absorbs).
set -euo pipefail
cd "$(dirname "$0")/.."
drovik=$(realpath "${1:-build/release/app/drovik/drovik}")
missions=${2:-"8 9 10 15 16 20 21 24 27 29 30"}
seeds=${3:-"1 2 3 4 5"}
jobs=${JOBS:-4}
content_option=""
if [ -n "${CONTENT:-}" ]; then content_option="--content $(realpath "$CONTENT")"; fi
work=$(mktemp -d "${TMPDIR:-/tmp}/autopilot-margin.XXXXXX")
trap 'rm -rf "$work"' EXIT

play() {
  local mission=$1 seed=$2 dir="$work/m$1-s$2"
  mkdir -p "$dir/saves"
  # Every property, or the game starts over from a fresh save (as the autopilot's tests write it).
  local text="VersionNumber 1.0.0\r\nSFX true\r\nMusic true\r\nSFXVolume 1.0\r\nMusicVolume 0.8\r\n"
  text+="Quality Simple\r\nFullScreenWidth 1280\r\nFullScreenHeight 720\r\nLanguage English\r\nCash 0\r\n"
  text+="InvertMouse false\r\nMouseSensitivity 1.0\r\nMission $mission\r\nMissionProgress Dynamic\r\n"
  text+="UnlockedMissions 30\r\nBoughtShopItems []\r\nHighscore 0\r\nMedalProgression [#Medal1:0,#Medal2:0,"
  text+="#Medal3:0,#Medal4:0,#Medal5:0,#Medal6:0,#Medal7:0,#Medal8:0,#Medal9:0,#Medal10:0]\r\n"
  printf '{"Save": "%s"}\n' "$text" > "$dir/saves/preferences.json"
  "$drovik" --headless --autoplay --missions "$mission" --seed "$seed" --save-dir "$dir/saves" $content_option \
    > "$dir/out" 2>&1 || true
  local line health
  line=$(grep -o "autopilot: mission $mission [a-z]*, time [0-9.]* s" "$dir/out" | head -1)
  health=$(grep -o "health at the end [0-9]* %, lowest [0-9]* %" "$dir/out" | head -1)
  printf 'mission %2d seed %2d: %s%s\n' "$mission" "$seed" "${line#autopilot: mission $mission }" \
    "${health:+, $health}"
}
export -f play
export drovik work content_option

for m in $missions; do for s in $seeds; do echo "$m $s"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'play "$0" "$1"' | sort -k2,2n -k4,4n | tee "$work/lines"
awk '{ n[$2]++; if ($5 == "completed,") w[$2]++ } END { for (m in n) printf "mission %d: won %d of %d\n", m, w[m], n[m] }' \
  "$work/lines" | sort -k2,2n
