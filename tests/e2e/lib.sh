# Sourced by every case in cases/: runs the program, waits for its lines, checks its screenshots.
# Expects MATINEE, SHOT_CHECK, E2E_OUT, E2E_MEDIA, E2E_CASE and E2E_WORK (run.sh sets the last two),
# and DISPLAY from xvfb-run. A failed check is counted and the case goes on, so that one run shows
# every measurement; e2e_finish turns the count into the exit status.
set -uo pipefail

[[ -n ${E2E_STARTED:-} ]] && : >"$E2E_STARTED"

e2e_failures=0
e2e_runs=0
matinee_pid=""
matinee_stdout=""
matinee_stderr=""

# Each case starts from nothing: no settings file, no store, no cache of thumbnails, no sound card.
export HOME="$E2E_WORK/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_PICTURES_DIR="$E2E_WORK/pictures"
export SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory
mkdir -p -- "$HOME" "$XDG_PICTURES_DIR"

# Wall-clock limits, only against hangs; what the cases wait for is counted in app time.
: "${E2E_RUN_LIMIT:=150}"
: "${E2E_WAIT_LIMIT:=90}"

e2e_log() { printf '[%s] %s\n' "$E2E_CASE" "$*"; }

e2e_fail() {
    e2e_log "FAIL: $*"
    e2e_failures=$((e2e_failures + 1))
    return 1
}

# The artefact path of this case's screenshot NAME.
shot() { printf '%s/%s-%s.png' "$E2E_OUT" "$E2E_CASE" "$1"; }

# A picked media file by name.
media() { printf '%s/%s' "$E2E_MEDIA" "$1"; }

# Keeps the pointer out of the way (outside any window) unless a case moves it.
park_pointer() { xdotool mousemove 1919 1199 >/dev/null 2>&1 || true; }

# matinee_start ARG...: starts the program in the background with its output in the work directory.
# It runs in the directory MATINEE_DIR names, if any (where files it writes by relative name land).
matinee_start() {
    e2e_runs=$((e2e_runs + 1))
    matinee_stdout="$E2E_WORK/run$e2e_runs.stdout"
    matinee_stderr="$E2E_WORK/run$e2e_runs.stderr"
    printf '%q ' "$MATINEE" "$@" >"$E2E_WORK/run$e2e_runs.command"
    # The ticks' options (see tick_args) are many and alike: the log names only their number.
    local shown ticks
    shown=$(printf '%s\n' "$*" | sed -E "s# ?--screenshot-after [0-9]+ $(ere_quote "$E2E_WORK")/tick-[0-9]+\.png##g")
    ticks=$(printf '%s\n' "$@" | grep -Ec -- "^$(ere_quote "$E2E_WORK")/tick-[0-9]+\.png\$") || true
    ((ticks > 0)) && shown+=" (and $ticks ticks)"
    e2e_log "run $e2e_runs: matinee $shown"
    (cd -- "${MATINEE_DIR:-.}" && exec timeout -k 5 "$E2E_RUN_LIMIT" "$MATINEE" "$@") \
        >"$matinee_stdout" 2>"$matinee_stderr" &
    matinee_pid=$!
}

# matinee_wait: waits for the program to end; its exit status is the function's.
matinee_wait() {
    local status=0
    wait "$matinee_pid" || status=$?
    matinee_pid=""
    if ((status == 124 || status == 137)); then
        e2e_log "run $e2e_runs: killed after ${E2E_RUN_LIMIT}s"
    fi
    if ((status != 0)); then
        e2e_log "run $e2e_runs: exit status $status; last lines of stderr:"
        tail -n 20 -- "$matinee_stderr" | sed 's/^/    /'
    fi
    return "$status"
}

# matinee_run ARG...: runs the program to its end and requires exit status 0.
matinee_run() {
    matinee_start "$@"
    local status=0
    matinee_wait || status=$?
    ((status == 0)) || e2e_fail "run $e2e_runs exited with status $status"
    return "$status"
}

# matinee_end: asks the running program to quit, as closing its window does, and requires that it
# ends with exit status 0 (after saving its store and printing its stats).
matinee_end() {
    [[ -n $matinee_pid ]] || return 0
    kill -TERM "$matinee_pid" 2>/dev/null || true
    local status=0
    matinee_wait || status=$?
    ((status == 0)) || e2e_fail "run $e2e_runs ended with status $status when asked to quit"
    return "$status"
}

