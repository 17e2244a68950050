#!/usr/bin/env bash
# The browser itself in a real terminal: fehrest on data files built from the
# sample index shows its title screen and main window in presentation forms,
# Alt-X ends it with status 0, and a missing index file ends it with
# "Runtime error 2"; after either the terminal is back in normal mode.
#
# Usage: fehrest_test.sh <fehrest> <fehrest-build> <index source .tsv>
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"
fehrest=$(realpath "$1")
work=$(tmux_work_dir "$(realpath "$2")" "$(realpath "$3")")

tmux_start 80 25 xterm-256color "$work" "$fehrest"
tmux_skip_title Enter
tmux_has -P '[\x{FB50}-\x{FDFF}\x{FE70}-\x{FEFF}]' 1 || fail "no presentation forms on row 1"
if tmux_has -P '[\x{0621}-\x{063A}\x{0641}-\x{064A}\x{067E}-\x{06D3}]'; then
    fail "a base Arabic letter on the screen"
fi
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X ended with status $TMUX_EXIT_STATUS"
tmux_terminal_restored
tmux_stop

rm "$work/MELQ01.qdn"
tmux_start 80 25 xterm-256color "$work" "$fehrest"
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 2 ]] || fail "a missing index ended with status $TMUX_EXIT_STATUS"
grep -q "^Runtime error 2 at" "$TMUX_STATE/stderr" || fail "no runtime error 2 reported"
tmux_terminal_restored
echo "fehrest in a terminal: passed"
