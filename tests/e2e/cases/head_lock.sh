# The view lock in the screening room: the gaze rests on the bar's "Lock view" switch, a countdown
# shows, then head tracking stops and the pointer no longer turns the view; a shake (key S) brings
# tracking back.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

mapfile -t ticks < <(tick_args 60)
matinee_start --scene ScreeningRoom --videos "$(media clip-a.mp4)" "${ticks[@]}" --quit-after 61
must wait_ticks 1
window=$(window_id) || must e2e_fail "no window titled Matinee"

# The switch sits at (115, -70) of the bar's 0.85 mm units; the bar is 1.02 m ahead and 0.47 m down,
# tilted to face the eye: 0.1 m right, 0.52 m down and 1.0 m ahead of the eyes.
read -r x y < <(project left 0.098 -0.524 0.995)
xdotool mousemove --window "$window" "$x" "$y"
must wait_ticks 1
keep_tick bar
# The dwell clicks the switch; the countdown's first message comes a second later.
must wait_ticks 4
keep_tick countdown
# The message panel, 1.55 m ahead and 0.42 m up (above the subtitles), is at the top of the view of
# the head that looks at the switch (5.6 degrees right, 27.5 down): its lower line is in view.
for eye in left right; do
    read -r mx my < <(project "$eye" 0 0.42 1.55 0 5.6 -27.5)
    check "countdown message ($eye eye)" region "$(shot countdown)" $((mx - 100)) $((my)) $((mx + 100)) $((my + 40)) \
        --min-edges 0.02
done

# Five seconds on, tracking is off: the pointer moves back to the middle and the view stays.
must wait_ticks 6
keep_tick locked
xdotool mousemove --window "$window" 320 360
must wait_ticks 2
keep_tick still-locked
check "the pointer does not turn a locked view" differ "$(shot locked)" "$(shot still-locked)" \
    --rect 0,50%,100%,100% --max-mean 3

xdotool key --window "$window" s
must wait_ticks 2
keep_tick unlocked
check "a shake unlocks: the view follows the pointer again" differ "$(shot still-locked)" "$(shot unlocked)" \
    --rect 0,50%,100%,100% --min-mean 5
check "unlocked: the gaze on the screen hides the reticle" reticle "$(shot unlocked)" --absent
matinee_stop
e2e_finish
