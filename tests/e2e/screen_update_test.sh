#!/usr/bin/env bash
# What the screen writer's short ways (relative moves, the saved cursor,
# automatic margins off) leave on a real terminal: keys that scroll the list,
# page it, type into the search line and find a word, in tmux under a terminal
# type, or in screen inside tmux. After each run of keys the pane must show,
# cell by cell, what the program draws anew when the window is resized and
# resized back (a blank by its background alone). After Alt-X the terminal's
# automatic margins are on again.
#
# Usage: screen_update_test.sh <fehrest> <fehrest-build> <index.tsv> <TERM>|screen
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"
fehrest=$(realpath "$1")
work=$(tmux_work_dir "$(realpath "$2")" "$(realpath "$3")")
term=$4
cells_of() { perl "$(dirname "$0")/screen_cells.pl"; }

inner="fehrest-inner-$$-$RANDOM"
if [[ $term == screen ]]; then
    command -v screen >/dev/null || { echo "screen is not installed"; exit 77; }
    printf '%s\n' "startup_message off" "term screen-256color" "maptimeout 0" \
        > "$TMUX_STATE/screenrc"
    trap 'screen -S "$inner" -X quit >/dev/null 2>&1 || true; _tmux_cleanup' EXIT
    tmux_start 80 25 xterm-256color "$work" env -u TMUX screen -c "$TMUX_STATE/screenrc" \
        -S "$inner" "$fehrest"
    # screen's window runs fehrest itself: the child of screen's server.
    program() {
        local server
        server=$(screen -ls "$inner" | sed -n 's/^[[:space:]]*\([0-9][0-9]*\)\..*/\1/p')
        [[ -n $server ]] && pgrep -P "$server" -x fehrest
    }
else
    tmux_start 80 25 "$term" "$work" "$fehrest"
    program() { _tmux_program_leaf; }
fi

# The program waits in a read of its terminal, and the pane has stopped
# changing: what it drew has come through.
waiting() {
    local pid call
    pid=$(program) || return 1
    call=$(cat "/proc/$pid/syscall" 2>/dev/null) || return 1
    [[ ${#_TMUX_CALLS[@]} != 3 || ${call%% *} == "${_TMUX_CALLS[0]}" ]]
}
still=""
at_rest() {
    waiting || return 1
    local look
    look=$(_tmux_look)
    [[ $look == "$still" ]] && return 0
    still=$look
    return 1
}
rest() { still=""; tmux_wait_until 20 "the screen did not come to rest" at_rest; }
read_so_far() { _tmux_bytes_read "$(program)"; }
written_so_far() {
    local key value
    while read -r key value; do
        [[ $key == wchar: ]] && { echo "$value"; return 0; }
    done 2>/dev/null < "/proc/$(program)/io" || true
    echo gone
}

keys() {
    local before
    before=$(read_so_far)
    tmux_keys "$@"
    _read_more() { [[ $(read_so_far) != "$before" ]]; }
    tmux_wait_until 10 "the program did not read $*" _read_more
    rest
}
# The program itself has drawn again (in screen, screen's own redraw of the
# window comes first).
resize() {
    local before
    before=$(written_so_far)
    _tmux resize-window -t e2e -x "$1" -y 25
    _drawn() { [[ $(written_so_far) != "$before" ]]; }
    tmux_wait_until 10 "nothing drawn after a resize to $1 columns" _drawn
    rest
}
same_as_drawn_anew() {
    local shown anew
    shown=$(tmux_screen -e | cells_of)
    resize 81
    resize 80
    anew=$(tmux_screen -e | cells_of)
    [[ $shown == "$anew" ]] || {
        diff <(tr '|' '\n' <<< "$shown") <(tr '|' '\n' <<< "$anew") | head -20 >&2
        fail "after $1 the pane differs from the screen drawn anew"
    }
}

tmux_wait_until 20 "no title screen" tmux_has "╔"
until tmux_has "[1]"; do
    keys Home
done
rest

downs=()
for _ in $(seq 30); do downs+=(Down); done
keys "${downs[@]:0:25}"
for k in Down Down Down Up Up; do keys "$k"; done
same_as_drawn_anew "Down and Up"
for k in PageDown PageDown Up PageUp Down End Up Home Down; do keys "$k"; done
same_as_drawn_anew "the page keys"
keys -l -- "p;hdj "
keys Enter
keys Enter
for k in Down Down BSpace BSpace Down; do keys "$k"; done
same_as_drawn_anew "a word found and typed over"

tmux_keys M-x
if [[ $term == screen ]]; then
    tmux_wait_until 10 "screen did not end" tmux_has "screen is terminating"
else
    tmux_wait_exit 10
    [[ $TMUX_EXIT_STATUS == 0 ]] || fail "exit status $TMUX_EXIT_STATUS"
fi
[[ $(tmux_flag wrap_flag) == 1 ]] || fail "automatic margins left off"
echo "screen update under $term: passed"
