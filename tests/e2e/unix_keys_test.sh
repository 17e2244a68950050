#!/usr/bin/env bash
# What a Unix user expects of fehrest in a real terminal, one case a run:
#   suspend    Ctrl-Z gives the terminal back to the shell, fg brings the
#              screen back, and the fg typed is not taken as a search word
#   too-small  a window below 80 x 25 shows a notice that fits it (read at 20
#              columns) in Persian and English; keys do nothing meanwhile but
#              Alt-X, which ends the program
#   no-colour  NO_COLOR set and not empty: no colours, reverse video instead;
#              NO_COLOR empty: colours as usual
#   zwnj       a word typed on a Persian layout with a ZWNJ (سنگ‌زنی) finds the
#              sample's entry as the same word typed with Latin keys does
#
# Usage: unix_keys_test.sh <fehrest> <fehrest-build> <index source .tsv> CASE
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/tmux_driver.sh"
fehrest=$(realpath "$1")
work=$(tmux_work_dir "$(realpath "$2")" "$(realpath "$3")")

search_field() { tmux_row 24; }
field_is_not() { [[ $(search_field) != "$1" ]]; }
type_word() {
    local before
    before=$(search_field)
    tmux_text "$1"
    tmux_wait_until 10 "the search field did not change for '$1'" field_is_not "$before"
    tmux_settle
}
clear_search_line() {
    tmux_keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
    tmux_settle
}
# Only the text of the screen, one line, blanks squeezed.
screen_words() {
    local screen
    screen=$(tmux_screen)
    tr -s ' \n' '  ' <<< "$screen"
}

suspend_case() {
    local prompt='fehrest-shell$' field  # the blank after it is not captured
    # An interactive shell with job control; its prompt on the terminal.
    printf "PS1='%s '\n" "$prompt" > "$TMUX_STATE/bashrc"
    tmux_start 80 25 xterm-256color "$work" bash --norc --noprofile -c \
        'exec 2>&1; exec bash --noprofile --rcfile "$0" -i' "$TMUX_STATE/bashrc"
    # The shell waits in a select, which the driver cannot tell from work:
    # the prompt is watched for on the screen alone.
    shows() { tmux_has "$1"; }
    tmux_wait_until 10 "no shell prompt" shows "$prompt"
    tmux_text "$fehrest"
    tmux_keys Enter
    tmux_skip_title Home
    field=$(search_field)
    tmux_keys C-z
    back_at_shell() { tmux_has "Stopped" && [[ $(tmux_flag alternate_on) == 0 ]]; }
    tmux_wait_until 10 "Ctrl-Z did not give the terminal back to the shell" back_at_shell
    [[ $(tmux_flag cursor_flag) == 1 ]] || fail "the cursor is hidden at the shell"
    tmux_text "fg"
    tmux_keys Enter
    tmux_wait_for "[1]" 10
    [[ $(tmux_flag alternate_on) == 1 ]] || fail "fg did not take the alternate screen again"
    [[ $(search_field) == "$field" ]] || fail "the search line changed: $(search_field)"
    tmux_keys M-x
    tmux_wait_until 10 "no shell prompt after Alt-X" shows "$prompt"
    tmux_text 'echo "status=$?"'
    tmux_keys Enter
    tmux_wait_until 10 "fehrest did not end with status 0" shows "status=0"
}

too_small_case() {
    local before after
    tmux_start 80 25 xterm-256color "$work" "$fehrest"
    tmux_skip_title Home
    # The text and the cursor: a redraw may give a blank another foreground,
    # which no one sees.
    before="$(tmux_screen) $(tmux_flag cursor_x,cursor_y)"
    _tmux resize-window -t e2e -x 40 -y 20
    tmux_wait_for "enlarge" 10
    # Keys that would move, search, open the menu and toggle the sub titles.
    tmux_keys Down Down PageDown Enter
    tmux_text "fhf"
    tmux_keys_and_settle F3
    # ESC alone: once the program has read it and waits for a key again, the
    # escape delay is over, and the letters after it are no Alt keys.
    tmux_keys_and_settle Escape
    tmux_text "nt"
    tmux_keys Escape
    tmux_settle
    _tmux resize-window -t e2e -x 20 -y 20
    tmux_wait_for "enlarge" 10
    local words
    words=$(screen_words)
    [[ $words == *"fehrest needs a window of at least 80 x 25; please enlarge it."* ]] ||
        fail "the English notice is cut at 20 columns: $words"
    tmux_has "۸۰" && tmux_has "۲۵" || fail "no Persian 80 and 25 in the notice"
    tmux_has -P '[\x{FB50}-\x{FDFF}\x{FE70}-\x{FEFF}]' || fail "no Persian words in the notice"
    _tmux resize-window -t e2e -x 80 -y 25
    tmux_wait_for "[1]" 10
    after="$(tmux_screen) $(tmux_flag cursor_x,cursor_y)"
    [[ $after == "$before" ]] || fail "keys acted while the window was too small"
    _tmux resize-window -t e2e -x 30 -y 10
    tmux_wait_for "enlarge" 10
    tmux_keys M-x
    tmux_wait_exit 10
    [[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X at the notice ended with $TMUX_EXIT_STATUS"
    tmux_terminal_restored
}

# Whether SGR sequences in the text set a colour.
coloured() {
    grep -qP '\e\[([0-9]+;)*(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)[;m]' <<< "$1"
}

no_colour_case() {
    local screen
    tmux_start 80 25 xterm-256color "$work" env NO_COLOR=1 "$fehrest"
    tmux_skip_title Home
    screen=$(tmux_screen -e)
    if coloured "$screen"; then fail "colours with NO_COLOR set"; fi
    [[ $screen == *$'\e[7m'* || $screen == *';7m'* || $screen == *$'\e[7;'* ]] ||
        fail "no reverse video with NO_COLOR set"
    tmux_keys M-x
    tmux_wait_exit 10
    tmux_stop

    tmux_start 80 25 xterm-256color "$work" env NO_COLOR= "$fehrest"
    tmux_skip_title Home
    screen=$(tmux_screen -e)
    coloured "$screen" || fail "an empty NO_COLOR took the colours away"
}

zwnj_case() {
    local latin found first
    tmux_start 80 25 xterm-256color "$work" "$fehrest"
    tmux_skip_title Home
    first=$(tmux_row 3)
    # سنگ‌زنی with Latin keys: the blank gives گ its final form, as the ZWNJ does.
    type_word "sk' ckd "
    latin=$(search_field)
    tmux_keys_and_wait Enter
    found=$(tmux_row 3)
    [[ $found != "$first" ]] || fail "the Latin keys did not find the entry"
    tmux_keys Home
    clear_search_line
    type_word $'سنگ\u200cزنی '
    [[ $(search_field) == "$latin" ]] ||
        fail "the Persian layout gave '$(search_field)', the Latin keys '$latin'"
    tmux_keys_and_wait Enter
    [[ $(tmux_row 3) == "$found" ]] || fail "the word with a ZWNJ did not find the entry"
}

case ${4:-} in
    suspend) suspend_case ;;
    too-small) too_small_case ;;
    no-colour) no_colour_case ;;
    zwnj) zwnj_case ;;
    *) echo "usage: $0 <fehrest> <fehrest-build> <index.tsv> suspend|too-small|no-colour|zwnj" >&2
       exit 2 ;;
esac
echo "unix keys, $4: passed"
