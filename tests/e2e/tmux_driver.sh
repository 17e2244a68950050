# tmux_driver.sh: runs a program in a private tmux server and drives it like
# a user does, for end-to-end tests. Needs bash and tmux; needs no terminal of
# its own (works under CI=true with no standard input), since the server is
# started detached on a socket of its own and killed at the end.
#
# Use, from a bash test script:
#
#   source "$FEHREST_SOURCE_DIR/tests/e2e/tmux_driver.sh"
#   tmux_start 80 25 xterm-256color "$workdir" "$FEHREST_BIN_DIR/fehrest"
#                                # window columns, rows, TERM inside, working
#                                # directory, then the command and its arguments
#   tmux_wait_for 'some text' 5  # waits up to 5 s for the text on the screen,
#                                # then for the program to come to rest; fails
#                                # the test (exit 1) with the screen shown
#   tmux_has 'text' [ROW]        # whether the screen (or row ROW) holds the
#                                # text; -P: a Perl regular expression
#   tmux_wait_until 10 'what' cmd args   # waits up to 10 s for the command to
#                                # succeed, fails with "what" otherwise
#   tmux_settle                  # waits until the program waits for a key and
#                                # the screen has stopped changing
#   tmux_keys F3 S-F6 M-x Escape Up Enter   # keys by tmux's names
#   tmux_text 'salam'            # literal text, one key per character
#   tmux_bytes 1b 5b 5b 43       # raw bytes in hex, as a terminal would send
#   tmux_screen                  # prints the screen as text
#   tmux_screen -e               # ... with SGR colour sequences (capture-pane -e)
#   tmux_row 3                   # prints row 3 (1-based) as text
#   tmux_skip_title Space        # waits for the title screen, ends each of its
#                                # pages still shown with the key (only while
#                                # the page waits, so the key never reaches
#                                # the main window) and waits for it
#   tmux_keys_and_wait PageDown  # sends keys and waits (up to 10 s) until the
#                                # program has read them and the screen
#                                # changes, then until it settles
#                                # (tmux_keys_and_wait -l -- 'text' for text)
#   tmux_keys_and_settle F3      # the same for keys that may leave the screen
#                                # as it was
#   tmux_wait_exit 5             # waits for the command to end and for tmux
#                                # to take in all it wrote; sets
#                                # TMUX_EXIT_STATUS, fails on a timeout
#   tmux_style_at 3 10           # prints the colours of the cell at row 3,
#                                # column 10 (1-based) as "fg=N bg=N bold=B":
#                                # ANSI numbers, 8..15 the bright ones, "d"
#                                # the terminal's default colour
#   tmux_flag alternate_on       # a tmux format variable of the pane
#   tmux_terminal_restored       # fails unless the terminal is in normal mode
#                                # again: main screen, cursor shown, no keypad
#                                # or insert mode, and the same stty settings
#                                # as before the command ran
#   work=$(tmux_work_dir "$builder" "$source_tsv")
#                                # a working directory for fehrest: the three
#                                # data files built by fehrest-build from the
#                                # source, and an empty TEMP/
#   fail "message"               # ends the test with the screen shown
#
# Every check captures the screen into a variable and matches that: a pipe
# into grep -q would end the capture early under pipefail (SIGPIPE) and report
# text that is there as missing.
#
# The server is stopped when the script exits (an EXIT trap); tmux_stop stops
# it sooner. The command's standard error goes to "$TMUX_STATE/stderr", and
# every byte it writes to the terminal to "$TMUX_STATE/output" (for modes that
# leave no trace on the screen).
#
# The program's cache (the level totals) is kept in "$TMUX_STATE/cache": tests
# running side by side neither share the user's cache nor write into it.

TMUX_SOCKET="fehrest-e2e-$$-$RANDOM"
TMUX_STATE=$(mktemp -d "${TMPDIR:-/tmp}/fehrest-e2e.XXXXXX")
TMUX_EXIT_STATUS=""
export LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_CACHE_HOME=$TMUX_STATE/cache

