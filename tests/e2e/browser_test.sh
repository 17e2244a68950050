#!/usr/bin/env bash
# Browsing the sample index in a real terminal: skip the title screen, then
# PgDn (the last line becomes the first, the down arrow lit), Down (one line
# on), Left (sub and part titles move one column right, main titles stay),
# Alt-X (status 0, the terminal back in normal mode).
#
# Usage: browser_test.sh <fehrest> <fehrest-build> <index source .tsv>
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"
fehrest=$(realpath "$1")
work=$(tmux_work_dir "$(realpath "$2")" "$(realpath "$3")")

# The list rows 3..23, columns 3..78, one line each.
list_rows() {
    local rows line
    rows=$(tmux_screen | sed -n '3,23p')
    while IFS= read -r line; do echo "${line:2:76}"; done <<< "$rows"
}

tmux_start 80 25 xterm-256color "$work" "$fehrest"
tmux_skip_title Space
tmux_has "۱۳۴" 2 || fail "the header does not count 134 part titles"
mapfile -t page1 < <(list_rows)

tmux_keys_and_wait PageDown
mapfile -t page2 < <(list_rows)
[[ ${page2[0]} == "${page1[20]}" ]] || fail "PgDn: the last line did not become the first"
[[ ${page2[1]} != "${page1[20]}" ]] || fail "PgDn: the page did not move on"
[[ $(tmux_style_at 23 80) == "fg=1 bg=6 bold=0" ]] || fail "PgDn: the down arrow is not lit"
[[ $(tmux_style_at 3 80) == "fg=4 bg=6 bold=0" ]] || fail "PgDn: the up arrow is lit"

tmux_keys_and_wait Down
mapfile -t page3 < <(list_rows)
for i in $(seq 0 19); do
    [[ ${page3[i]} == "${page2[i + 1]}" ]] || fail "Down: line $((i + 1)) is not the old line $((i + 2))"
done

tmux_keys_and_wait Left
mapfile -t page4 < <(list_rows)
moved=0 kept=0
for i in $(seq 0 20); do
    if [[ ${page4[i]} == "${page3[i]}" ]]; then
        kept=$((kept + 1))
    elif [[ ${page4[i]:1:75} == "${page3[i]:0:75}" ]]; then
        moved=$((moved + 1))
    else
        fail "Left: line $((i + 1)) neither stayed nor moved one column right"
    fi
done
((moved > 0)) || fail "Left: no sub or part title moved ($kept lines stayed)"

tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X ended with status $TMUX_EXIT_STATUS"
[[ ! -s "$TMUX_STATE/stderr" ]] || fail "the program wrote to standard error: $(cat "$TMUX_STATE/stderr")"
tmux_terminal_restored
echo "browsing the sample index in a terminal: passed"
