#!/usr/bin/env bash
# libmpv on its own with the soak's kind of film: resident memory every 30 s while it plays the film,
# the film without its sound, and the file with neither stream chosen, so that desktop_soak.sh's
# figures can be read against the library's own.
#   tests/soak/libmpv_alone.sh [MINUTES]      (10 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
minutes=${1:-10}
seconds=$((minutes * 60))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -I"$root/tests/support/include" "$root/tests/soak/libmpv_alone.cpp" -o "$work/libmpv_alone" $(pkg-config --cflags --libs mpv)
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=640x360:rate=30:duration=$((seconds + 60))" \
  -f lavfi -i "sine=frequency=440:duration=$((seconds + 60))" \
  -c:v libvpx -deadline realtime -cpu-used 8 -b:v 400k -c:a libopus -b:a 32k "$work/film.webm"
"$work/libmpv_alone" "$work/film.webm" "$seconds" >"$work/with_sound" &
"$work/libmpv_alone" "$work/film.webm" "$seconds" aid=no >"$work/without_sound" &
"$work/libmpv_alone" "$work/film.webm" "$seconds" aid=no vid=no >"$work/neither" &
wait
echo "film | film without sound | neither stream"
paste "$work/with_sound" "$work/without_sound" "$work/neither"
