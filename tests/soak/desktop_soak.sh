#!/usr/bin/env bash
# The real program for a long evening under a virtual X server: a film as long as the run, with
# subtitles, watched from a seat in the classic hall. Samples the program's resident memory every
# 30 s and prints the stats line at the end, so that memory growth and a storm of slow frames show.
#   tests/soak/desktop_soak.sh [MINUTES] [BUILD_DIR]      (30 minutes by default)
# CORES=LIST runs it on those cores only (taskset), so that other work on the machine stays off them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
minutes=${1:-30}
build=${2:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=$((minutes * 60))

# A film one minute longer than the run, small enough to make quickly.
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=640x360:rate=30:duration=$((seconds + 60))" \
  -f lavfi -i "sine=frequency=440:duration=$((seconds + 60))" \
  -c:v libvpx -deadline realtime -cpu-used 8 -b:v 400k -c:a libopus -b:a 32k "$work/film.webm"
# A cue every five seconds for the whole film.
for ((i = 0; i < seconds / 5 + 12; i++)); do
  start=$((i * 5))
  printf '%d\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\nLine %d of the long film.\n\n' "$((i + 1))" \
    $((start / 3600)) $((start / 60 % 60)) $((start % 60)) \
    $(((start + 4) / 3600)) $(((start + 4) / 60 % 60)) $(((start + 4) % 60)) "$((i + 1))"
done >"$work/film.srt"

export HOME=$work/home SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
"${pin[@]}" xvfb-run -a -s "-screen 0 1920x1200x24" "$build/bin/matinee" --videos "$work/film.webm" \
  --subtitles "$work/film.srt" --scene ClassicHall --head 2.62 -14.68 --quit-after "$seconds" \
  >"$work/stdout" 2>"$work/stderr" &
runner=$!
sleep 5
pid=$(pgrep -n -f "$build/bin/matinee" || true)
echo "minute rss_mb"
while kill -0 "$runner" 2>/dev/null; do
  if [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    awk -v t="$SECONDS" -v r="${rss:-0}" 'BEGIN {printf "%.1f %.1f\n", t / 60, r / 1024}'
  fi
  sleep 30
done
wait "$runner" || true
grep '^stats' "$work/stdout" || { echo "no stats line; stderr:"; tail -20 "$work/stderr"; exit 1; }
