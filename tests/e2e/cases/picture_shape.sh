# Films keep their shape on the screen: a 4:3 film, a portrait one, one of wide pixels and one turned
# by its rotation metadata show unstretched between black bars, in the classic hall's flat screen and
# the void's curved one. Each run seats the viewer by gaze, then looks straight ahead at the screen.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

# watch NAME SCENE FILM SEAT_X SEAT_Y SEAT_Z HOME_PITCH: the film in that theatre, seated at the seat
# (a point seen from the viewpoint), the head level; the screenshot kept as NAME.
watch() {
    local name=$1 scene=$2 film=$3 x y
    mapfile -t ticks < <(tick_args 40)
    # A store of its own: the same film seen in another theatre would be offered to resume.
    XDG_DATA_HOME="$E2E_WORK/data-$name" matinee_start --scene "$scene" --videos "$(media "$film")" "${ticks[@]}" --quit-after 41
    must wait_line "scene $scene"
    must wait_ticks 1
    window=$(window_id) || must e2e_fail "no window titled Matinee"
    read -r x y < <(project left "$4" "$5" "$6" "$7")
    xdotool mousemove --window "$window" "$x" "$y"
    # The dwell, the seat and the lights going down, with ticks to spare on a loaded machine.
    must wait_ticks 5
    read -r x y < <(project left 0 0 1)
    xdotool mousemove --window "$window" "$x" "$y"
    must wait_ticks 2
    keep_tick "$name"
    matinee_stop
}

# check_film NAME ASPECT CX CY CZ HALF_W HALF_H: in each eye, the bright film round the screen's middle
# (CX, CY, CZ from the seated eye) is ASPECT wide to high, and the rest of the screen's picture area
# (HALF_W by HALF_H metres about it) is black.
check_film() {
    local name=$1 aspect=$2 cx=$3 cy=$4 cz=$5 hw=$6 hh=$7 picture eye x0 y0 x1 y1
    picture=$(shot "$name")
    for eye in left right; do
        read -r x0 y0 < <(project "$eye" "$(calc "$cx - $hw * 1.05")" "$(calc "$cy + $hh * 1.05")" "$cz")
        read -r x1 y1 < <(project "$eye" "$(calc "$cx + $hw * 1.05")" "$(calc "$cy - $hh * 1.05")" "$cz")
        check "$name: the film's shape ($eye eye)" bright "$picture" "$x0" "$y0" "$x1" "$y1" --min-luma 90 \
            --min-aspect "$(calc "$aspect * 0.94")" --max-aspect "$(calc "$aspect * 1.06")"
        # Bars: beside a narrow film, above and below a wide one (none of these films is wider than the
        # screen). A strip of the area at its left and right edge is black.
        for side in -1 1; do
            read -r x0 y0 < <(project "$eye" "$(calc "$cx + $side * $hw * 0.9")" "$(calc "$cy + $hh * 0.5")" "$cz")
            read -r x1 y1 < <(project "$eye" "$(calc "$cx + $side * $hw * 0.97")" "$(calc "$cy - $hh * 0.5")" "$cz")
            ((x0 > x1)) && { local t=$x0; x0=$x1; x1=$t; }
            check "$name: a black bar at side $side ($eye eye)" region "$picture" "$x0" "$y0" "$x1" "$y1" \
                --max-luma 12
        done
    done
}
calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }

# The classic hall: seat A5 (0.35, -4.5, 6.5 from the viewpoint, 20 degrees down); seated, the eye is
# at (0.35, 1.2, 0.15) and the screen's middle (0, 4.2, 11.44) 9.6 by 5.4 m.
for film in 4x3 9x16 sar turned; do
    watch "hall-$film" ClassicHall "shape-$film.mp4" 0.35 -4.5 6.5 -20
done
check_film hall-4x3 1.3333 -0.35 3.0 11.29 4.8 2.7
check_film hall-sar 1.3333 -0.35 3.0 11.29 4.8 2.7
check_film hall-9x16 0.5625 -0.35 3.0 11.29 4.8 2.7
check_film hall-turned 0.5625 -0.35 3.0 11.29 4.8 2.7

# The void: seat 4 (0.35, -2.8, 4 from the viewpoint, 25 degrees down); the curved screen's middle
# (0, 3.2, 11.94) from the seated eye, 11.2 by 6.3 m. The curve bends the film's edges toward the
# viewer, a few hundredths on its shape as seen, within the check's margin.
for film in 4x3 9x16; do
    watch "void-$film" void "shape-$film.mp4" 0.35 -2.8 4 -25
done
check_film void-4x3 1.3333 -0.35 2.0 11.79 5.6 3.15
check_film void-9x16 0.5625 -0.35 2.0 11.79 5.6 3.15
e2e_finish
