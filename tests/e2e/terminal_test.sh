#!/usr/bin/env bash
# The terminal backend in a real terminal: runs fehrest-keyshow in tmux with
# the given TERM and checks what a user sees and types. Glyphs are presentation
# forms, colours map PC to ANSI (bright as bold on 8-colour terminals), every
# key the program acts on arrives with its PC code, a small window shows the
# size notice and a resize is no key, and the terminal is back in normal mode
# after Alt-X, after Ctrl-C (status 255, "^C"), during a suspend and after
# SIGTERM.
#
# Usage: terminal_test.sh <fehrest-keyshow binary> <TERM>
set -euo pipefail
keyshow=$(realpath "$1")
term=$2
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"

colours=16
[[ $term == linux ]] && colours=8
pc_to_ansi=(0 4 2 6 1 5 3 7)

# The style a PC foreground/background pair must show as.
expected_style() {
    local fore=$1 back=$2 fg bold=0
    fg=${pc_to_ansi[fore & 7]}
    if ((fore & 8)); then
        if ((colours == 16)); then fg=$((fg + 8)); else bold=1; fi
    fi
    echo "fg=$fg bg=${pc_to_ansi[back]} bold=$bold"
}

check_style() {
    local row=$1 col=$2 fore=$3 back=$4 got want
    got=$(tmux_style_at "$row" "$col")
    want=$(expected_style "$fore" "$back")
    [[ $got == "$want" ]] || fail "cell $col,$row: PC $fore on $back shows as '$got', not '$want'"
}

start_keyshow() {
    tmux_start "${1:-80}" "${2:-25}" "$term" "$TMUX_STATE" "$keyshow"
}

# ---- glyphs and colours, then every key, then Alt-X
start_keyshow
tmux_wait_for "Alt-X ends" 10