_tmux() { tmux -u -L "$TMUX_SOCKET" "$@"; }

# The server ends in its own time after kill-server; a new session asked of
# it meanwhile fails ("server exited unexpectedly"), so its end is waited for.
tmux_stop() {
    local server deadline=$((SECONDS + 20))
    server=$(_tmux display-message -p '#{pid}' 2>/dev/null) || server=""
    _tmux kill-server >/dev/null 2>&1 || true
    [[ -n $server ]] || return 0
    while _tmux_running "$server"; do
        ((SECONDS <= deadline)) || { echo "FAIL: the tmux server did not end" >&2; return 1; }
        sleep 0.02
    done
}

# Whether a process still runs: a zombie has ended, whoever reaps it.
_tmux_running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

_tmux_cleanup() {
    tmux_stop || true
    rm -rf "$TMUX_STATE"
}
trap _tmux_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ----" >&2
    tmux_screen >&2 || true
    echo "---- stderr of the command ----" >&2
    cat "$TMUX_STATE/stderr" >&2 2>/dev/null || true
    exit 1
}

tmux_start() {
    local cols=$1 rows=$2 term=$3 dir=$4
    shift 4
    rm -f "$TMUX_STATE"/status "$TMUX_STATE"/stty.* "$TMUX_STATE"/stderr "$TMUX_STATE"/go \
        "$TMUX_STATE"/output
    TMUX_EXIT_STATUS=""
    printf '%s\n' "set -g default-terminal '$term'" "set -g status off" \
        "set -g escape-time 0" "set -g history-limit 0" > "$TMUX_STATE/tmux.conf"
    # The wrapper records the terminal modes before and after the command and
    # its exit status, then keeps the pane open so its state can be read.
    cat > "$TMUX_STATE/run.sh" <<'WRAP'
state=$1; shift
while [[ ! -f "$state/go" ]]; do sleep 0.01; done
stty -g > "$state/stty.before" 2>/dev/null
"$@" 2> "$state/stderr"
echo $? > "$state/status.tmp"
stty -g > "$state/stty.after" 2>/dev/null
mv "$state/status.tmp" "$state/status"
printf 'command ended\n'
exec sleep 3600
WRAP
    _tmux -f "$TMUX_STATE/tmux.conf" new-session -d -x "$cols" -y "$rows" -s e2e -c "$dir" \
        bash "$TMUX_STATE/run.sh" "$TMUX_STATE" "$@" < /dev/null ||
        { echo "FAIL: cannot start tmux" >&2; exit 1; }
    # The command starts once its output is being recorded.
    _tmux pipe-pane -t e2e -o "cat > '$TMUX_STATE/output'"
    touch "$TMUX_STATE/go"
}

tmux_work_dir() {
    local work="$TMUX_STATE/work"
    mkdir -p "$work/TEMP"
    "$1" "$2" "$work" >/dev/null || { echo "FAIL: fehrest-build $2" >&2; exit 1; }
    echo "$work"
}

tmux_screen() { _tmux capture-pane -p "$@" -t e2e; }

tmux_row() {
    local screen
    screen=$(tmux_screen)
    sed -n "${1}p" <<< "$screen"
}

