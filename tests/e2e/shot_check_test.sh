#!/usr/bin/env bash
# The checker against pictures made to pass or fail: each row is the exit status shot-check must give.
set -uo pipefail

command -v ffmpeg >/dev/null || { echo "SKIP: ffmpeg is not installed"; exit 77; }
: "${SHOT_CHECK:?SHOT_CHECK must name the shot-check program}"
dir=$(mktemp -d)
trap 'rm -rf -- "$dir"' EXIT

picture() {
    local name=$1 graph=$2
    ffmpeg -hide_banner -loglevel error -nostdin -y -filter_complex "$graph" -frames:v 1 "$dir/$name.png" ||
        { echo "cannot make $name.png"; exit 1; }
}

# Two eye views cut from one wider picture: the right view's cut starts SHIFT pixels further right, so
# what is in it sits SHIFT pixels further left, as a nearer eye pair sees it.
eyes() {
    local name=$1 left=$2 right=$3
    picture "$name" "testsrc2=size=760x720,split[a][b];[a]crop=640:720:$left:0[l];[b]crop=640:720:$right:0[r];[l][r]hstack"
}
eyes stereo-near 40 52
eyes stereo-far 40 42
eyes stereo-same 40 40
eyes stereo-swapped 52 40
picture flat "color=c=gray:size=1280x720"
picture pattern "testsrc2=size=1280x720"
picture portrait "color=c=black:size=720x1280"
dot="drawbox=w=4:h=4:color=white:t=fill"
picture reticles "color=c=black:size=1280x720,${dot}:x=318:y=358,${dot}:x=962:y=359"
picture reticle-left "color=c=black:size=1280x720,${dot}:x=318:y=358"
picture speck "color=c=black:size=1280x720,drawbox=x=997:y=358:w=1:h=2:color=white:t=fill"
picture white-blocks \
    "color=c=black:size=1280x720,drawbox=x=220:y=260:w=200:h=200:color=white:t=fill,drawbox=x=860:y=260:w=200:h=200:color=white:t=fill"
picture orange-tile "color=c=black:size=1280x720,drawbox=x=100:y=200:w=80:h=40:color=0xF29E2E:t=fill"

sound() {
    local name=$1 graph=$2
    shift 2
    ffmpeg -hide_banner -loglevel error -nostdin -y -filter_complex "$graph" "$@" "$dir/$name.wav" ||
        { echo "cannot make $name.wav"; exit 1; }
}
# A second of 440 Hz and then one of 880 Hz, as float in stereo; 440 Hz alone as 16-bit mono, written
# through a pipe so that the header never learns the data's size; quiet noise; silence.
sound switch "aevalsrc=exprs='if(lt(t,1),0.5*sin(2*PI*440*t),0.5*sin(2*PI*880*t))':s=48000:d=2" \
    -ac 2 -c:a pcm_f32le
ffmpeg -hide_banner -loglevel error -nostdin -filter_complex "sine=frequency=440:duration=2" -c:a pcm_s16le \
    -f wav pipe: >"$dir/piped.wav" || { echo "cannot make piped.wav"; exit 1; }
sound noise "anoisesrc=d=2:a=0.3:r=48000" -c:a pcm_s16le
sound silence "anullsrc=r=48000:cl=mono,atrim=0:2" -c:a pcm_s16le

failures=0
expect() {
    local want=$1 output status=0
    shift
    output=$("$SHOT_CHECK" "$@" 2>&1) || status=$?
    if ((status == want)); then
        echo "ok ($status): $*: $output"
    else
        echo "WRONG: $* gave $status, want $want: $output"
        failures=$((failures + 1))
    fi
}

cd -- "$dir" || exit 1
# Eye views: apart by a few pixels pass; identical, swapped or too far apart fail.
expect 0 stereo stereo-near.png --min-disparity 10 --max-disparity 14
expect 0 stereo stereo-far.png --min-disparity 1 --max-disparity 3
expect 1 stereo stereo-same.png
expect 1 stereo stereo-swapped.png
expect 1 stereo stereo-near.png --max-disparity 8
# Reticle: a dot at each eye's centre; one eye missing one, or a large bright area, is no reticle.
expect 0 reticle reticles.png
expect 1 reticle reticle-left.png
expect 1 reticle white-blocks.png
# A speck of two pixels near the middle is no reticle.
expect 0 reticle speck.png --absent
expect 1 reticle flat.png
expect 0 reticle flat.png --absent
expect 1 reticle reticles.png --absent
expect 0 reticle reticle-left.png --mono --radius 400
# Regions: a flat grey is neither text nor dark; the test pattern has contrast and edges.
expect 0 region flat.png 0 0 100% 100% --min-luma 120 --max-luma 135 --max-variance 1 --max-edges 0
expect 1 region flat.png 0 0 100% 100% --min-variance 100
expect 0 region pattern.png 10% 10% 90% 90% --min-variance 1000 --min-edges 0.01
expect 0 region orange-tile.png 100 200 180 240 --rgb 242,158,46 --min-fraction 0.95
expect 1 region orange-tile.png 0 0 50% 50% --rgb 242,158,46 --min-fraction 0.5
# Sizes and shapes.
expect 0 portrait portrait.png --width 720 --height 1280
expect 1 portrait flat.png
expect 0 landscape flat.png --width 1280 --height 720
expect 0 differ flat.png pattern.png --min-mean 10
expect 1 differ flat.png flat.png
expect 0 differ flat.png flat.png --max-mean 0
expect 1 differ flat.png portrait.png
expect 0 differ pattern.png flat.png --rect 0,0,10%,10% --min-mean 1
# Finding a coloured blob prints its centre.
expect 0 find orange-tile.png 0 0 50% 50% --rgb 242,158,46
[[ $("$SHOT_CHECK" find orange-tile.png 0 0 50% 50% --rgb 242,158,46 2>/dev/null) == "140 220" ]] ||
    { echo "WRONG: find gave another centre"; failures=$((failures + 1)); }
expect 1 find flat.png 0 0 50% 50% --rgb 242,158,46
# Tones: the loudest of 440 and 880 Hz over a window (negative times count from the end); noise and
# silence have no tone.
expect 0 tone switch.wav --to 0.9 --want 440
expect 0 tone switch.wav --from -0.9 --want 880
expect 1 tone switch.wav --from 1.1 --want 440
expect 1 tone switch.wav --from 0.5 --to 1.5 --want 880
expect 0 tone piped.wav --want 440 --min-amplitude 0.1
expect 1 tone noise.wav --want 440
expect 1 tone silence.wav --want 440
expect 1 tone switch.wav --from 1.99 --want 880
[[ $("$SHOT_CHECK" tone switch.wav 2>/dev/null) == *"timeline=440@0.0-1.0,880@1.0-2.0 "* ]] ||
    { echo "WRONG: tone gave another timeline"; failures=$((failures + 1)); }
expect 2 tone pattern.png
expect 2 tone missing.wav
expect 2 tone switch.wav --tones 440,30000
# Usage errors and unreadable files.
expect 2 stereo missing.png
expect 2 region flat.png 0 0 100%
expect 2 region flat.png 0 0 100% 100% --bogus 1
expect 2 nonsense flat.png
expect 2 region flat.png 10 10 10 20

((failures == 0)) || { echo "$failures case(s) wrong"; exit 1; }
echo "all cases right"
