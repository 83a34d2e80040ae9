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

# Ten seconds of red, then ten of blue: a screenshot tells from which part of the film a frame comes.
make resume.mp4 -f lavfi -i "color=c=0xd02020:size=320x180:rate=30:duration=10" \
    -f lavfi -i "color=c=0x2020d0:size=320x180:rate=30:duration=10" \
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
