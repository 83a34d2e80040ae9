# A film goes on where it was left, in the real program with a real film: ten seconds of red, then
# thirty of blue. The first run plays into the blue and quits; the second asks "Resume at ..." or "Start over"
# over a dark screen, and the gaze on "Resume" brings the film back in its blue part, never showing its
# red start; the third starts over, in the red.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

film=$(media resume-40s.mp4)
store="$XDG_DATA_HOME/matinee/store.json"

# The screening room seats the viewer at once. The eye is at (0, 1.2, -1.35); the screen, 3.6 x 2 m
# about (0, 1.6, 4.3), 5.65 m ahead. The panel stands 1.2 m ahead, a little up, the answers 0.25 m to
# either side; the film is looked for on the screen above the answer the head has turned to, clear of
# the panel.
turn() { awk -v x="$1" -v y="$2" -v z="$3" 'BEGIN { d = 180 / 3.14159265358979
    printf "%.2f %.2f\n", atan2(x, z) * d, atan2(y, sqrt(x * x + z * z)) * d }'; }
screen_area() { # SIDE: -1 towards "Resume", 1 towards "Start over"
    local yaw pitch sx sy
    read -r yaw pitch < <(turn "$(awk -v s="$1" 'BEGIN { print s * 0.251 }')" 0.06 1.2)
    read -r sx sy < <(project left "$(awk -v s="$1" 'BEGIN { print s * 1.18 }')" 0.9 5.65 0 "$yaw" "$pitch")
    printf '%s\n' $((sx - 40)) $((sy - 10)) $((sx + 40)) $((sy + 10))
}
mapfile -t ahead < <(project left 0 0.8 5.65 | awk '{ print $1 - 80; print $2 - 10; print $1 + 80; print $2 + 10 }')
mapfile -t behind_resume < <(screen_area -1)
mapfile -t behind_start_over < <(screen_area 1)
red=(--rgb 208,32,32 --tolerance 60 --min-fraction 0.8)
blue=(--rgb 32,32,208 --tolerance 60 --min-fraction 0.8)

# Quits well into the blue even when the film's first frame comes seconds late (a loaded machine).
matinee_run --scene ScreeningRoom --videos "$film" --quit-after 24
remembered=$(grep -Eo '"resumePositions": *"1\\n[0-9]+ ' "$store" | grep -Eo '[0-9]+ $' | tr -d ' ')
if [[ -n $remembered ]] && ((remembered >= 10000 && remembered < 39200)); then
    e2e_log "ok: remembered at ${remembered} ms"
else
    e2e_fail "the store does not remember the film in its blue part: $(cat -- "$store" 2>/dev/null)"
fi

mapfile -t ticks < <(tick_args 20)
matinee_start --scene ScreeningRoom --videos "$film" "${ticks[@]}" --quit-after 21
must wait_ticks 3
window=$(window_id) || must e2e_fail "no window titled Matinee"
keep_tick offer
check "the film waits: the screen is dark" region "$(shot offer)" "${ahead[@]}" --max-luma 30
for eye in left right; do
    read -r rx ry < <(project "$eye" -0.251 0.06 1.2)
    check "the resume answer ($eye eye)" region "$(shot offer)" $((rx - 60)) $((ry - 8)) $((rx + 60)) $((ry + 8)) \
        --min-luma 120 --min-variance 100
done

read -r gx gy < <(project gaze -0.251 0.06 1.2)
xdotool mousemove --window "$window" "$gx" "$gy"
resumed=""
for ((i = 0; i < 8; ++i)); do
    must wait_ticks 1
    if "$SHOT_CHECK" region "$last_tick" "${behind_resume[@]}" "${red[@]}" >/dev/null 2>&1; then
        keep_tick resumed
        e2e_fail "the film showed its red start after the resume (tick $(basename -- "$last_tick"))"
        break
    fi
    if "$SHOT_CHECK" region "$last_tick" "${behind_resume[@]}" "${blue[@]}" >/dev/null 2>&1; then
        resumed=yes
        keep_tick resumed
        break
    fi
done
[[ -n $resumed ]] && check "resumed in the blue part" region "$(shot resumed)" "${behind_resume[@]}" "${blue[@]}"
[[ -n $resumed ]] || e2e_fail "the film did not come back in its blue part"
read -r yaw pitch < <(turn -0.251 0.06 1.2)
read -r rx ry < <(project left -0.251 0.06 1.2 0 "$yaw" "$pitch")
check "the panel has gone" region "$(shot resumed)" $((rx - 60)) $((ry - 8)) $((rx + 60)) $((ry + 8)) --max-luma 90
matinee_end

matinee_start --scene ScreeningRoom --videos "$film" "${ticks[@]}" --quit-after 21
must wait_ticks 3
window=$(window_id) || must e2e_fail "no window titled Matinee"
read -r gx gy < <(project gaze 0.251 0.06 1.2)
xdotool mousemove --window "$window" "$gx" "$gy"
must wait_shot 8 "started over in the red part" region "${behind_start_over[@]}" "${red[@]}"
keep_tick started-over
matinee_end
e2e_finish
