#!/usr/bin/env bash
# A whole session with the release binary in tmux on the sample index: title
# screen, main window, a word typed with Latin keys and the same word typed as
# a Persian keyboard layout sends it, Enter twice, two global searches, F6 and
# Shift-F6, F10, every box of the menu, the level toggles, printing into a
# file, Alt-X. Checks the screens (text and colours through capture-pane -e),
# the files written, the exit status and the terminal's modes after exit.
#
# Usage: session_test.sh <fehrest> <fehrest-build> <fehrest-dump> <index.tsv> <TERM>
set -euo pipefail
fehrest=$(realpath "$1")
builder=$(realpath "$2")
dumper=$(realpath "$3")
source_tsv=$(realpath "$4")
term=$5
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"

work=$(tmux_work_dir "$builder" "$source_tsv")

# ESC alone: the program takes it once the escape delay has passed, so the
# next key is not taken for Alt. Every ESC here opens or closes the menu.
escape() { tmux_keys_and_wait Escape; }
expect_on_screen() { tmux_has "$1" || fail "$2: no '$1' on the screen"; }
expect_not_on_screen() { ! tmux_has "$1" || fail "$2: '$1' still on the screen"; }
header_shows() { tmux_has "$1" 2; }
search_field() { tmux_row 24; }
result_files() { find "$work/TEMP" -name 'Srch*' | wc -l; }
# The list rows 3..23.
list_rows() { tmux_screen | sed -n '3,23p'; }
# The number of the first list row with a hit marker, 0 for none.
first_hit_row() {
    local rows line n=3
    rows=$(list_rows)
    while IFS= read -r line; do
        [[ $line == *'*'* ]] && { echo "$n"; return 0; }
        n=$((n + 1))
    done <<< "$rows"
    echo 0
}
type_word() { tmux_keys_and_wait -l -- "$1"; }
clear_search_line() { tmux_keys_and_wait BSpace BSpace BSpace BSpace BSpace BSpace; }

tmux_start 80 25 "$term" "$work" "$fehrest"

# The title screen, then the main window.
tmux_skip_title Enter
tmux_has -P '[\x{FB50}-\x{FDFF}\x{FE70}-\x{FEFF}]' 1 || fail "no presentation forms on row 1"
first_line=$(tmux_row 3)

# «حکایت» (story) with the Latin keys of its letters, then the blank.
type_word "p;hdj "
latin_field=$(search_field)
tmux_keys_and_wait Enter
found1=$(tmux_row 3)
[[ $found1 != "$first_line" ]] || fail "Enter did not jump to the word"
[[ $(tmux_style_at 3 40) == *"bg=4"* ]] || fail "the found entry is not highlighted: $(tmux_style_at 3 40)"
tmux_keys_and_wait Enter
found2=$(tmux_row 3)
[[ $found2 != "$found1" ]] || fail "the second Enter did not go on to the next entry"
[[ $(tmux_style_at 3 40) == *"bg=4"* ]] || fail "the next found entry is not highlighted"

# The same word as a Persian layout types it gives the same search line.
clear_search_line
[[ $(search_field) != "$latin_field" ]] || fail "Backspace did not clear the search line"
type_word "حکایت "
[[ $(search_field) == "$latin_field" ]] ||
    fail "Persian letters gave '$(search_field)', Latin keys '$latin_field'"

# F3: result window 2 with hit markers and its file in TEMP.
tmux_keys F3
tmux_wait_for "[۲]" 10
hit_row=$(first_hit_row)
((hit_row > 0)) || fail "no hit markers in the result window"
[[ $(tmux_style_at "$hit_row" 79) == *"bg=4"* ]] ||
    fail "the hit marker cell is not on blue"
(($(result_files) == 1)) || fail "expected one result file, found $(result_files)"

# A second search, «باب» (chapter): window 3.
clear_search_line
type_word "fhf "
tmux_keys F3
tmux_wait_for "[۳]" 10
(($(result_files) == 2)) || fail "expected two result files"

# F6 cycles 3 -> 1 -> 2, Shift-F6 goes back 2 -> 1 -> 3.
tmux_keys_and_wait F6
header_shows "[1]" || fail "F6 from window 3 did not reach window 1: $(tmux_row 2)"
tmux_keys_and_wait F6
header_shows "[۲]" || fail "F6 from window 1 did not reach window 2"
tmux_keys_and_wait S-F6
header_shows "[1]" || fail "Shift-F6 from window 2 did not reach window 1"
tmux_keys_and_wait S-F6
header_shows "[۳]" || fail "Shift-F6 from window 1 did not reach window 3"

# F10 closes window 3 and deletes its file; window 2 shows.
tmux_keys_and_wait F10
header_shows "[۲]" || fail "F10 on the last window did not show window 2"
(($(result_files) == 1)) || fail "F10 left $(result_files) result files"
[[ ! -e $work/TEMP/Srch2.QD\$ ]] || fail "F10 did not delete Srch2"

# The menu: the bar, the Print box, the Printer type box (colour), the Output
# box (file), back to the window.
escape
tmux_text "]"
tmux_wait_for "F7" 10
expect_on_screen "(B/W)" "the Print box"
expect_on_screen "PRINTER" "the Print box"
tmux_text "k"
tmux_wait_for "Lq 1060/2050" 10
expect_on_screen "Lq 1060/1050" "the Printer type box"
tmux_text "c"
tmux_wait_for "(COLOR)" 10
expect_not_on_screen "Lq 1060/2050" "choosing colour"
tmux_text "o"
tmux_wait_for "Printer " 10
expect_on_screen "File " "the Output box"
tmux_text "f"
tmux_wait_for "FILE" 10
escape
expect_not_on_screen "(COLOR)" "ESC"
header_shows "[۲]" || fail "ESC did not come back to window 2"

# The Range box: part titles off, then on again.
window=$(list_rows)
escape
tmux_text "n"
tmux_wait_for "[*]" 10
screen=$(tmux_screen)
(($(grep -c '\[\*\]' <<< "$screen") == 4)) || fail "the Range box does not show four levels on"
tmux_text "["
tmux_wait_for "[ ]" 10
escape
[[ $(list_rows) != "$window" ]] || fail "part titles off changed nothing"
escape
tmux_text "n"
tmux_wait_for "[ ]" 10
tmux_keys_and_wait -l -- "["
expect_not_on_screen "[ ]" "part titles on again"
escape
[[ $(list_rows) == "$window" ]] || fail "part titles on again did not give back the window"

# F7 prints the result window into TEMP/OUTPUT.1, in colour.
# The job is done when the program waits for a key again.
tmux_keys F7
tmux_wait_until 10 "F7 wrote no TEMP/OUTPUT.1" test -s "$work/TEMP/OUTPUT.1"
tmux_settle
"$dumper" "$work/TEMP/OUTPUT.1" >"$TMUX_STATE/print.txt" 2>&1 || true
grep -qF "حکایت" "$TMUX_STATE/print.txt" ||
    fail "the print file does not hold the word: $(head -c 600 "$TMUX_STATE/print.txt")"

# Alt-X ends the run; the open window's result file stays.
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X ended with status $TMUX_EXIT_STATUS"
tmux_terminal_restored
(($(result_files) == 1)) || fail "the open window's result file did not stay"
echo "session in $term: passed"
