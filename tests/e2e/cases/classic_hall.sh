# The classic hall: from the seat-selection viewpoint (high at the back, looking 20 degrees down) with
# the lights on, then looking at seat A5 for the dwell time: its indicator shows, the viewer is seated,
# the lights go down and the film plays on the screen.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer
home_pitch=-20

home=$(shot home)
matinee_run --scene ClassicHall --videos "$(media clip-a.mp4)" --screenshot-after 1.5 "$home"
expect_shot home ClassicHall
# The middle of the view is the stage 14 m away and seats 8 m away: a few pixels apart.
check "eye views apart" stereo "$home" --min-disparity 0.8 --max-disparity 6
check "reticle in each eye" reticle "$home"
check "the hall is lit" region "$home" 0 0 100% 100% --min-luma 35
for eye in left right; do
    # The screen's middle (0, 4.2, 11.5) from the viewpoint (0, 5.2, -6.5).
    read -r sx sy < <(project "$eye" 0 -1 18 $home_pitch)
    check "no film before a seat ($eye eye)" region "$home" $((sx - 60)) $((sy - 30)) $((sx + 60)) $((sy + 30)) \
        --max-variance 60
    # The front row, 4.5 m below and 6.5 m ahead: red seats.
    read -r fx fy < <(project "$eye" 0 -4.5 6.5 $home_pitch)
    check "seats ($eye eye)" region "$home" $((fx - 90)) $((fy - 20)) $((fx + 90)) $((fy + 20)) \
        --rgb 140,20,25 --tolerance 70 --min-fraction 0.15
done

# Seat A5 (0.35, 0.7, 0) is 2.6 degrees right of and 14.7 degrees below the home view.
looking=$(shot seat-in-sight) seated=$(shot seated)
matinee_run --scene ClassicHall --videos "$(media clip-a.mp4)" --subtitles "$(media clip-a.srt)" \
    --head 2.62 -14.68 --screenshot-after 1 "$looking" --screenshot-after 5 "$seated"
expect_shot seat-in-sight ClassicHall
expect_shot seated ClassicHall
for eye in left right; do
    read -r cx cy < <(project "$eye" 0.35 -4.5 6.5 $home_pitch 2.62 -14.68)
    check "seat indicator ($eye eye)" region "$looking" $((cx - 30)) $((cy - 30)) $((cx + 30)) $((cy + 30)) \
        --rgb 77,230,102 --tolerance 70 --min-fraction 0.02
done
check "lights down once seated" region "$seated" 0 0 100% 100% --max-luma 30
check "the seated view is new" differ "$looking" "$seated" --min-mean 10
# Seated at A5 (eye 0.35, 1.2, 0.15) with the head still turned down: the screen fills the upper part.
for eye in left right; do
    read -r sx sy < <(project "$eye" -0.35 3.0 11.35 0 2.62 -14.68)
    check "film on the screen ($eye eye)" region "$seated" $((sx - 60)) $((sy - 30)) $((sx + 60)) $((sy + 30)) \
        --min-luma 40 --min-variance 200
    # The film (clip-a, or the stand-in picture) has no black: black in it is in front of the film.
    check "nothing dark over the film ($eye eye)" region "$seated" $((sx - 60)) $((sy - 30)) $((sx + 60)) $((sy + 30)) \
        --rgb 0,0,0 --tolerance 16 --max-fraction 0.005
    # The picked subtitle file's one cue, just under the picture's lower edge.
    read -r tx ty < <(project "$eye" -0.35 -0.02 11.2 0 2.62 -14.68)
    check "subtitle line ($eye eye)" region "$seated" $((tx - 40)) $((ty - 6)) $((tx + 40)) $((ty + 6)) \
        --min-edges 0.05
done

# Lens distortion from the settings bends each eye's picture into the lens's shape, black in the
# corners; key L turns it off again.
lens_config="$E2E_WORK/lens.json"
printf '{ "lensDistortion": true }\n' >"$lens_config"
mapfile -t ticks < <(tick_args 30)
matinee_start --config "$lens_config" --scene ClassicHall --videos "$(media clip-a.mp4)" "${ticks[@]}" \
    --quit-after 31
must wait_ticks 2
keep_tick lens
window=$(window_id) || must e2e_fail "no window titled Matinee"
xdotool key --window "$window" l
must wait_ticks 2
keep_tick lens-off
matinee_stop
lens=$(shot lens) plain=$(shot lens-off)
for eye in 0 640; do
    # The bottom corners of the plain view show the floor.
    check "lens: dark corner (eye at x=$eye)" region "$lens" $((eye + 2)) 690 $((eye + 32)) 718 --max-luma 4
    check "lens: lit middle (eye at x=$eye)" region "$lens" $((eye + 200)) 300 $((eye + 440)) 420 --min-luma 30
    check "no lens: floor in the corner (eye at x=$eye)" region "$plain" $((eye + 2)) 690 $((eye + 32)) 718 \
        --min-luma 20
done
e2e_finish
