#!/usr/bin/env bash
# Word search in a real terminal on the sample index: type «درویش» with Latin
# keys and the blank, Enter twice (two different entries, each highlighted at
# the top), F3 (a result window numbered 2 with its file in TEMP), F6 and
# Shift-F6 between the windows, F10 (the file deleted, the main window back),
# Alt-X (status 0, the terminal restored).
#
# Usage: search_in_terminal.sh <fehrest> <fehrest-build> <index source .tsv>
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/../e2e/tmux_driver.sh"
fehrest=$(realpath "$1")
work=$(tmux_work_dir "$(realpath "$2")" "$(realpath "$3")")
result="$work/TEMP/Srch1.QD\$"

# Waits up to 10 s for a command to succeed.
wait_until() {
    local deadline=$((SECONDS + 10))
    until "$@"; do
        ((SECONDS <= deadline)) || return 1
        sleep 0.05
    done
}
window_number() { tmux_row 2 | grep -oE '\[(1|۲|۳)\]' | tail -1; }
# The hit marker column of the list rows, one character a row.
marker_column() { tmux_screen | sed -n '3,23p' | while IFS= read -r line; do echo "${line:78:1}"; done; }

tmux_start 80 25 xterm-256color "$work" "$fehrest"
tmux_skip_title Space
sleep 0.1

tmux_text 'nv,da '
sleep 0.2
tmux_row 24 | grep -qF -- '--------------------' && fail "the search field shows no word"

tmux_keys_and_wait Enter
first=$(tmux_row 3)
[[ $(tmux_style_at 3 10) == *"bg=4"* ]] || fail "Enter: the found entry is not highlighted"
tmux_keys_and_wait Enter
second=$(tmux_row 3)
[[ $first != "$second" ]] || fail "the second Enter did not move on"
[[ $(tmux_style_at 3 10) == *"bg=4"* ]] || fail "second Enter: the found entry is not highlighted"

tmux_keys_and_wait F3
[[ $(window_number) == "[۲]" ]] || fail "F3: no result window numbered 2"
[[ -f $result ]] || fail "F3: no result file $result"
size=$(stat -c %s "$result")
((size > 512 && (size - 512) % 6 == 0)) || fail "F3: the result file has $size bytes"
has_hit_marker() { marker_column | grep -qF '*'; }
wait_until has_hit_marker || fail "F3: no hit marked in column 79"

tmux_keys_and_wait F6
[[ $(window_number) == "[1]" ]] || fail "F6: the main window is not shown"
[[ -f $result ]] || fail "F6: the result file went away"
tmux_keys_and_wait S-F6
[[ $(window_number) == "[۲]" ]] || fail "Shift-F6: the result window is not shown"
tmux_keys_and_wait F10
[[ $(window_number) == "[1]" ]] || fail "F10: the main window is not shown"
[[ ! -e $result ]] || fail "F10: the result file is still there"

tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X: exit status $TMUX_EXIT_STATUS"
tmux_terminal_restored
echo "search in the terminal: ok"
