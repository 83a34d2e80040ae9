# The screening room has no seat choice: the viewer sits in the middle armchair and the film plays at
# once. Looking at the screen hides the reticle and the control bar; looking down shows both.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

# The eye is at (0, 1.2, -1.35); the screen's middle (0, 1.6, 4.3), 3.6 x 2 m.
film=$(shot film)
# A real video takes about a second to show its first frame; four seconds leave room for a slow machine.
matinee_run --scene ScreeningRoom --videos "$(media clip-a.mp4)" --screenshot-after 4 "$film"
expect_shot film ScreeningRoom
check "eye views apart" stereo "$film" --min-disparity 2 --max-disparity 7
check "no reticle on the screen" reticle "$film" --absent
for eye in left right; do
    read -r sx sy < <(project "$eye" 0 0.4 5.65)
    check "film on the screen ($eye eye)" region "$film" $((sx - 80)) $((sy - 40)) $((sx + 80)) $((sy + 40)) \
        --min-luma 40 --min-variance 200
done
# The lights are down: the walls beside the screen are dark.
check "lights down (left wall)" region "$film" 0 30% 5% 70% --max-luma 25

# 42 degrees down the gaze passes under the bar (1.02 m ahead, 0.47 m down, 0.58 m tall) into the floor.
bar=$(shot bar)
matinee_run --scene ScreeningRoom --videos "$(media clip-a.mp4)" --head 0 -42 --screenshot-after 2 "$bar"
expect_shot bar ScreeningRoom
check "reticle off the screen" reticle "$bar"
for eye in left right; do
    read -r bx by < <(project "$eye" 0 -0.47 1.02 0 0 -42)
    check "control bar with its labels ($eye eye)" region "$bar" $((bx - 100)) $((by - 50)) $((bx + 100)) $((by + 50)) \
        --min-edges 0.03 --min-variance 200
done
e2e_finish
