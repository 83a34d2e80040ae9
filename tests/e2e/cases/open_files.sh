# Files on the command line, as a file manager hands them over: one film goes straight to the theatre
# selection with it chosen, two to the video selection, and a subtitle file is known by its content
# whatever its name, so that its cue shows under the screen once seated.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

# A subtitle file named like a film.
disguised="$E2E_WORK/cues named like a film.mp4"
cp -- "$(media clip-a.srt)" "$disguised"

one=$(shot one-film)
matinee_run "$(media clip-a.mp4)" "$disguised" --screenshot-after 1 "$one"
expect_shot one-film TheatreSelection
first=$(grep -E '^scene ' "$matinee_stdout" | head -n 1)
if [[ $first == "scene TheatreSelection" ]]; then
    e2e_log "ok: no splash, no video selection"
else
    e2e_fail "the first scene was '$first'"
fi
check "landscape window" landscape "$one" --width 1280 --height 720
check "reticle in each eye" reticle "$one"

two=$(shot two-films)
matinee_run "$(media clip-a.mp4)" "$(media clip-b.mkv)" --screenshot-after 2 "$two"
expect_shot two-films MovieSelection
first=$(grep -E '^scene ' "$matinee_stdout" | head -n 1)
if [[ $first == "scene MovieSelection" ]]; then
    e2e_log "ok: the video selection first"
else
    e2e_fail "the first scene was '$first'"
fi

# Seated at A5 of the classic hall as classic_hall.sh sits: the disguised file's one cue is there.
seated=$(shot seated)
matinee_run "$(media clip-a.mp4)" "$disguised" --scene ClassicHall --head 2.62 -14.68 \
    --screenshot-after 5 "$seated"
expect_shot seated ClassicHall
for eye in left right; do
    read -r tx ty < <(project "$eye" -0.35 -0.1 11.25 0 2.62 -14.68)
    check "subtitle line ($eye eye)" region "$seated" $((tx - 40)) $((ty - 6)) $((tx + 40)) $((ty + 6)) \
        --min-edges 0.05
done
e2e_finish