letters=$(tmux_row 4)
letters=${letters#*Letters:}
letters=${letters// /}
letters=${letters%║}
[[ $letters == "ﺂﺌﺀﺍﺎﺐﺒﭗﭙﺖﺘﺚﺜﺞﺠﭻﭽﺢﺤﺦﺨﺪﺬﺮﺰﮋﺲﺴﺶﺸﺺﺼﺾﻀﻄ" ]] || fail "letters 8D..AF show as '$letters'"
tmux_has "ﻈﻉﻊﻌﻋﻍﻎﻐﻏﻒﻔﻖﻘﮏﮑﮓﮕﻞﻼﻠﻢﻤﻦﻨﻮﻪﻬﻫﯽﯼﯿ" 5 || fail "letters E0..FE"
tmux_has "ﺖﺴﺮﻬﻔ ﺐﺎﺘﮑ ﻢﺎﻠﺴ" 6 || fail "words"
tmux_has "۰۱۲۳۴۵۶۷۸۹،ـ؟" 7 || fail "digits and punctuation"
tmux_has "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" 11 || fail "box characters"
tmux_has "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂" 12 || fail "control glyphs"
tmux_has "╔══" 1 || fail "frame"
# No base Arabic letter anywhere: a terminal would reshape it.
if tmux_has -P '[\x{0621}-\x{063A}\x{0641}-\x{064A}\x{067E}-\x{06D3}]'; then fail "a base Arabic letter on the screen"; fi

check_style 1 1 14 1  # the frame, yellow on blue
for fore in $(seq 1 15); do check_style 9 $((14 + fore * 4)) "$fore" 0; done
check_style 9 14 0 7
for back in $(seq 0 7); do check_style 10 $((14 + back * 4)) 15 "$back"; done

n=0
expect_key() {  # expect_key "<code> extended <0|1>" send-function args...
    local want=$1
    shift
    "$@"
    n=$((n + 1))
    tmux_wait_for "Key $n: code $want" 10
}
expect_key "61 extended 1 F3" tmux_keys F3
expect_key "89 extended 1 Shift-F6" tmux_keys S-F6
expect_key "64 extended 1 F6" tmux_keys F6
expect_key "65 extended 1 F7" tmux_keys F7
expect_key "68 extended 1 F10" tmux_keys F10
expect_key "27 extended 0" tmux_keys Escape
expect_key "72 extended 1 Up" tmux_keys Up
expect_key "80 extended 1 Down" tmux_keys Down
expect_key "75 extended 1 Left" tmux_keys Left
expect_key "77 extended 1 Right" tmux_keys Right
expect_key "71 extended 1 Home" tmux_keys Home
expect_key "79 extended 1 End" tmux_keys End
expect_key "73 extended 1 PgUp" tmux_keys PPage
expect_key "81 extended 1 PgDn" tmux_keys NPage
expect_key "13 extended 0" tmux_keys Enter
expect_key "8 extended 0" tmux_keys BSpace
expect_key "97 extended 0" tmux_text "a"
expect_key "97 extended 0" tmux_text "ش"   # sheen on a Persian layout: the a key
expect_key "49 extended 0" tmux_text "۱"
# What the Linux console and rxvt send.
expect_key "61 extended 1 F3" tmux_bytes 1b 5b 5b 43
expect_key "89 extended 1 Shift-F6" tmux_bytes 1b 5b 32 39 7e
expect_key "71 extended 1 Home" tmux_bytes 1b 5b 31 7e
expect_key "79 extended 1 End" tmux_bytes 1b 5b 38 7e
expect_key "27 extended 0" tmux_keys Escape    # and ESC again, after other keys
[[ $(tmux_flag cursor_flag) == 1 ]] || fail "cursor hidden while the program shows it"
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X ended with status $TMUX_EXIT_STATUS"
tmux_terminal_restored
# Modes the screen does not show: the bidi mode explicit while running and
# implicit after, the underline cursor while shown and the user's shape after.
output=$(cat -v "$TMUX_STATE/output")
if [[ $term == linux ]]; then under='^[[?2c' normal='^[[?0c'; else under='^[[3 q' normal='^[[0 q'; fi
frame_corner=$(printf '╔' | cat -v)
# The program runs inside tmux: the mode goes out through its passthrough too.
explicit='^[[8l^[Ptmux;^[^[[8l^[\' implicit='^[[8h^[Ptmux;^[^[[8h^[\'
# Each in turn after the one before; the failure names the first one missing
# (a program built from older sources sends other bytes from the start).
rest=$output
for step in "the explicit bidi mode:$explicit" "the underline cursor:$under" \
    "the frame:$frame_corner" "the implicit bidi mode:$implicit" "the normal cursor:$normal"; do
    [[ $rest == *"${step#*:}"* ]] ||
        fail "bidi mode or cursor shape not set and put back: ${step%%:*} (${step#*:})" \
            "missing where it belongs in: $output"
    rest=${rest#*"${step#*:}"}
done
tmux_stop

# ---- ESC X is Alt-X too
start_keyshow
tmux_wait_for "Alt-X ends" 10
tmux_bytes 1b 58
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "ESC X ended with status $TMUX_EXIT_STATUS"
tmux_stop

# ---- Ctrl-C: the break request
start_keyshow
tmux_wait_for "Alt-X ends" 10
tmux_keys C-c
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 255 ]] || fail "Ctrl-C ended with status $TMUX_EXIT_STATUS"
grep -qF "^C" "$TMUX_STATE/stderr" || fail "no ^C echoed"
tmux_terminal_restored
tmux_stop

# ---- SIGINT (Ctrl-C while break checking is on): the break request as well
start_keyshow
tmux_wait_for "Alt-X ends" 10
pid=$(ps -o pid= --ppid "$(tmux_flag pane_pid)" | tr -d ' ')
kill -INT "$pid"
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 255 ]] || fail "SIGINT ended with status $TMUX_EXIT_STATUS"
tmux_terminal_restored
tmux_stop

# ---- too small a window, then grown: a notice, then the whole screen at the
# top left with the rest blank; shrunk to almost nothing and grown back: the
# whole screen again. A resize is no key.
start_keyshow 60 20
tmux_wait_for "at least 80 x 25"
_tmux resize-window -t e2e -x 100 -y 30
tmux_wait_for "Alt-X ends" 10
tmux_has "╔══" 1 || fail "no full redraw after growing"
screen=$(tmux_screen)
below=$(sed -n '26,30p' <<< "$screen")
[[ -z ${below// /} ]] || fail "rows below 25 not blank"
right=$(while IFS= read -r line; do echo "${line:80}"; done <<< "$screen")
[[ -z ${right//[$' \n']/} ]] || fail "columns right of 80 not blank"
tmux_keys F3
tmux_wait_for "Key 1: code 61"
_tmux resize-window -t e2e -x 12 -y 2
notice_persian() { tmux_has -P '[\x{FB50}-\x{FDFF}\x{FE70}-\x{FEFF}]'; }
tmux_wait_until 10 "no Persian notice at 12 x 2" notice_persian  # its first lines
_tmux resize-window -t e2e -x 80 -y 25
tmux_wait_for "Alt-X ends" 10
tmux_has "Key 1: code 61" 14 || fail "the screen not redrawn whole after growing back"
tmux_keys F6
tmux_wait_for "Key 2: code 64"   # the resizes were not taken for keys
tmux_keys M-x
tmux_wait_exit 10
tmux_terminal_restored
tmux_stop

# ---- a suspend gives the terminal back; on its return the screen is whole
# again. A shell with job control runs it, as a user's would, and brings it
# back with fg once a line is typed.
tmux_start 80 25 "$term" "$TMUX_STATE" bash --norc -i -c \
    'set -m; "$0"; if (($? == 148)); then read -r _; fg; fi' "$keyshow"
tmux_wait_for "Alt-X ends" 10
tmux_keys F3
tmux_wait_for "Key 1: code 61"
# The program is the shell's child, below the pane's wrapper; other tests may
# be running the same binary at the same time.
shell=$(ps -o pid= --ppid "$(tmux_flag pane_pid)" | tr -d ' ')
pid=$(ps -o pid= --ppid "$shell" | tr -d ' ')
[[ -n $pid ]] || fail "no keyshow process under the shell"
kill -TSTP "$pid"
stopped() { [[ $(ps -o stat= -p "$pid") == T* ]]; }
tmux_wait_until 20 "SIGTSTP did not stop the program" stopped
# tmux takes in what the program wrote as it stopped in its own time.
main_screen() { [[ $(tmux_flag alternate_on) == 0 ]]; }
normal_cursor_keys() { [[ $(tmux_flag keypad_cursor_flag) == 0 ]]; }
tmux_wait_until 20 "stopped, but still on the alternate screen" main_screen
tmux_wait_until 20 "stopped, but cursor keys in application mode" normal_cursor_keys
tmux_keys Enter
tmux_wait_for "Alt-X ends" 10
tmux_has "Key 1: code 61" 14 || fail "the screen not redrawn whole after the suspend"
tmux_keys F6
tmux_wait_for "Key 2: code 64"
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "ended with status $TMUX_EXIT_STATUS after the suspend"
tmux_terminal_restored
tmux_stop

# ---- SIGTERM while waiting for a key
start_keyshow
tmux_wait_for "Alt-X ends" 10
pid=$(ps -o pid= --ppid "$(tmux_flag pane_pid)" | tr -d ' ')
[[ -n $pid ]] || fail "no keyshow process"
kill -TERM "$pid"
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 143 ]] || fail "SIGTERM ended with status $TMUX_EXIT_STATUS"
tmux_terminal_restored
tmux_stop

# ---- a closed terminal ends the program at once
start_keyshow
tmux_wait_for "Alt-X ends" 10
pid=$(ps -o pid= --ppid "$(tmux_flag pane_pid)" | tr -d ' ')
_tmux kill-pane -t e2e
deadline=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null && ((SECONDS <= deadline)); do sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAIL: still running after its terminal closed" >&2
    exit 1
fi
echo "terminal test passed with TERM=$term"
