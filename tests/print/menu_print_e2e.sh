#!/usr/bin/env bash
# The menu and printing as a user meets them: the real program on the sample
# index in tmux. ESC opens the bar, the Range box toggles main titles off and
# on, the Print box switches the output to a file and prints the result window
# of a search, F7 prints it again, Alt-X ends the run; the print files, their
# dump and the exit status are checked, and the terminal is back as it was.
# Then a run whose printer has no scheduler: printing ends it with error 160,
# terminal restored.
#
# Usage: menu_print_e2e.sh <fehrest> <fehrest-build> <fehrest-dump> <sample.tsv>
set -euo pipefail
fehrest=$(realpath "$1")
builder=$(realpath "$2")
dumper=$(realpath "$3")
sample=$(realpath "$4")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/../e2e/tmux_driver.sh"

# Waits for a cell to show the given style (ANSI numbers, as tmux_style_at).
wait_style() {
    local row=$1 col=$2 want=$3 what=$4
    _styled() { [[ $(tmux_style_at "$row" "$col") == "$want" ]]; }
    tmux_wait_until 20 "$what: cell $col,$row does not show $want" _styled
}

# ESC opens the menu with Range lit. The next key waits for it: a key sent
# at once after ESC would arrive as one escape sequence with it.
open_menu() {
    tmux_keys Escape
    wait_style 1 76 "fg=15 bg=5 bold=0" "Range lit"
    tmux_settle
}

# ESC alone, taken once the escape delay has passed: the next key waits.
escape() { tmux_keys_and_wait Escape; }

work="$TMUX_STATE/work"
mkdir -p "$work/TEMP"
"$builder" "$sample" "$work" >/dev/null

tmux_start 80 25 xterm-256color "$work" "$fehrest"
tmux_skip_title Space
first_row=$(tmux_row 3)

# The bar opens with Range lit; Down opens the Range box below it.
# Bar colours: light cyan on red, lit white on magenta.
[[ $(tmux_style_at 1 76) == "fg=14 bg=1 bold=0" ]] || fail "bar: $(tmux_style_at 1 76)"
open_menu
tmux_keys Down
tmux_wait_for "╔══════════════════╗" 2
tmux_has "║ [*]  ﯽﻠﺼﺍ ﻦﯿﻮﺎﻨﻋ ║" 4 || fail "Main titles row"
tmux_has "╟──────────────────╢" 8 || fail "separator of the Range box"
wait_style 4 60 "fg=15 bg=4 bold=0" "Main titles lit"

# Main titles off: the mark follows and the box stays open; ESC twice closes
# the menu and the list is drawn without the main titles.
tmux_keys h
tmux_wait_for "║ [ ]  ﯽﻠﺼﺍ ﻦﯿﻮﺎﻨﻋ ║" 2
escape
escape
tmux_has "╔══════════════════╗" && fail "the Range box is still open"
off_row=$(tmux_row 3)
[[ $off_row != "$first_row" ]] || fail "the main title is still the first row"
# ... and on again.
open_menu
tmux_keys Down h
tmux_wait_for "║ [*]  ﯽﻠﺼﺍ ﻦﯿﻮﺎﻨﻋ ║" 2
escape
escape
# The redraw starts at the first entry shown before, a sub title; Home goes
# back to the main title above it.
[[ $(tmux_row 3) == "$off_row" ]] || fail "the redraw did not start where the window stood"
tmux_keys_and_wait Home
[[ $(tmux_row 3) == "$first_row" ]] || fail "the main titles did not come back"

# A result window to print: the word «باب» (keys f h f and the blank that
# ends it), then F3.
tmux_text "fhf "
tmux_keys F3
tmux_wait_for "۲]" 10

# Print box with "]", Output with "o", File with "f": the Print box stays and
# shows the new setting; "]" then prints the current window and the menu closes.
open_menu
tmux_text "]"
tmux_wait_for "PRINTER" 2
tmux_has "║ (B/W)       ﺮﮕﭙﺎﭽ ﻉﻮﻨ ║" 6 || fail "Printer type row"
tmux_text "o"
tmux_wait_for "File" 2
tmux_text "f"
tmux_wait_for "║ FILE            ﯽﺠﻮﺮﺨ ║" 2
# A print is done when the program waits for a key again.
tmux_text "]"
tmux_wait_until 10 "no TEMP/OUTPUT.1" test -s "$work/TEMP/OUTPUT.1"
tmux_settle
tmux_has "╔═══════════════════════╗" && fail "the Print box is still open"
tmux_keys F7
tmux_wait_until 10 "no TEMP/OUTPUT.2" test -s "$work/TEMP/OUTPUT.2"
tmux_settle
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "exit status $TMUX_EXIT_STATUS"
tmux_terminal_restored

[[ -f "$work/TEMP/OUTPUT.1" && -f "$work/TEMP/OUTPUT.2" ]] || fail "print files: $(ls "$work/TEMP")"
cmp -s "$work/TEMP/OUTPUT.1" "$work/TEMP/OUTPUT.2" || fail "the two prints differ"
[[ $(head -c 7 "$work/TEMP/OUTPUT.1" | od -An -tx1 | tr -d ' \n') == 1b321b21010d0a ]] ||
    fail "no set-up line"
if grep -qF $'\x1br' "$work/TEMP/OUTPUT.1"; then fail "colour codes in a black-and-white print"; fi
dump=$("$dumper" "$work/TEMP/OUTPUT.1")
grep -qF "{ESC 2: line spacing 1/6 inch}" <<< "$dump" || fail "dump: $dump"
grep -qF "{FF}" <<< "$dump" || fail "dump without a form feed"
grep -qF "┌─" <<< "$dump" || fail "dump without the frame"

# A printer that is not ready: the fehrest-print beside the program finds no
# scheduler to hand the job to, and F7 on a result window ends the run with
# error 160 and the terminal is put back.
tmux_stop
tmux_start 80 25 xterm-256color "$work" env CUPS_SERVER="$TMUX_STATE/no-scheduler.sock" \
    "$fehrest"
tmux_skip_title Space
tmux_text "fhf "
tmux_keys F3
tmux_wait_for "۲]" 10
tmux_keys F7
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 160 ]] || fail "exit status $TMUX_EXIT_STATUS without a scheduler"
grep -q "^Runtime error 160 at PRN" "$TMUX_STATE/stderr" || fail "report: $(cat "$TMUX_STATE/stderr")"
tmux_terminal_restored
echo "menu and printing: ok"
