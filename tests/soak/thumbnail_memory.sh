#!/usr/bin/env bash
# The memory that the thumbnails of many picked videos take: the real program under a virtual X server
# with COUNT links to one small video picked on the storage screen, its resident memory read before the
# pick and once every thumbnail of the picked-videos list is in. Runs twice: with an empty thumbnail
# cache (every picture decoded) and with the cache the first run left (every picture read from disk).
# A third run starts on the video selection screen (its tiles show the first videos). Screenshots land
# in SHOTS_DIR when it is set.
#   tests/soak/thumbnail_memory.sh [COUNT] [BUILD_DIR]      (1000 videos by default)
# MATINEE=PATH runs that program instead of BUILD_DIR's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
count=${1:-1000}
build=${2:-$root/build}
matinee=${MATINEE:-$build/bin/matinee}

if [[ ${1:-} != --inside ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  ffmpeg -loglevel error -f lavfi -i "testsrc2=size=640x360:rate=25:duration=4" -c:v libx264 \
    -preset ultrafast -pix_fmt yuv420p "$work/clip.mp4"
  mkdir -p "$work/videos"
  for ((i = 0; i < count; i++)); do ln -s "$work/clip.mp4" "$work/videos/clip-$i.mp4"; done
  export HOME=$work/home SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory
  export XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
  mkdir -p "$HOME"
  [[ -n ${SHOTS_DIR:-} ]] && export XDG_PICTURES_DIR=$SHOTS_DIR
  echo "videos=$count"
  for run in cold warm selection; do
    xvfb-run -a -s "-screen 0 1920x1200x24" "$0" --inside "$run" "$count" "$matinee" "$work"
    [[ $run == cold ]] && echo "cached: $(find "$XDG_CACHE_HOME/matinee/thumbnails" -name '*.png' | wc -l)" \
      "files, $(du -sk "$XDG_CACHE_HOME/matinee/thumbnails" | cut -f1) KiB"
  done
  exit 0
fi

# Inside the virtual X server: one run.
run=$2 count=$3 matinee=$4 work=$5
cache=$XDG_CACHE_HOME/matinee/thumbnails
scene=StorageAccess
[[ $run == selection ]] && scene=MovieSelection
"$matinee" --scene "$scene" --videos "$work"/videos/*.mp4 --quit-after 900 >"$work/$run.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

kib() { awk '/^'"$1"':/ {print $2}' "/proc/$pid/status"; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
# Resident memory once it has stopped moving: three readings a second apart within 256 KiB.
settled_rss() {
  local last=0 same=0 now=0 t
  for ((t = 0; t < 240; t++)); do
    now=$(kib VmRSS)
    if ((now - last < 256 && last - now < 256)); then
      same=$((same + 1))
      ((same >= 3)) && break
    else
      same=0
    fi
    last=$now
    sleep 1
  done
  echo "$now"
}
# F2 writes the window into XDG_PICTURES_DIR.
shoot() {
  [[ -n ${SHOTS_DIR:-} ]] || return 0
  xdotool key --window "$window" F2
  sleep 1
}

window=""
for ((t = 0; t < 300; t++)); do
  window=$(xdotool search --onlyvisible --name Matinee 2>/dev/null | head -n 1) || true
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "no window; log:"; tail -20 "$work/$run.log"; exit 1; }

if [[ $run == selection ]]; then
  sleep 2
  tiles=$(settled_rss)
  shoot tiles
  printf '%s: tiles shown %s MiB, peak %s MiB\n' "$run" "$(mib "$tiles")" "$(mib "$(kib VmHWM)")"
  exit 0
fi
before=$(settled_rss)
# "Choose videos": the picked-videos list is built under the advertisement that comes up.
xdotool mousemove --window "$window" 360 907 click 1
if [[ $run == cold ]]; then
  for ((t = 0; t < 900; t++)); do
    (($(find "$cache" -name '*.png' 2>/dev/null | wc -l) >= count)) && break
    sleep 1
  done
fi
list=$(settled_rss)
# The advertisement's "Close" and the offer's "Not now" show the list.
xdotool mousemove --window "$window" 360 886 click 1
sleep 2
xdotool mousemove --window "$window" 493 760 click 1
sleep 2
list_shown=$(settled_rss)
shoot list
printf '%s: before-pick %s MiB, list built %s MiB (+%s), list shown %s MiB, peak %s MiB\n' \
  "$run" "$(mib "$before")" "$(mib "$list")" "$(mib $((list - before)))" "$(mib "$list_shown")" \
  "$(mib "$(kib VmHWM)")"
