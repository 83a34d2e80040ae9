#!/usr/bin/env bash
# Makes the small media files the end-to-end cases pick: short videos with sound and subtitle files,
# written to DIR. Run once per build tree (a CTest fixture); files already there are kept.
set -euo pipefail

dir=${1:?usage: make_media.sh DIR}
mkdir -p -- "$dir"
work=$(mktemp -d -- "$dir/.making.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

make() {
    local name=$1
    shift
    [[ -s $dir/$name ]] && return 0
    ffmpeg -hide_banner -loglevel error -nostdin -y "$@" "$work/$name"
    # A rename, so that a case never sees half a file.
    mv -- "$work/$name" "$dir/$name"
}

# clip-a has no black anywhere in its picture; the cases count black over the film as a fault.
make clip-a.mp4 -f lavfi -i "testsrc2=size=320x180:rate=30:duration=4" \
    -f lavfi -i "sine=frequency=440:duration=4" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest
make clip-b.mkv -f lavfi -i "smptebars=size=320x180:rate=25:duration=3" \
    -f lavfi -i "sine=frequency=880:duration=3" -c:v libx264 -pix_fmt yuv420p -c:a libopus -shortest

# Films of other shapes, bright all over so that black bars beside or above them show: 4:3, a
# portrait 9:16, a square frame of pixels a third wider than tall (4:3 as shown), and a 16:9 frame
# turned a quarter by its rotation metadata (9:16 as shown).
shape() {
    local name=$1 size=$2 look=$3
    make "$name" -f lavfi -i "testsrc2=size=$size:rate=30:duration=8,lutyuv=y=128+val/2$look" \
        -c:v libx264 -pix_fmt yuv420p
}
shape shape-4x3.mp4 640x480 ""
shape shape-9x16.mp4 360x640 ""
shape shape-sar.mp4 480x480 ",setsar=4/3"
if [[ ! -s $dir/shape-turned.mp4 ]]; then
    shape shape-flat.mp4 640x360 ""
    # The rotation is metadata of the container: written on a copy, not while encoding.
    ffmpeg -hide_banner -loglevel error -nostdin -y -i "$dir/shape-flat.mp4" -c copy \
        -metadata:s:v:0 rotate=90 "$work/shape-turned.mp4"
    mv -- "$work/shape-turned.mp4" "$dir/shape-turned.mp4"
fi

# One cue over the whole film, so that a screenshot at any time of it shows the line.
if [[ ! -s $dir/clip-a.srt ]]; then
    cat >"$work/clip-a.srt" <<'SRT'
1
00:00:00,000 --> 00:59:00,000
Subtitles under the screen
SRT
    mv -- "$work/clip-a.srt" "$dir/clip-a.srt"
fi

# The evening's two films: 20 s of the moving test pattern (the second one grey, so that each tile's
# thumbnail shows which film it is), each with an English track of 440 Hz and a French one of 880 Hz,
# so that the sound heard tells the track.
evening() {
    local name=$1 look=$2
    make "$name" -f lavfi -i "testsrc2=size=640x360:rate=30:duration=20$look" \
        -f lavfi -i "sine=frequency=440:duration=20" -f lavfi -i "sine=frequency=880:duration=20" \
        -map 0:v -map 1:a -map 2:a -c:v libvpx -deadline realtime -cpu-used 8 -b:v 1M -c:a libopus -b:a 64k \
        -metadata:s:a:0 language=eng -metadata:s:a:0 title=English \
        -metadata:s:a:1 language=fre -metadata:s:a:1 title=French
}
evening evening-a.webm ""
evening evening-b.webm ",hue=s=0"

# Ten seconds of red, then thirty of blue: a screenshot tells from which part of the film a frame comes,
# and a first run whose film starts late on a loaded machine still quits in the blue.
make resume-40s.mp4 -f lavfi -i "color=c=0xd02020:size=320x180:rate=30:duration=10" \
    -f lavfi -i "color=c=0x2020d0:size=320x180:rate=30:duration=30" \
    -filter_complex "[0][1]concat=n=2:v=1[v]" -map "[v]" -c:v libx264 -pix_fmt yuv420p -g 30

# Nothing under the screen for the film's first five seconds; then one line until well after its end.
if [[ ! -s $dir/evening.srt ]]; then
    cat >"$work/evening.srt" <<'SRT'
1
00:00:05,000 --> 00:01:00,000
Good evening and welcome
SRT
    mv -- "$work/evening.srt" "$dir/evening.srt"
fi

# Films in other layouts, each eye's picture a flat colour with its name in a corner: a side-by-side
# and an over-under pair whose metadata alone says so (red for the left eye, blue for the right), a
# 360 degree film whose front half is green and back half magenta, and a 180 degree one in yellow,
# these two known by their names.
label() { printf 'drawtext=fontfile=%s:text=%s:x=8:y=8:fontsize=20:fontcolor=white' "$font" "$1"; }
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
eye() { printf 'color=c=%s:s=%s:r=30:d=6,%s' "$1" "$2" "$(label "$3")"; }
make pair-beside.mkv -f lavfi -i "$(eye red 320x180 LEFT)" -f lavfi -i "$(eye blue 320x180 RIGHT)" \
    -filter_complex "[0][1]hstack" -c:v libx264 -pix_fmt yuv420p -metadata:s:v stereo_mode=left_right
make pair-stacked.mkv -f lavfi -i "$(eye red 320x180 LEFT)" -f lavfi -i "$(eye blue 320x180 RIGHT)" \
    -filter_complex "[0][1]vstack" -c:v libx264 -pix_fmt yuv420p -metadata:s:v stereo_mode=top_bottom
make pano_360.mp4 -f lavfi -i "$(eye magenta 720x360 BACK),drawbox=x=180:y=0:w=360:h=360:color=green:t=fill,$(label FRONT | sed 's/x=8/x=340/')" \
    -c:v libx264 -pix_fmt yuv420p
make pano_180.mp4 -f lavfi -i "$(eye yellow 360x360 FRONT)" -c:v libx264 -pix_fmt yuv420p
