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

# Hostile option values and settings files end the program with a message, never a hang or a crash.
expect_status 2 --head 1e300 0 --quit-after 0.5
expect_stderr "--head: yaw 1e300 is beyond"
expect_status 2 --config /dev/zero --quit-after 0.5
expect_stderr "/dev/zero: cannot read the settings file: it is not a regular file"
mkfifo "$E2E_WORK/settings-pipe.json"
expect_status 2 --config "$E2E_WORK/settings-pipe.json" --quit-after 0.5
expect_stderr "settings-pipe\.json: cannot read the settings file: it is a pipe"
python3 -c 'import sys; n = 100000; sys.stdout.write("{\"dwellTime\": " + "[" * n + "]" * n + "}")' \
    >"$E2E_WORK/deep.json"
expect_status 2 --config "$E2E_WORK/deep.json" --quit-after 0.5
expect_stderr "\"dwellTime\" must be a number of seconds above 0, not an array nested deeper than 32 levels"

# A pipe where the store should be is set aside and the app starts with an empty store.
mkdir -p -- "$XDG_DATA_HOME/matinee"
mkfifo "$XDG_DATA_HOME/matinee/store.json"
park_pointer
expect_status 0 --scene MovieSelection --sim-media --quit-after 0.5
expect_stderr "store: cannot read .*store\.json\" \(it is a pipe, not a file\); moved it to"
rm -f -- "$XDG_DATA_HOME"/matinee/store.json*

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
