# Films in their own layout, in the screening room, where the film plays at once. A side-by-side and
# an over-under pair, known by their Matroska metadata alone: the left eye sees the left (upper)
# picture, red, and the right eye the other, blue, each on the screen. A 360 degree film known by its
# name surrounds the viewer: green ahead, magenta behind. A 180 degree one is yellow ahead and black
# behind, where nothing is drawn.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

# The eye is at (0, 1.2, -1.35); the screen's middle (0, 1.6, 4.3).
for film in beside stacked; do
    picture=$(shot "$film")
    matinee_run --scene ScreeningRoom --videos "$(media "pair-$film.mkv")" --screenshot-after 4 "$picture"
    expect_shot "$film" ScreeningRoom
    for eye in left right; do
        read -r sx sy < <(project "$eye" 0 0.4 5.65)
        if [[ $eye == left ]]; then colour=255,0,0; else colour=0,0,255; fi
        check "$film: the $eye eye's own picture" region "$picture" $((sx - 60)) $((sy - 25)) $((sx + 60)) $((sy + 30)) \
            --rgb "$colour" --tolerance 60 --min-fraction 0.9
    done
done

# look NAME FILM YAW COLOUR: the whole of each eye's view, but for the reticle in its middle, is COLOUR.
look() {
    local name=$1 film=$2 yaw=$3 colour=$4 picture
    picture=$(shot "$name")
    matinee_run --scene ScreeningRoom --videos "$(media "$film")" --head "$yaw" 0 --screenshot-after 4 "$picture"
    expect_shot "$name" ScreeningRoom
    check "$name: the left eye" region "$picture" 3% 5% 47% 45% --rgb "$colour" --tolerance 40 --min-fraction 0.98
    check "$name: the right eye" region "$picture" 53% 5% 97% 45% --rgb "$colour" --tolerance 40 --min-fraction 0.98
}
look 360-front pano_360.mp4 0 0,128,0
look 360-back pano_360.mp4 180 255,0,255
look 180-front pano_180.mp4 0 255,255,0
look 180-back pano_180.mp4 180 0,0,0
e2e_finish
