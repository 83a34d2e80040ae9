# The theatre selection screen: three captioned tiles on a canvas 2 m ahead, in stereo, with the
# reticle in each eye; the gaze resting on the middle tile for the dwell time opens its theatre.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

# The first picture comes before the dwell ends (1.5 s), the second well after it.
tiles=$(shot tiles) dwelt=$(shot dwelt)
matinee_run --scene TheatreSelection --videos "$(media clip-a.mp4)" \
    --screenshot-after 1 "$tiles" --screenshot-after 5 "$dwelt"
expect_line "scene TheatreSelection"
expect_shot tiles TheatreSelection
expect_line "scene ScreeningRoom"
expect_shot dwelt ScreeningRoom

check "eye views 64 mm apart" stereo "$tiles" --min-disparity 10 --max-disparity 13
check "reticle in each eye" reticle "$tiles"
for eye in left right; do
    read -r hx hy < <(project "$eye" 0 0.36 2)
    check "heading text ($eye eye)" region "$tiles" $((hx - 40)) $((hy - 7)) $((hx + 40)) $((hy + 7)) \
        --min-edges 0.03
    # Tiles 480 x 300 mm, 560 mm apart: about 86 x 54 pixels each, the theatre's picture (432 x 183 mm,
    # its middle 22 mm above the tile's) over its caption (its middle 106 mm below).
    for x in -0.56 0 0.56; do
        read -r px py < <(project "$eye" "$x" 0.022 2)
        check "picture at x=$x m ($eye eye)" region "$tiles" $((px - 34)) $((py - 12)) $((px + 34)) $((py + 12)) \
            --min-variance 100
        read -r cx cy < <(project "$eye" "$x" -0.106 2)
        check "caption at x=$x m ($eye eye)" region "$tiles" $((cx - 30)) $((cy - 4)) $((cx + 30)) $((cy + 4)) \
            --min-edges 0.03
        check "tile colour round the caption at x=$x m ($eye eye)" region "$tiles" $((cx - 40)) $((cy - 5)) \
            $((cx + 40)) $((cy + 5)) --rgb 46,51,66 --tolerance 24 --min-fraction 0.4
    done
done

# With a five-second dwell from the settings, three seconds on the tile are not enough.
config="$E2E_WORK/slow-dwell.json"
printf '{ "dwellTime": 5 }\n' >"$config"
matinee_run --config "$config" --scene TheatreSelection --videos "$(media clip-a.mp4)" \
    --screenshot-after 3 "$(shot slow-dwell)"
expect_shot slow-dwell TheatreSelection
if grep -q '^scene ScreeningRoom$' "$matinee_stdout"; then
    e2e_fail "the theatre opened before the configured dwell time"
fi
e2e_finish
