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

# The last window number in the header: [1], [۲] or [۳].
window_number() {
    local header last=""
    header=$(tmux_row 2)
    while [[ $header =~ \[(1|۲|۳)\] ]]; do
        last=${BASH_REMATCH[0]}
        header=${header#*"$last"}
    done
    echo "$last"
}
# Whether a list row (3..23) carries the hit marker in column 79.
has_hit_marker() {
    local rows line
    rows=$(tmux_screen | sed -n '3,23p')
    while IFS= read -r line; do
        [[ ${line:78:1} == '*' ]] && return 0
    done <<< "$rows"
    return 1
}
field_has_word() { ! tmux_has '--------------------' 24; }

tmux_start 80 25 xterm-256color "$work" "$fehrest"
tmux_skip_title Space

tmux_keys_and_wait -l -- 'nv,da '
tmux_wait_until 10 "the search field shows no word" field_has_word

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
tmux_wait_until 10 "F3: no hit marked in column 79" has_hit_marker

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
