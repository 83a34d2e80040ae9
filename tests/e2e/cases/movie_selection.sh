# The video selection screen in stereo: a canvas 2 m ahead with a heading and one tile per picked
# video, the reticle in each eye, and eye views as far apart as the eye separation makes them.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

two=$(shot two-videos)
matinee_run --scene MovieSelection --videos "$(media clip-a.mp4)" "$(media clip-b.mkv)" \
    --screenshot-after 3 "$two"
expect_line "scene MovieSelection"
expect_shot two-videos MovieSelection
expect_line "stats frames=[0-9]+ seconds=[0-9.]+ fps=[0-9.]+ cpu_ms_per_frame=[0-9.]+ max_frame_ms=[0-9.]+.*"

check "landscape window" landscape "$two" --width 1280 --height 720
# 64 mm between the eyes and the canvas 2 m away: 360 * 0.064 / 2 = 11.5 pixels.
check "eye views 64 mm apart" stereo "$two" --min-disparity 10 --max-disparity 13
check "reticle in each eye" reticle "$two"
for eye in left right; do
    read -r hx hy < <(project "$eye" 0 0.48 2)
    check "heading text ($eye eye)" region "$two" $((hx - 36)) $((hy - 7)) $((hx + 36)) $((hy + 7)) \
        --min-edges 0.03
    # Tile 0 (left, top row) and tile 1 show their thumbnails; tile 2 has no video and is gone.
    read -r ax ay < <(project "$eye" -0.705 0.2 2)
    check "tile 0 picture ($eye eye)" region "$two" $((ax - 28)) $((ay - 14)) $((ax + 28)) $((ay + 14)) \
        --min-variance 200
    read -r bx by < <(project "$eye" -0.235 0.2 2)
    check "tile 1 picture ($eye eye)" region "$two" $((bx - 28)) $((by - 14)) $((bx + 28)) $((by + 14)) \
        --min-variance 200
    read -r cx cy < <(project "$eye" 0.235 0.2 2)
    check "no tile 2 ($eye eye)" region "$two" $((cx - 28)) $((cy - 14)) $((cx + 28)) $((cy + 14)) \
        --max-luma 40 --max-variance 30
done

# Half the eye separation, half the disparity.
config="$E2E_WORK/narrow-eyes.json"
printf '{ "eyeSeparation": 0.032 }\n' >"$config"
narrow=$(shot narrow-eyes)
matinee_run --config "$config" --scene MovieSelection --videos "$(media clip-a.mp4)" \
    --screenshot-after 2 "$narrow"
check "eye views 32 mm apart" stereo "$narrow" --min-disparity 4.8 --max-disparity 6.8
e2e_finish
