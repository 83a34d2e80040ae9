# The command line itself: help, version, bad options and bad settings files.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"

matinee_run --help
expect_line "usage: .*|Usage: .*"
matinee_run --version
expect_line "matinee 0\.1\.0"

# expect_status STATUS ARG...: a run that must end with STATUS.
expect_status() {
    local want=$1 status=0
    shift
    matinee_start "$@"
    matinee_wait 2>/dev/null || status=$?
    if ((status == want)); then
        e2e_log "ok: exit status $status for: $*"
    else
        e2e_fail "exit status $status, want $want, for: $*"
    fi
}

expect_status 2 --no-such-option
expect_stderr "[Uu]sage"
expect_status 2 --windowed 1280
expect_status 2 --screenshot-after soon "$E2E_WORK/x.png"
expect_status 2 --config "$E2E_WORK/missing.json" --quit-after 0.5
expect_stderr "missing\.json"

printf '{ "dwellTime": "long" }\n' >"$E2E_WORK/wrong-type.json"
expect_status 2 --config "$E2E_WORK/wrong-type.json" --quit-after 0.5
expect_stderr "dwellTime"

printf '{ "dwellTime": 2.0, "noSuchKey": 1 }\n' >"$E2E_WORK/unknown-key.json"
park_pointer
expect_status 0 --config "$E2E_WORK/unknown-key.json" --scene MovieSelection --quit-after 0.5
expect_stderr "noSuchKey"

# A screenshot the disk has no room for fails the run and is never reported as written.
expect_status 1 --scene MovieSelection --screenshot-after 0.5 /dev/full
expect_stderr "cannot write the screenshot /dev/full"
if grep -q '^screenshot /dev/full' -- "$matinee_stdout"; then
    e2e_fail "the screenshot to /dev/full was reported as written"
else
    e2e_log "ok: the screenshot to /dev/full was not reported as written"
fi
e2e_finish
