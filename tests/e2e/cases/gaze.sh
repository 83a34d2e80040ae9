# Gaze with the real mouse: with the cursor free the head looks along the ray through the pointer, so
# moving the pointer onto a tile and resting there for the dwell time clicks it. From the video
# selection to the theatre selection to the classic hall, then onto seat A5 and back to the screen.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

mapfile -t ticks < <(tick_args 60)
matinee_start --scene MovieSelection --videos "$(media clip-a.mp4)" "$(media clip-b.mkv)" "${ticks[@]}" \
    --quit-after 61
must wait_line "scene MovieSelection"
must wait_ticks 1
window=$(window_id) || must e2e_fail "no window titled Matinee"
keep_tick videos

# Onto tile 0 (left, top row; 2 m ahead) as the left eye sees it.
read -r x y < <(project left -0.705 0.2 2)
xdotool mousemove --window "$window" "$x" "$y"
must wait_line "scene TheatreSelection"
# Off the tiles, above the heading, while the screen changes; then onto the classic hall's tile.
read -r x y < <(project left 0 0.6 2)
xdotool mousemove --window "$window" "$x" "$y"
must wait_ticks 1
keep_tick theatres
read -r x y < <(project left -0.56 0 2)
xdotool mousemove --window "$window" "$x" "$y"
must wait_line "scene ClassicHall"

# Seat A5 as the left eye sees it from the home view (20 degrees down, 4.5 m above, 6.5 m behind it).
read -r x y < <(project left 0.35 -4.5 6.5 -20)
xdotool mousemove --window "$window" "$x" "$y"
# The head turned onto the seat: it is in the middle of each eye now. On a loaded machine the pointer's
# move may reach the program after the next tick, so the indicator gets a few ticks to show.
must wait_shot 3 "seat indicator in sight" region 290 330 350 390 \
    --rgb 77,230,102 --tolerance 70 --min-fraction 0.02
keep_tick seat-in-sight
# Dwell, and a little more; then the pointer to the eye's middle: the seated home view, the screen ahead.
must wait_ticks 3
read -r x y < <(project left 0 0 1)
xdotool mousemove --window "$window" "$x" "$y"
must wait_ticks 2
keep_tick seated
seated=$(shot seated)
check "lights down once seated" region "$seated" 0 0 100% 100% --max-luma 30
for eye in left right; do
    read -r sx sy < <(project "$eye" -0.35 3.0 11.35)
    check "film on the screen ($eye eye)" region "$seated" $((sx - 60)) $((sy - 30)) $((sx + 60)) $((sy + 30)) \
        --min-luma 40 --min-variance 200
done

# F2 writes a screenshot into the pictures folder.
xdotool key --window "$window" F2
waited=0
until compgen -G "$XDG_PICTURES_DIR/matinee-*.png" >/dev/null || ((waited >= E2E_WAIT_LIMIT * 10)); do
    sleep 0.1
    waited=$((waited + 1))
done
if picture=$(compgen -G "$XDG_PICTURES_DIR/matinee-*.png" | head -n 1); then
    cp -- "$picture" "$(shot f2)"
    check "F2 screenshot of the theatre" landscape "$picture" --width 1280 --height 720
else
    e2e_fail "F2 wrote no matinee-*.png into $XDG_PICTURES_DIR"
fi

# Onto "Home" on the bar (at (-105, -280) of its 0.85 mm units: 0.09 m left, 0.69 m down, 0.92 m
# ahead): after the dwell a ten-second countdown, then the storage screen, and the window turns to
# portrait.
read -r x y < <(project left -0.089 -0.686 0.920)
xdotool mousemove --window "$window" "$x" "$y"
must wait_line "scene StorageAccess"
must wait_ticks 2
keep_tick home
check "portrait again on the storage screen" portrait "$(shot home)" --width 720 --height 1280
check "the storage screen's title" region "$(shot home)" 15% 16% 85% 23% --min-edges 0.02
matinee_stop
e2e_finish