matinee_stop() {
    if [[ -n $matinee_pid ]]; then
        kill -TERM "$matinee_pid" 2>/dev/null || true
        wait "$matinee_pid" 2>/dev/null || true
        matinee_pid=""
    fi
}
trap matinee_stop EXIT

# ere_quote TEXT: TEXT as an extended regular expression that matches only itself.
ere_quote() { printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'; }

# wait_match FILE REGEX WHAT [SEEN]: waits until a line of FILE, which the running program writes,
# matches REGEX (extended); with SEEN, until more than SEEN lines do.
wait_match() {
    local file=$1 pattern=$2 what=$3 seen=${4:-0} waited=0 count
    while count=$(grep -Ec -- "$pattern" "$file" 2>/dev/null) || true; ((${count:-0} <= seen)); do
        if [[ -z $matinee_pid ]] || ! kill -0 "$matinee_pid" 2>/dev/null; then
            e2e_fail "the program ended before $what"
            return 1
        fi
        if ((waited >= E2E_WAIT_LIMIT * 10)); then
            e2e_fail "not $what within ${E2E_WAIT_LIMIT}s"
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    e2e_log "saw: $(grep -E -m$((seen + 1)) -- "$pattern" "$file" | tail -n 1)"
}

# wait_line REGEX: waits until a whole stdout line of the running program matches REGEX (extended).
wait_line() { wait_match "$matinee_stdout" "^($1)\$" "printing a line matching '$1'"; }

# wait_next_line REGEX: the same for a line that comes after those already printed (a second visit).
wait_next_line() {
    local seen
    seen=$(grep -Ec -- "^($1)\$" "$matinee_stdout" 2>/dev/null) || true
    wait_match "$matinee_stdout" "^($1)\$" "printing another line matching '$1'" "${seen:-0}"
}

# wait_log REGEX: waits until a line of the running program's log (stderr) holds a match of REGEX.
wait_log() { wait_match "$matinee_stderr" "$1" "logging '$1'"; }

# log_value REGEX KEY: the value of KEY=VALUE on the first log line of the last run that matches REGEX.
log_value() {
    grep -E -m1 -- "$1" "$matinee_stderr" | grep -Eo -- "(^| )$2=[^ ]+" | head -n 1 | sed 's/^ //; s/^[^=]*=//'
}

# stats_value KEY: KEY's value on the stats line the last run printed at its end.
stats_value() {
    grep -E -m1 -- '^stats ' "$matinee_stdout" | grep -Eo -- " $1=[^ ]+" | sed 's/^ [^=]*=//'
}

# expect_line REGEX: the last run's stdout has a whole line matching REGEX.
expect_line() {
    if grep -Eq -- "^($1)\$" "$matinee_stdout"; then
        e2e_log "ok: stdout has '$1'"
    else
        e2e_fail "stdout has no line matching '$1'; it was:"
        sed 's/^/    /' -- "$matinee_stdout"
    fi
}

# expect_stderr REGEX: some line of the last run's stderr matches REGEX.
expect_stderr() {
    if grep -Eq -- "$1" "$matinee_stderr"; then
        e2e_log "ok: stderr has '$1'"
    else
        e2e_fail "stderr has nothing matching '$1'"
    fi
}

# expect_shot NAME SCENE: the last run wrote screenshot NAME of SCENE and said so.
expect_shot() {
    local path line
    path=$(shot "$1")
    line="screenshot $path scene=$2"
    if grep -Fxq -- "$line" "$matinee_stdout"; then
        e2e_log "ok: stdout has '$line'"
    else
        e2e_fail "stdout has no line '$line'; it was:"
        sed 's/^/    /' -- "$matinee_stdout"
    fi
    [[ -s $path ]] || e2e_fail "no screenshot file $path"
}

# check WHAT SHOT-CHECK-ARG...: one image check; prints what was measured.
check() {
    local what=$1
    shift
    local output status=0
    output=$("$SHOT_CHECK" "$@" 2>&1) || status=$?
    if ((status == 0)); then
        e2e_log "ok: $what: $output"
    else
        e2e_fail "$what: $output"
    fi
}

# An app-time clock read from the program's own output: tick_args N prints --screenshot-after options
# for a screenshot into the work directory at every second from 1 to N, and wait_ticks K waits until
# K more of them have been written than when it was called. So a case can wait "two seconds of the
# program's time" however slow the machine is. The last tick's path is in $last_tick.
last_tick=""
tick_args() {
    local i
    for ((i = 1; i <= $1; ++i)); do
        printf -- '--screenshot-after\n%d\n%s/tick-%03d.png\n' "$i" "$E2E_WORK" "$i"
    done
}
ticks_seen() {
    local n
    n=$(grep -Ec -- '^screenshot .*/tick-[0-9]+\.png scene=' "$matinee_stdout" 2>/dev/null)
    printf '%s' "${n:-0}"
}
wait_ticks() {
    local want=$(($(ticks_seen) + $1))
    wait_line "screenshot $(ere_quote "$(printf '%s/tick-%03d.png' "$E2E_WORK" "$want")") scene=.*" || return 1
    last_tick=$(printf '%s/tick-%03d.png' "$E2E_WORK" "$want")
}

# keep_tick NAME: copies the last tick to the artefacts as this case's screenshot NAME.
keep_tick() { cp -- "$last_tick" "$(shot "$1")"; }

# wait_shot TICKS WHAT COMMAND ARG...: waits up to TICKS ticks for one on which the check
# "shot-check COMMAND TICK ARG..." holds, for what comes in its own time (a thumbnail, a film frame).
wait_shot() {
    local limit=$1 what=$2 command=$3
    shift 3
    local i output=""
    for ((i = 0; i < limit; ++i)); do
        wait_ticks 1 || return 1
        if output=$("$SHOT_CHECK" "$command" "$last_tick" "$@" 2>&1); then
            e2e_log "ok: $what (tick $(basename -- "$last_tick")): $output"
            return 0
        fi
    done
    e2e_fail "$what, in none of $limit ticks; the last: $output"
}

# project EYE X Y Z [HOME_PITCH [YAW PITCH]]: where a point lands in the default 1280x720 window, as
# "PX PY" pixels. X right, Y up, Z ahead: metres from the middle of the eyes along the world's axes.
# The view is the rig's home turned up by HOME_PITCH degrees (down is negative), and the head turned
# from there by YAW (right) and PITCH (up) degrees, as --head gives them. EYE is left or right. Each
# eye has half the window and a vertical field of view of 90 degrees; the eyes are 64 mm apart.
# EYE "gaze" is where to put the pointer, in the left eye's half, so that the gaze (which starts
# between the eyes) reaches the point: the head turns to look along the pointer's ray, and a point
# seen 32 mm off that ray, as the left eye sees it, would be missed by a small target's width.
project() {
    awk -v eye="$1" -v x="$2" -v y="$3" -v z="$4" -v home="${5:-0}" -v yaw="${6:-0}" -v pitch="${7:-0}" '
    function up(deg) { # the point seen from a view turned up by deg
        t = -deg * 3.14159265358979 / 180; ny = y * cos(t) + z * sin(t); z = -y * sin(t) + z * cos(t); y = ny
    }
    BEGIN {
        up(home)
        t = -yaw * 3.14159265358979 / 180; nx = x * cos(t) + z * sin(t); z = -x * sin(t) + z * cos(t); x = nx
        up(pitch)
        ex = (eye == "gaze") ? x : (eye == "left") ? x + 0.032 : x - 0.032
        cx = (eye == "right") ? 960 : 320
        printf "%d %d\n", cx + 360 * ex / z + 0.5, 360 - 360 * y / z + 0.5
    }'
}

# window_id: the program's window (no window manager here, so it is found by its title).
window_id() {
    local id="" waited=0
    while [[ -z $id ]]; do
        id=$(xdotool search --onlyvisible --name Matinee 2>/dev/null | head -n 1)
        [[ -n $id ]] && break
        if ((waited >= E2E_WAIT_LIMIT * 10)) || ! kill -0 "$matinee_pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    printf '%s' "$id"
}

# must COMMAND...: runs a step the rest of the case depends on; when it fails the case ends there.
must() {
    local before=$e2e_failures
    "$@" && return 0
    ((e2e_failures > before)) || e2e_fail "$*"
    e2e_log "the case cannot go on"
    e2e_finish
}

e2e_finish() {
    matinee_stop
    if ((e2e_failures > 0)); then
        e2e_log "$e2e_failures check(s) failed; screenshots in $E2E_OUT, logs in $E2E_WORK"
        exit 1
    fi
    e2e_log "all checks passed"
    exit 0
}
