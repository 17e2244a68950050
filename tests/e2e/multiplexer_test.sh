#!/usr/bin/env bash
# fehrest inside a multiplexer inside a terminal: the terminal around tmux
# (with allow-passthrough on) or screen must get the switch that stops a BiDi
# terminal reordering the Persian, and its undo when fehrest ends, both by
# Alt-X and by SIGTERM. The outer terminal is the driver's tmux pane, whose
# every byte is recorded; the multiplexer runs in it.
#
# Usage: multiplexer_test.sh <fehrest> <fehrest-build> <index source .tsv> tmux|screen
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"
fehrest=$(realpath "$1")
work=$(tmux_work_dir "$(realpath "$2")" "$(realpath "$3")")
multiplexer=$4
inner="fehrest-inner-$$-$RANDOM"
explicit=$'\e[8l' implicit=$'\e[8h'

case $multiplexer in
    tmux)
        printf '%s\n' "set -g allow-passthrough on" "set -g status off" "set -g escape-time 0" \
            "set -g default-terminal tmux-256color" > "$TMUX_STATE/inner.conf"
        start_inner() {
            tmux_start 80 25 xterm-256color "$work" env -u TMUX tmux -u -L "$inner" \
                -f "$TMUX_STATE/inner.conf" new-session "$fehrest"
        }
        fehrest_pid() { tmux -L "$inner" display-message -p '#{pane_pid}' 2>/dev/null; }
        stop_inner() { tmux -L "$inner" kill-server >/dev/null 2>&1 || true; }
        ;;
    screen)
        command -v screen >/dev/null || { echo "screen is not installed"; exit 77; }
        printf '%s\n' "startup_message off" "term screen-256color" "maptimeout 0" \
            > "$TMUX_STATE/screenrc"
        start_inner() {
            tmux_start 80 25 xterm-256color "$work" env -u TMUX screen -c "$TMUX_STATE/screenrc" \
                -S "$inner" "$fehrest"
        }
        # screen's window runs fehrest itself: the child of screen's server.
        fehrest_pid() {
            local server
            server=$(screen -ls "$inner" | sed -n 's/^[[:space:]]*\([0-9][0-9]*\)\..*/\1/p')
            [[ -n $server ]] || return 1
            pgrep -P "$server" -x fehrest
        }
        stop_inner() { screen -S "$inner" -X quit >/dev/null 2>&1 || true; }
        ;;
    *) echo "usage: $0 <fehrest> <fehrest-build> <index.tsv> tmux|screen" >&2; exit 2 ;;
esac
trap 'stop_inner; _tmux_cleanup' EXIT

# The multiplexer's client never waits in a read of its terminal, so the
# driver cannot tell when it rests: these waits watch the screen alone. Home
# ends a title page and does nothing in the main window. The first page is
# on the screen for a moment only: a multiplexer slow to pass it on under load
# may show the second page or the main window first.
shows() { tmux_has "$1"; }
logo_gone() { ! tmux_has "▒▒▒▒▒▒▒▒▒"; }
to_main_window() {
    tmux_wait_until 20 "no title screen" shows "╔"
    if tmux_has "▒▒▒▒▒▒▒▒▒"; then
        tmux_keys Home
        tmux_wait_until 10 "the title's first page did not end" logo_gone
    fi
    tmux_has "[1]" || tmux_keys Home
    tmux_wait_until 10 "no main window" shows "[1]"
}
output() { tr -d '\0' < "$TMUX_STATE/output" 2>/dev/null || true; }
# Whether the bytes the outer terminal got hold the switch, and then its undo.
switched() { [[ $(output) == *"$explicit"* ]]; }
undone() {
    local bytes
    bytes=$(output)
    bytes=${bytes#*"$explicit"}
    [[ $bytes == *"$implicit"* ]]
}

start_inner
to_main_window
tmux_wait_until 10 "the terminal around $multiplexer got no $(printf '%q' "$explicit")" switched
tmux_keys M-x
tmux_wait_exit 10
tmux_wait_until 5 "the terminal around $multiplexer got no undo after Alt-X" undone
stop_inner
tmux_stop

start_inner
to_main_window
tmux_wait_until 10 "no switch on the second start" switched
pid=$(fehrest_pid) || fail "cannot find fehrest under $multiplexer"
kill -TERM "$pid"
tmux_wait_exit 10
tmux_wait_until 5 "the terminal around $multiplexer got no undo after SIGTERM" undone
echo "fehrest in $multiplexer: passed"
