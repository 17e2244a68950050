# Helpers of the fault and hostile tables, sourced after the tmux driver once
# $work (the working folder) and the cleanups array are set.

skip() { echo "skipped: $*"; exit 77; }

# The word «باب» (chapter) stands in every address line of the sample: its
# letters typed with their Latin keys, then the blank for the final form.
readonly WORD_WITH_HITS="fhf "

# Title screen, then the main window.
to_main_window() { tmux_skip_title Enter; }

# ESC alone: the program takes it once the escape delay has passed, so the
# next key is not taken for an Alt combination. Every ESC here changes the
# screen (the menu, the cancel question).
escape() { tmux_keys_and_wait Escape; }

# ESC, the Print box, Output, File, ESC: the output device becomes the file.
print_to_file() {
    escape
    tmux_text "]"
    tmux_wait_for "PRINTER" 10
    tmux_text "o"
    tmux_wait_for "Printer " 10
    tmux_text "f"
    tmux_wait_for "FILE" 10
    escape
}

# The process started in the pane (the wrapper's child), by its own id.
program_pid() {
    local pids
    pids=$(pgrep -P "$(tmux_flag pane_pid)") || true
    read -r pids _ <<< "$pids" || true
    [[ -n $pids ]] || fail "the program is not running"
    echo "$pids"
}

# TEMP on a tmpfs of one page, mounted by the test (root only).
small_temp() {
    (($(id -u) == 0)) && mount -t tmpfs -o size=4k,mode=755 tmpfs "$work/TEMP" 2>/dev/null ||
        return 1
    cleanups+=("umount '$work/TEMP'")
}

# Fills the small TEMP up to its last byte.
fill_temp() { cat /dev/zero >"$work/TEMP/filler" 2>/dev/null || true; }

# The process with this id is gone soon (one left spinning never goes), and
# not a zombie that nobody waited for.
expect_gone() {
    local pid=$1 deadline=$((SECONDS + 20))
    while ((SECONDS <= deadline)); do
        [[ -e /proc/$pid ]] || return 0
        sleep 0.05
    done
    ps -o pid,stat,pcpu,cmd -p "$pid" >&2 || true
    fail "process $pid still there 20 seconds later"
}
