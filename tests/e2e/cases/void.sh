# The void: a dark space, one floating row of seats and a far curved screen. From the viewpoint
# (0, 3.5, -4), 25 degrees down; then seat 4 (0.35, 0.7, 0) for the dwell time, which seats the
# viewer and starts the film.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer
home_pitch=-25

home=$(shot home)
matinee_run --scene void --videos "$(media clip-a.mp4)" --screenshot-after 1.5 "$home"
expect_shot home void
check "reticle in each eye" reticle "$home"
# The seats, 5 m away, are the near things in the middle of the view.
check "eye views apart" stereo "$home" --min-disparity 1.5 --max-disparity 8
for eye in left right; do
    read -r fx fy < <(project "$eye" 0 -2.8 4 $home_pitch)
    # The screen's middle (0, 3.2, 12) from the viewpoint: a blank screen before a seat.
    read -r sx sy < <(project "$eye" 0 -0.3 16 $home_pitch)
    check "no film before a seat ($eye eye)" region "$home" $((sx - 60)) $((sy - 30)) $((sx + 60)) $((sy + 30)) \
        --max-variance 60
    check "the row of seats ($eye eye)" region "$home" $((fx - 110)) $((fy - 25)) $((fx + 110)) $((fy + 25)) \
        --min-variance 20 --min-edges 0.005
done

looking=$(shot seat-in-sight) seated=$(shot seated)
matinee_run --scene void --videos "$(media clip-a.mp4)" --head 4.16 -9.97 \
    --screenshot-after 1 "$looking" --screenshot-after 5 "$seated"
expect_shot seat-in-sight void
expect_shot seated void
for eye in left right; do
    read -r cx cy < <(project "$eye" 0.35 -2.8 4 $home_pitch 4.16 -9.97)
    check "seat indicator ($eye eye)" region "$looking" $((cx - 30)) $((cy - 30)) $((cx + 30)) $((cy + 30)) \
        --rgb 102,153,255 --tolerance 70 --min-fraction 0.02
done
check "stereo once seated" stereo "$seated" --min-disparity 0.5 --max-disparity 8
# Seated (eye 0.35, 1.2, 0.15), head still turned down: the screen (0, 3.2, 12) is in the upper half.
for eye in left right; do
    read -r sx sy < <(project "$eye" -0.35 2.0 11.85 0 4.16 -9.97)
    check "film on the screen ($eye eye)" region "$seated" $((sx - 80)) $((sy - 40)) $((sx + 80)) $((sy + 40)) \
        --min-luma 40 --min-variance 200
    # The film (clip-a, or the stand-in picture) has no black: black in it is in front of the film.
    check "nothing dark over the film ($eye eye)" region "$seated" $((sx - 80)) $((sy - 40)) $((sx + 80)) $((sy + 40)) \
        --rgb 0,0,0 --tolerance 16 --max-fraction 0.005
done
e2e_finish
