# A whole evening with real media, driven as a viewer would: from the splash to the storage screen in
# portrait, two films and a subtitle file picked (the pickers answered by the command line), the house
# advertisement and the paid edition's offer closed, the tiles with the films' own thumbnails, one
# film made a favourite and chosen by gaze, then the classic hall: a seat chosen by gaze, the film in
# both eyes, the subtitle at its time, the French track chosen on the bar (mpv's pcm output, written to
# a file, changes from 440 Hz to 880 Hz), pause and play by gaze, and the home control back to the
# storage screen. A second run with the same home finds the favourite; a third measures playback.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer
E2E_RUN_LIMIT=240

film_a=$(media evening-a.webm) film_b=$(media evening-b.webm) subtitles=$(media evening.srt)
# testsrc2's red bar, which the grey second film does not have.
red=(--rgb "255,0,0" --tolerance 90)

# bar_point U V: a point of the theatre's control bar, U and V of its units (0.85 mm) right of and
# above its middle, as "X Y Z" metres from the eyes of a viewer in the seat looking ahead. The bar is
# 1.02 m ahead and 0.47 m down, tilted to face the eyes.
bar_point() {
    awk -v u="$1" -v v="$2" 'BEGIN {
        t = atan2(0.47, 1.02); m = 0.85 / 1000
        printf "%.4f %.4f %.4f\n", u * m, -0.47 + v * m * cos(t), 1.02 + v * m * sin(t)
    }'
}
# look_at X Y Z [HOME_PITCH]: the pointer where the gaze reaches that point of the home view.
look_at() {
    local x y
    read -r x y < <(project gaze "$@")
    xdotool mousemove --window "$window" "$x" "$y"
}
look_at_bar() {
    # shellcheck disable=SC2046 # three numbers
    look_at $(bar_point "$1" "$2")
}
# The classic hall's screen from seat A5 (eye at 0.35, 1.2, 0.15): its middle is (-0.35, 3.0, 11.35)
# from the eye, 9.6 x 5.4 m. The viewer watches it: the gaze on its middle, which hides the reticle and
# the bar; watched X Y Z is where a point shows in the left or right eye then.
watch_yaw=$(awk 'BEGIN { printf "%.3f", atan2(-0.35, 11.35) * 180 / 3.14159265358979 }')
watch_pitch=$(awk 'BEGIN { printf "%.3f", atan2(3.0, sqrt(0.35 * 0.35 + 11.35 * 11.35)) * 180 / 3.14159265358979 }')
watched() { project "$1" "$2" "$3" "$4" 0 "$watch_yaw" "$watch_pitch"; }
# film_rect EYE: most of the picture, as "X0,Y0,X1,Y1".
film_rect() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(watched "$1" -4.4 5.2 11.35)
    read -r x1 y1 < <(watched "$1" 3.7 0.8 11.35)
    printf '%d,%d,%d,%d' "$x0" "$y0" "$x1" "$y1"
}
film_checks() { # NAME: the first film (red bar and all) shows in both eyes
    local eye rect
    for eye in left right; do
        rect=$(film_rect "$eye")
        # shellcheck disable=SC2086 # four numbers
        check "the colour film on the screen in $1 ($eye eye)" region "$(shot "$1")" ${rect//,/ } \
            --min-luma 40 --min-variance 1000 "${red[@]}" --min-fraction 0.02
    done
}
frames_differ() { # A B MIN|MAX VALUE WHAT
    local eye
    for eye in left right; do
        check "$5 ($eye eye)" differ "$(shot "$1")" "$(shot "$2")" --rect "$(film_rect "$eye")" "--$3-mean" "$4"
    done
}
subtitle_region() { # EYE: a subtitle of one line, just under the picture's lower edge
    local tx ty
    read -r tx ty < <(watched "$1" -0.35 -0.02 11.2)
    printf '%d %d %d %d' $((tx - 45)) $((ty - 6)) $((tx + 45)) $((ty + 6))
}

# ---- run 1: the evening ----
run_dir="$E2E_WORK/evening"
mkdir -p -- "$run_dir"
# mpv's pcm output writes what it plays to audiodump.wav in the working directory.
printf '{ "audioOutput": "pcm" }\n' >"$E2E_WORK/pcm.json"
mapfile -t ticks < <(tick_args 200)
MATINEE_DIR=$run_dir matinee_start --config "$E2E_WORK/pcm.json" --videos "$film_a" "$film_b" \
    --subtitles "$subtitles" "${ticks[@]}" --quit-after 201
must wait_line "scene Splash"
must wait_line "scene StorageAccess"
must wait_ticks 1
keep_tick storage
window=$(window_id) || must e2e_fail "no window titled Matinee"
check "the storage screen in portrait" portrait "$(shot storage)" --width 720 --height 1280
check "the storage screen's title" region "$(shot storage)" 15% 16% 85% 23% --min-edges 0.02

# "Choose videos": the picker answers with both films, the step slides to the subtitles, and the
# house advertisement comes up two seconds later, over the paid edition's offer.
xdotool mousemove --window "$window" 360 907 click 1
must wait_log "Showing the interstitial ad"
must wait_ticks 1
keep_tick house-ad
check "the advertisement's title" region "$(shot house-ad)" 20% 30% 80% 37% --min-edges 0.02
xdotool mousemove --window "$window" 360 886 click 1
must wait_log "The interstitial ad closed"
must wait_ticks 1
keep_tick pro-offer
check "the advertisement closed" differ "$(shot house-ad)" "$(shot pro-offer)" --min-mean 3
check "the paid edition's offer" region "$(shot pro-offer)" 10% 40% 90% 47% --min-edges 0.02
# "Not now"; the picked films are listed with their thumbnails.
xdotool mousemove --window "$window" 493 760 click 1
wait_shot 10 "the first picked film's thumbnail, red bar and all" region 36 462 142 520 --min-variance 500 \
    "${red[@]}" --min-fraction 0.05
keep_tick subtitle-step
check "the offer closed: the subtitle step" region "$(shot subtitle-step)" 20% 59% 80% 65% \
    --rgb 242,158,46 --tolerance 40 --min-fraction 0.5

# "Choose subtitles": the picker answers with the file, and the headset's first screen opens.
xdotool mousemove --window "$window" 360 787 click 1
must wait_line "scene MovieSelection"
read -r ax ay < <(project left -0.705 0.15 2)
wait_shot 10 "tile 0 shows the first film's thumbnail" region $((ax - 50)) $((ay - 20)) $((ax + 50)) \
    $((ay + 20)) --min-variance 500 "${red[@]}" --min-fraction 0.05
keep_tick videos
check "landscape in the headset" landscape "$(shot videos)" --width 1280 --height 720
check "stereo in the headset" stereo "$(shot videos)" --min-disparity 10 --max-disparity 13
for eye in left right; do
    read -r ax ay < <(project "$eye" -0.705 0.15 2)
    read -r bx by < <(project "$eye" -0.235 0.15 2)
    check "tile 0: the colour film ($eye eye)" region "$(shot videos)" $((ax - 50)) $((ay - 20)) $((ax + 50)) \
        $((ay + 20)) --min-variance 500 "${red[@]}" --min-fraction 0.05
    check "tile 1: the grey film ($eye eye)" region "$(shot videos)" $((bx - 50)) $((by - 20)) $((bx + 50)) \
        $((by + 20)) --min-variance 500 "${red[@]}" --max-fraction 0.001
done

# The star in tile 0's top right corner, for the dwell time: the first film is a favourite. The star
# is 50 mm wide, 2 m away: 9 pixels, its gold core a few of them. star_region X Y [YAW PITCH]: it in
# the left eye.
star_region() {
    local sx sy
    read -r sx sy < <(project left "$1" "$2" 2 0 "${3:-0}" "${4:-0}")
    printf '%d %d %d %d' $((sx - 5)) $((sy - 5)) $((sx + 5)) $((sy + 5))
}
gold=(--rgb "255,199,51" --tolerance 60)
# shellcheck disable=SC2046 # four numbers
check "tile 0's star grey at first" region "$(shot videos)" $(star_region -0.542 0.275) "${gold[@]}" \
    --max-fraction 0.01
look_at -0.542 0.275 2
must wait_ticks 3
keep_tick favourite
star_yaw=$(awk 'BEGIN { printf "%.3f", atan2(-0.542, 2) * 180 / 3.14159265358979 }')
star_pitch=$(awk 'BEGIN { printf "%.3f", atan2(0.275, sqrt(0.542 * 0.542 + 4)) * 180 / 3.14159265358979 }')
# shellcheck disable=SC2046 # four numbers
check "tile 0's star lit" region "$(shot favourite)" $(star_region -0.542 0.275 "$star_yaw" "$star_pitch") \
    "${gold[@]}" --min-fraction 0.06

# Tile 0 itself opens the theatres; then the classic hall's tile.
look_at -0.705 0.12 2
must wait_line "scene TheatreSelection"
look_at 0 0.6 2
must wait_ticks 1
look_at -0.56 0 2
must wait_line "scene ClassicHall"

# Seat A5 from the seat-selection view (20 degrees down, 4.5 m above and 6.5 m behind it); once
# seated, the gaze onto the screen.
look_at 0.35 -4.5 6.5 -20
must wait_log "seat chosen t="
look_at -0.35 3.0 11.35
must wait_log "first video frame t="
must wait_ticks 1
keep_tick playing-1
must wait_ticks 1
keep_tick playing-2
check "stereo in the hall" stereo "$(shot playing-1)" --min-disparity 0.5 --max-disparity 8
film_checks playing-1
frames_differ playing-1 playing-2 min 3 "the film moves"
for eye in left right; do
    # shellcheck disable=SC2046 # four numbers
    check "no subtitle before its time ($eye eye)" region "$(shot playing-1)" $(subtitle_region "$eye") \
        --max-edges 0.01
done

# The audio track drop-down on the bar opens its list; the list's second item is the French track.
look_at_bar 38 55
must wait_ticks 3
keep_tick tracks
look_at_bar 38 -97
must wait_ticks 3
keep_tick track-2

# Back to the screen: the line of the subtitle file shows from 00:05.
look_at -0.35 3.0 11.35
must wait_ticks 2
keep_tick subtitle
for eye in left right; do
    # shellcheck disable=SC2046 # four numbers
    check "the subtitle at its time ($eye eye)" region "$(shot subtitle)" $(subtitle_region "$eye") \
        --min-edges 0.05
done

# Pause by gaze: the picture stands still; then play again. The dwell is waited for by its log line,
# since a loaded machine's slow frames stretch it; the gaze then rests on the bar a little, as a
# viewer's does, before it goes back to the film.
look_at_bar -538 55
must wait_log "The viewer paused the film"
must wait_ticks 2
look_at -0.35 3.0 11.35
must wait_ticks 1
keep_tick paused-1
must wait_ticks 2
keep_tick paused-2
film_checks paused-1
frames_differ paused-1 paused-2 max 1 "paused: the picture stands still"
look_at_bar -538 55
must wait_log "The viewer played the film"
must wait_ticks 2
look_at -0.35 3.0 11.35
must wait_ticks 1
keep_tick resumed-1
must wait_ticks 1
keep_tick resumed-2
frames_differ resumed-1 resumed-2 min 3 "playing again"

# Home: after the dwell a ten-second countdown, then the storage screen in portrait.
look_at_bar -105 -280
must wait_ticks 4
keep_tick countdown
must wait_next_line "scene StorageAccess"
# The window turns once the screen has asked for portrait.
must wait_ticks 2
keep_tick home
check "home: the storage screen in portrait" portrait "$(shot home)" --width 720 --height 1280
check "home: the storage screen's title" region "$(shot home)" 15% 16% 85% 23% --min-edges 0.02
matinee_end

# What the run took: to the storage screen (the splash waits two seconds), from the seat to the film.
e2e_log "measured: storage screen at t=$(log_value 'scene StorageAccess shown' t) s," \
    "seat chosen at t=$(log_value 'seat chosen' t) s," \
    "first video frame $(log_value 'first video frame' after_seat_ms) ms after the seat;" \
    "run: fps=$(stats_value fps) cpu_ms_per_frame=$(stats_value cpu_ms_per_frame)" \
    "max_frame_ms=$(stats_value max_frame_ms) max_rss_mb=$(stats_value max_rss_mb)"

# The sound: English before the switch, French after it.
wav="$run_dir/audiodump.wav"
if [[ -s $wav ]]; then
    cp -- "$wav" "$E2E_OUT/$E2E_CASE-sound.wav"
    e2e_log "the sound mpv played: $("$SHOT_CHECK" tone "$wav" 2>&1)"
    check "English (440 Hz) first" tone "$wav" --from 0.3 --to 1.5 --want 440
    check "French (880 Hz) after the switch" tone "$wav" --from -2 --to -0.3 --want 880
else
    e2e_fail "mpv wrote no sound to $wav"
fi

# The favourite is in the store.
store="$XDG_DATA_HOME/matinee/store.json"
if grep -Fq -- "$film_a" "$store" 2>/dev/null; then
    e2e_log "ok: the store holds the favourite"
else
    e2e_fail "the store $store does not hold $film_a"
fi

# ---- run 2: the same home, the favourite still starred ----
again=$(shot favourite-again)
matinee_run --scene MovieSelection --videos "$film_a" "$film_b" --screenshot-after 2 "$again"
# shellcheck disable=SC2046 # four numbers
check "after a restart tile 0's star is lit" region "$again" $(star_region -0.542 0.275) "${gold[@]}" \
    --min-fraction 0.06
# shellcheck disable=SC2046 # four numbers
check "and tile 1's is not" region "$again" $(star_region -0.072 0.275) "${gold[@]}" --max-fraction 0.01

# ---- run 3: playback alone, for its figures ----
printf '{ "audioOutput": "null" }\n' >"$E2E_WORK/null.json"
playing=$(shot playing)
# Run 1 left the film two thirds seen, and its store would offer to resume it: this run has a store of
# its own, so that the film starts as soon as the viewer sits.
XDG_DATA_HOME="$E2E_WORK/playing-data" matinee_run --config "$E2E_WORK/null.json" --scene ClassicHall --videos "$film_a" --head 2.62 -14.68 \
    --screenshot-after 15 "$playing"
e2e_log "measured while playing: fps=$(stats_value fps) cpu_ms_per_frame=$(stats_value cpu_ms_per_frame)" \
    "app_ms_per_frame=$(stats_value app_ms_per_frame) max_frame_ms=$(stats_value max_frame_ms)" \
    "max_rss_mb=$(stats_value max_rss_mb); first frame $(log_value 'first video frame' after_seat_ms) ms after the seat"
e2e_finish
