#!/usr/bin/env bash
# Runs one end-to-end case script under a virtual X server of its own:  run.sh CASE.sh
# The environment names the program and the checker (see CMakeLists.txt). A server that fails to start
# (two parallel runs can race for a display number) is retried; the case's own result is not.
set -uo pipefail

case_script=${1:?usage: run.sh CASE.sh}
for tool in xvfb-run Xvfb xdotool xauth timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

: "${E2E_CASE:=$(basename -- "$case_script" .sh)}"
: "${E2E_OUT:?E2E_OUT must name the artefact directory}"
work="$E2E_OUT/work/$E2E_CASE"
rm -rf -- "$work"
mkdir -p -- "$work"
export E2E_CASE E2E_WORK="$work"

for attempt in 1 2 3 4 5; do
    started="$work/started"
    rm -f -- "$started"
    # A random first display number keeps parallel runs apart; -a moves on from a taken one. Without
    # -noreset the server resets whenever its last client leaves, and the pointer jumps back to the
    # middle of the screen between two xdotool calls.
    xvfb-run -a -n $((100 + RANDOM % 800)) -f "$work/Xauthority" -e "$work/xvfb.log" \
        -s "-screen 0 1920x1200x24 -noreset" env E2E_STARTED="$started" bash -- "$case_script"
    status=$?
    if [[ -e $started ]]; then
        exit "$status"
    fi
    echo "run.sh: the X server did not start (attempt $attempt, status $status)" >&2
    sleep $((attempt + RANDOM % 3))
done
echo "run.sh: no X server after 5 attempts" >&2
exit 1