tmux_has() {
    local pattern=0 text screen
    if [[ $1 == -P ]]; then pattern=1; shift; fi
    text=$1
    if (($# > 1)); then screen=$(tmux_row "$2"); else screen=$(tmux_screen); fi
    if ((pattern)); then
        grep -qP -- "$text" <<< "$screen"
    else
        [[ $screen == *"$text"* ]]
    fi
}

# capture-pane -e gives each SGR change once, carried across lines, so the
# style of a cell is replayed from the top of the screen.
tmux_style_at() {
    local row=$1 col=$2 line y=0 fg=d bg=d bold=0 i x p
    local -a params
    while IFS= read -r line; do
        y=$((y + 1))
        x=0
        i=0
        while ((i < ${#line})); do
            if [[ ${line:i:2} == $'\e[' ]]; then
                local seq=${line:i+2}
                seq=${seq%%m*}
                i=$((i + 3 + ${#seq}))
                IFS=';' read -ra params <<< "${seq:-0}"
                local k=0
                while ((k < ${#params[@]})); do
                    p=${params[k]}
                    case $p in
                        0|'') fg=d bg=d bold=0 ;;
                        1) bold=1 ;;
                        22) bold=0 ;;
                        3[0-7]) fg=$((p - 30)) ;;
                        39) fg=d ;;
                        4[0-7]) bg=$((p - 40)) ;;
                        49) bg=d ;;
                        9[0-7]) fg=$((p - 90 + 8)) ;;
                        10[0-7]) bg=$((p - 100 + 8)) ;;
                        38) fg=${params[k+2]}; k=$((k + 2)) ;;
                        48) bg=${params[k+2]}; k=$((k + 2)) ;;
                    esac
                    k=$((k + 1))
                done
                continue
            fi
            x=$((x + 1))
            if ((y == row && x == col)); then
                echo "fg=$fg bg=$bg bold=$bold"
                return 0
            fi
            i=$((i + 1))
        done
        ((y == row)) && break
    done < <(tmux_screen -e)
    echo "none"
}

tmux_flag() { _tmux display-message -p -t e2e "#{$1}"; }

tmux_keys() { _tmux send-keys -t e2e "$@"; }

tmux_text() { _tmux send-keys -t e2e -l -- "$1"; }

tmux_bytes() { _tmux send-keys -t e2e -H "$@"; }

