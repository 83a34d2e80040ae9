# Starting without --scene: the splash, then the storage screen once the splash wait is over; the
# window size follows --windowed, and the splash wait follows the settings file.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

splash=$(shot splash) storage=$(shot storage)
matinee_run --windowed 800x450 --screenshot-after 0.5 "$splash" --screenshot-after 3.5 "$storage"
expect_shot splash Splash
expect_shot storage StorageAccess
if [[ $(grep -E '^scene ' "$matinee_stdout" | head -n 2 | tr '\n' ' ') == "scene Splash scene StorageAccess " ]]; then
    e2e_log "ok: the splash came first, then the storage screen"
else
    e2e_fail "scene lines were: $(grep -E '^scene ' "$matinee_stdout" | tr '\n' ' ')"
fi
# The flat screens are portrait: the transpose of the landscape size.
check "portrait splash" portrait "$splash" --width 450 --height 800
check "portrait storage screen" portrait "$storage" --width 450 --height 800
check "storage title at this size" region "$storage" 15% 16% 85% 23% --min-edges 0.02

# A half-second splash has given way well before 1.5 s.
config="$E2E_WORK/short-splash.json"
printf '{ "splashWait": 0.5 }\n' >"$config"
early=$(shot short-splash)
matinee_run --config "$config" --screenshot-after 1.5 "$early"
expect_shot short-splash StorageAccess
e2e_finish