# Each title page also ends by itself after a while, so a key sent while it
# shows could reach the next page or, late, the main window (a blank on the
# search line, a Home after the test has moved) if the machine stalls
# meanwhile. The program is therefore stopped while the key goes in: only a
# program stopped in the title's pause between polls is given the key, and it
# is let go on once the key waits in its terminal, when the page's wait is sure
# to take it (the wait looks for a key once more before it ends). A program
# that waits in a read of its terminal has left the title screen and is given
# nothing. A program under a shell's job control would be reported stopped
# there; it, and a system whose calls cannot be read, gets the key for the
# logo page only while that shows, and the second page is waited out.
tmux_skip_title() {
    tmux_wait_for "╔" 10
    local pid
    pid=$(_tmux_program_leaf)
    if ((${#_TMUX_CALLS[@]} != 3)) || [[ $(_tmux_group_of "$pid") != $(_tmux_group_of "$(tmux_flag pane_pid)") ]]; then
        _tmux_skip_title_by_screen "$1"
        return
    fi
    local call number fd read_before deadline=$((SECONDS + 30))
    while [[ ! -f "$TMUX_STATE/status" ]]; do
        ((SECONDS <= deadline)) || fail "the title screen did not end"
        kill -STOP "$pid" 2>/dev/null || break
        _tmux_wait_stopped "$pid"
        call=$(cat "/proc/$pid/syscall" 2>/dev/null) || call=""
        read -r number fd _ <<<"$call" || true
        if [[ $number == "${_TMUX_CALLS[0]}" && $fd == 0x0 ]]; then
            kill -CONT "$pid"
            break
        fi
        if [[ $number != "${_TMUX_CALLS[1]}" && $number != "${_TMUX_CALLS[2]}" ]]; then
            kill -CONT "$pid"  # between polls or drawing: look again shortly
            sleep 0.02
            continue
        fi
        read_before=$(_tmux_bytes_read "$pid")
        tmux_keys "$1"
        tmux_wait_until 10 "the key for the title screen did not reach the terminal" \
            _tmux_input_waiting
        kill -CONT "$pid"
        _tmux_read_more() { [[ $(_tmux_bytes_read "$pid") != "$read_before" ]]; }
        tmux_wait_until 10 "the title screen did not read its key" _tmux_read_more
    done
    tmux_wait_for "[1]" 10
}

_tmux_skip_title_by_screen() {
    if tmux_has "▒▒▒▒▒▒▒▒▒"; then
        tmux_keys "$1"
        _tmux_logo_gone() { ! tmux_has "▒▒▒▒▒▒▒▒▒"; }
        tmux_wait_until 10 "the title screen's first page did not end" _tmux_logo_gone
        tmux_settle
    fi
    tmux_wait_for "[1]" 10
}

# The process group of a process.
_tmux_group_of() {
    local stat group
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    read -r _ _ group _ <<<"$stat"
    echo "$group"
}

# Waits until the process is stopped (or has ended).
_tmux_wait_stopped() {
    local stat deadline=$((SECONDS + 10))
    while stat=$(cat "/proc/$1/stat" 2>/dev/null); do
        stat=${stat##*) }
        [[ ${stat%% *} != T ]] || return 0
        ((SECONDS <= deadline)) || fail "the program did not stop"
        sleep 0.01
    done
}

# Whether bytes wait in the pane's terminal for the program to read (FIONREAD,
# 0x541B on Linux).
_tmux_input_waiting() {
    perl -e 'use Fcntl; sysopen(my $t, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
        my $n = pack("L", 0); ioctl($t, 0x541B, $n) or exit 1; exit(unpack("L", $n) > 0 ? 0 : 1)' \
        "$(tmux_flag pane_tty)"
}

tmux_wait_until() {
    local timeout=$1 what=$2
    shift 2
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        ((SECONDS <= deadline)) || fail "$what (waited ${timeout}s)"
        sleep 0.05
    done
}

# The screen with its colours and the cursor: what a redraw may change.
_tmux_look() {
    tmux_screen -e
    tmux_flag 'cursor_x,cursor_y,cursor_flag'
}

# The system call numbers of read, nanosleep and clock_nanosleep here.
case $(uname -m) in
    x86_64) _TMUX_CALLS=(0 35 230) ;;
    aarch64) _TMUX_CALLS=(63 101 115) ;;
    *) _TMUX_CALLS=() ;;
esac

# The pids of a process's children, on one line.
_tmux_children() {
    if [[ -e /proc/$1/task/$1/children ]]; then
        cat /proc/"$1"/task/*/children 2>/dev/null || true
    else
        pgrep -P "$1" || true
    fi
}

# The pane's program: the deepest process below the pane's wrapper (a shell
# or env may stand between).
_tmux_program_leaf() {
    local pid kids
    pid=$(tmux_flag pane_pid)
    while :; do
        kids=$(_tmux_children "$pid")
        read -r kids _ <<< "$kids" || true
        [[ -n $kids ]] || break
        pid=$kids
    done
    echo "$pid"
}

# Whether the pane's program has done all it was given: it waits in a read of
# its terminal (or in the title screen's pause), or it has ended. Where its
# system call cannot be read, only a still screen tells.
_tmux_program_idle() {
    [[ -f "$TMUX_STATE/status" ]] && return 0
    ((${#_TMUX_CALLS[@]} == 3)) || return 0
    local pid call number fd
    pid=$(_tmux_program_leaf)
    call=$(cat "/proc/$pid/syscall" 2>/dev/null) || return 0
    read -r number fd _ <<< "$call" || true
    if [[ $number == "${_TMUX_CALLS[0]}" && $fd == 0x0 ]]; then
        [[ $(readlink "/proc/$pid/fd/0") == "$(tmux_flag pane_tty)" ]]
    else
        [[ $number == "${_TMUX_CALLS[1]}" || $number == "${_TMUX_CALLS[2]}" ]]
    fi
}

# The bytes a process has read so far ("gone" once it has ended).
_tmux_bytes_read() {
    local key value
    while read -r key value; do
        [[ $key == rchar: ]] && { echo "$value"; return 0; }
    done 2>/dev/null < "/proc/$1/io" || true
    echo gone
}

tmux_settle() {
    local timeout=${1:-30} quiet="" look
    local deadline=$((SECONDS + timeout))
    while :; do
        if _tmux_program_idle; then
            look=$(_tmux_look)
            [[ -n $quiet && $look == "$quiet" ]] && return 0
            quiet=$look
        else
            quiet=""
        fi
        ((SECONDS <= deadline)) || fail "the program did not come to rest within ${timeout}s"
        sleep 0.05
    done
}

# Sends the keys and waits until the program has read them: the bytes it has
# read grow. Only a program at rest is watched so; for one still busy (a long
# job that reads keys between its steps) the caller's condition must tell.
_tmux_keys_read() {
    local pid="" read_before="" deadline=$((SECONDS + 10))
    if _tmux_program_idle && [[ ! -f "$TMUX_STATE/status" ]]; then
        pid=$(_tmux_program_leaf)
        read_before=$(_tmux_bytes_read "$pid")
        [[ $read_before != gone ]] || pid=""
    fi
    tmux_keys "$@"
    [[ -n $pid ]] || return 0
    while [[ $(_tmux_bytes_read "$pid") == "$read_before" ]]; do
        ((SECONDS <= deadline)) || fail "the program did not read $*"
        sleep 0.02
    done
}

tmux_keys_and_wait() {
    local before
    before=$(_tmux_look)
    _tmux_keys_read "$@"
    local deadline=$((SECONDS + 10))
    while [[ $(_tmux_look) == "$before" ]]; do
        ((SECONDS <= deadline)) || fail "no change on the screen after $*"
        sleep 0.05
    done
    tmux_settle
}

tmux_keys_and_settle() {
    tmux_settle
    _tmux_keys_read "$@"
    tmux_settle
}

# Waits (polling every 50 ms) until the screen contains the fixed text.
tmux_wait_for() {
    local text=$1 timeout=${2:-10}
    local deadline=$((SECONDS + timeout))
    until tmux_has "$text"; do
        ((SECONDS <= deadline)) || fail "no '$text' on the screen within ${timeout}s"
        sleep 0.05
    done
    tmux_settle
}

# The wrapper's last line comes after all the command wrote: once tmux has
# passed it on, the pane's modes and the output file are complete.
tmux_wait_exit() {
    local timeout=${1:-10}
    local deadline=$((SECONDS + timeout))
    until [[ -f "$TMUX_STATE/status" ]]; do
        ((SECONDS <= deadline)) || fail "the command did not end within ${timeout}s"
        sleep 0.05
    done
    TMUX_EXIT_STATUS=$(cat "$TMUX_STATE/status")
    _tmux_output_ended() { grep -qF "command ended" "$TMUX_STATE/output" 2>/dev/null; }
    tmux_wait_until 20 "tmux did not pass on the end of the command's output" _tmux_output_ended
}

tmux_terminal_restored() {
    [[ $(tmux_flag alternate_on) == 0 ]] || fail "still on the alternate screen"
    [[ $(tmux_flag cursor_flag) == 1 ]] || fail "cursor still hidden"
    [[ $(tmux_flag keypad_cursor_flag) == 0 ]] || fail "cursor keys still in application mode"
    [[ $(tmux_flag keypad_flag) == 0 ]] || fail "keypad still in application mode"
    [[ $(tmux_flag insert_flag) == 0 ]] || fail "insert mode left on"
    cmp -s "$TMUX_STATE/stty.before" "$TMUX_STATE/stty.after" ||
        fail "terminal modes changed: $(cat "$TMUX_STATE/stty.before") -> $(cat "$TMUX_STATE/stty.after")"
}
