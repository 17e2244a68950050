#!/usr/bin/env bash
# The fault table, one row per run, on the real binary in tmux: each fault must
# end the program with its message and exit status (or not end it, where the
# row says so) and leave the terminal as it was: the same stty modes, the
# cursor visible, the main screen back.
#
# Usage: fault_table.sh ROW <fehrest> <fehrest-build> <index source .tsv>
# Exit status 77 skips a row that cannot run here (it says why).
set -euo pipefail
row=$1
fehrest=$(realpath "$2")
builder=$(realpath "$3")
source_tsv=$(realpath "$4")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/../e2e/tmux_driver.sh"

# The working directory: the sample's three data files and an empty TEMP/, in
# a place a second user can reach (mktemp -d makes it private).
work=$(mktemp -d "${TMPDIR:-/tmp}/fehrest-fault.XXXXXX")
chmod 755 "$work"
mkdir "$work/TEMP"
"$builder" "$source_tsv" "$work" >/dev/null
cleanups=()
cleanup() {
    local c
    for c in "${cleanups[@]}"; do eval "$c" || true; done
    rm -rf "$work"
}
trap 'cleanup; _tmux_cleanup' EXIT
source "$(dirname "$0")/row_helpers.sh"

# The access rows need a user without root's override of file modes.
user_prefix=()
as_plain_user() {
    if (($(id -u) != 0)); then return 0; fi
    local user=fehrest-test
    # Rows run in parallel: one of them makes the user, under a lock.
    flock "${TMPDIR:-/tmp}/fehrest-test-user.lock" bash -c \
        "id '$user' >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin '$user'" \
        2>/dev/null || skip "cannot create the user $user for an access test"
    command -v setpriv >/dev/null || skip "setpriv is missing"
    setpriv --reuid="$user" --regid="$user" --init-groups test -x "$fehrest" ||
        skip "$user cannot run $fehrest (a directory above it is closed)"
    chown -R "$user:" "$work"
    user_prefix=(setpriv --reuid="$user" --regid="$user" --init-groups)
}

start() { tmux_start 80 25 xterm-256color "$work" "${user_prefix[@]}" "$@" "$fehrest"; }

# A search for the word with hits, which opens result window 2.
search_with_hits() {
    tmux_text "$WORD_WITH_HITS"
    tmux_keys F3
}

expect_end() {
    local status=$1 message=$2
    tmux_wait_exit 10
    [[ $TMUX_EXIT_STATUS == "$status" ]] ||
        fail "ended with status $TMUX_EXIT_STATUS, expected $status"
    grep -qF -- "$message" "$TMUX_STATE/stderr" || fail "no '$message' reported"
    tmux_terminal_restored
}

expect_fatal() { expect_end "$1" "Runtime error $1 at"; }

# Changes every pointer of the word tree's root block to a block (or, in a tree
# of one level, a word record) far outside its file; the root itself stays
# readable, so the program starts and fails at the first lookup.
point_root_outside() {
    local tree=$work/melq02.qdn levels root count i
    levels=$(od -An -t u1 -j 3 -N 1 "$tree" | tr -d ' ')
    root=$(od -An -t d4 -j $((8 * levels - 4)) -N 4 "$tree" | tr -d ' ')
    count=$(od -An -t d2 -j $((512 * root)) -N 2 "$tree" | tr -d ' ')
    for ((i = 0; i < count; i++)); do
        printf '\xff\xff\xff\x0f' |
            dd of="$tree" bs=1 seek=$((512 * root + 2 + 21 * i + 17)) conv=notrunc status=none
    done
}

# Each cell of the screen with its colours, to compare two screens.
screen_cells() { tmux_screen -e | perl "$(dirname "$0")/screen_cells.pl"; }

# A copy of the program in $work/bin, where it looks for the fehrest-print
# that takes its printer jobs; with a script, a stand-in fehrest-print there.
program_in_bin() {
    mkdir -p "$work/bin"
    cp "$fehrest" "$work/bin/fehrest"
    fehrest="$work/bin/fehrest"
    if [[ $# -gt 0 ]]; then
        printf '#!/bin/sh\n%s\n' "$1" >"$work/bin/fehrest-print"
        chmod 755 "$work/bin/fehrest-print"
    fi
}

# Checksums of the three data files in a directory, one line.
data_sums() { (cd "$1" && cat MELQ01.qdn melq02.qdn MELQ03.qdn 2>/dev/null | md5sum); }

# Nothing in the directory but the three data files (and what the row put there).
expect_no_leftovers() {
    local extra
    extra=$(find "$1" -mindepth 1 -maxdepth 1 ! -name MELQ01.qdn ! -name melq02.qdn \
        ! -name MELQ03.qdn ! -name TEMP ! -name '*.tsv' ! -name filler)
    [[ -z $extra ]] || fail "left behind in OUTDIR: $extra"
}

# Each data file in the work directory is the same as in one of the two given.
each_file_whole() {
    local f
    for f in MELQ01.qdn melq02.qdn MELQ03.qdn; do
        cmp -s "$work/$f" "$1/$f" || cmp -s "$work/$f" "$2/$f" || return 1
    done
}

# fehrest-build of a large source into a directory that holds the sample's
# files, interrupted by a signal while it writes: afterwards the directory
# holds the old files or the complete new ones, never a mix, and nothing
# else; after SIGKILL, which no program can hold off, each data file is whole.
interrupt_build() {
    local sig=$1 old=$2 new=$3 pid i
    "$builder" "$work/big.tsv" "$work" >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 2000); do
        compgen -G "$work/*.new-*" >/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.002
    done
    kill -"$sig" "$pid" 2>/dev/null || true
    wait "$pid" || true
    local now
    now=$(data_sums "$work")
    if [[ $sig == KILL ]]; then
        # SIGKILL cannot be held off: between two of the three renames it leaves
        # old and new files side by side, but never a half-written one.
        each_file_whole "$work/TEMP/old" "$work/TEMP/new" || fail "SIGKILL left a half-written data file"
    else
        [[ $now == "$old" || $now == "$new" ]] || fail "SIG$sig left a mixed set of data files"
        expect_no_leftovers "$work"
    fi
    rm -f "$work"/*.new-* "$work/fehrest-build.switch"
    "$builder" "$source_tsv" "$work" >/dev/null
}

case $row in
    build_failing)
        old=$(data_sums "$work")
        { cat "$source_tsv"; printf 'x\t1\t0\t0\tbad level\n'; } >"$work/bad.tsv"
        status=0
        "$builder" "$work/bad.tsv" "$work" 2>"$work/TEMP/err" || status=$?
        ((status == 1)) || fail "a bad source ended the build with status $status"
        grep -q "bad.tsv:[0-9]*:" "$work/TEMP/err" || fail "no line named: $(cat "$work/TEMP/err")"
        [[ $(data_sums "$work") == "$old" ]] || fail "a failed build changed the data files"
        expect_no_leftovers "$work"
        # A full disk while writing: the old files stay, no temporary is left.
        if (($(id -u) == 0)); then
            out=$work/TEMP/out
            mkdir "$out"
            size=$(( ($(cat "$work"/MELQ01.qdn "$work"/melq02.qdn "$work"/MELQ03.qdn | wc -c) / 4096 + 4) * 4096 ))
            mount -t tmpfs -o size=$size tmpfs "$out" || skip "cannot mount a tmpfs"
            cleanups+=("umount '$out'")
            cp "$work"/MELQ01.qdn "$work"/melq02.qdn "$work"/MELQ03.qdn "$out"
            status=0
            "$builder" "$source_tsv" "$out" 2>/dev/null || status=$?
            ((status == 1)) || fail "a full disk ended the build with status $status"
            [[ $(data_sums "$out") == "$old" ]] || fail "a full disk changed the data files"
            expect_no_leftovers "$out"
        fi
        ;;
    build_interrupted)
        "$builder" --synthetic 32767 "$work/big.tsv"
        mkdir "$work/TEMP/new"
        "$builder" "$work/big.tsv" "$work/TEMP/new" >/dev/null 2>&1
        mkdir "$work/TEMP/old"
        cp "$work"/MELQ01.qdn "$work"/melq02.qdn "$work"/MELQ03.qdn "$work/TEMP/old"
        old=$(data_sums "$work")
        new=$(data_sums "$work/TEMP/new")
        for sig in INT TERM HUP KILL; do interrupt_build "$sig" "$old" "$new"; done
        ;;
    missing_index)
        rm "$work/MELQ01.qdn"
        start
        expect_fatal 2
        ! grep -q "▒" "$TMUX_STATE/output" || fail "the title screen was shown"
        ;;
    index_unreadable)
        as_plain_user
        chmod 000 "$work/MELQ01.qdn"
        start
        expect_fatal 5
        ;;
    tree_missing | list_missing)
        [[ $row == tree_missing ]] && rm "$work/melq02.qdn" || rm "$work/MELQ03.qdn"
        start
        expect_fatal 2
        ! grep -q "▒" "$TMUX_STATE/output" || fail "the title screen was shown"
        ;;
    tree_unreadable)
        as_plain_user
        chmod 000 "$work/melq02.qdn"
        start
        expect_fatal 5
        ;;
    tree_outside_file)
        point_root_outside
        start
        to_main_window
        tmux_text "$WORD_WITH_HITS"
        tmux_keys Enter
        expect_fatal 100
        ;;
    no_temp_dir)
        rmdir "$work/TEMP"
        start
        to_main_window
        search_with_hits
        expect_fatal 3
        ;;
    temp_not_writable)
        as_plain_user
        chmod 555 "$work/TEMP"
        start
        to_main_window
        search_with_hits
        expect_fatal 5
        ;;
    disk_full_result)
        small_temp || skip "a full disk for the result file needs root to mount a small tmpfs"
        fill_temp
        start
        to_main_window
        search_with_hits
        expect_fatal 101
        ;;
    disk_full_print)
        # The print file takes a name no file has yet, so only a full disk
        # made by the test will do.
        small_temp || skip "a full disk for the print file needs root to mount a small tmpfs"
        start
        to_main_window
        search_with_hits
        tmux_wait_for "[۲]" 10
        fill_temp
        print_to_file
        tmux_keys F7
        expect_fatal 101
        ;;
    spooler_missing | spooler_failing)
        if [[ $row == spooler_missing ]]; then
            program_in_bin
        else
            program_in_bin 'cat >/dev/null; exit 1'
        fi
        start env PATH="$work/bin"
        to_main_window
        search_with_hits
        tmux_wait_for "[۲]" 10
        tmux_keys F7
        expect_fatal 160
        ;;
    sigterm)
        start
        to_main_window
        pid=$(program_pid)
        kill -TERM "$pid"
        expect_gone "$pid"
        tmux_wait_exit 10
        tmux_terminal_restored
        ;;
    sighup)
        # The hangup alone, with the terminal still there: put back, then gone.
        start
        to_main_window
        pid=$(program_pid)
        kill -HUP "$pid"
        expect_gone "$pid"
        tmux_wait_exit 10
        tmux_terminal_restored
        tmux_stop
        # The terminal closed under it: no process may stay behind, spinning
        # on a terminal that is gone.
        start
        to_main_window
        pid=$(program_pid)
        tmux_stop
        expect_gone "$pid"
        ;;
    ctrl_c)
        start
        to_main_window
        tmux_keys C-c
        tmux_wait_exit 10
        [[ $TMUX_EXIT_STATUS == 255 ]] || fail "Ctrl-C ended with status $TMUX_EXIT_STATUS"
        grep -qF "^C" "$TMUX_STATE/stderr" "$TMUX_STATE/output" || fail "no ^C shown"
        tmux_terminal_restored
        ;;
    resize_in_menu)
        start
        to_main_window
        escape
        tmux_text "]"
        tmux_wait_for "F7" 10
        before=$(screen_cells)
        _tmux resize-window -t e2e -x 60 -y 20
        tmux_wait_for "at least 80 x 25" 10
        _tmux resize-window -t e2e -x 80 -y 25
        same_as_before() { [[ $(screen_cells) == "$before" ]]; }
        tmux_wait_until 20 "the screen differs after growing back" same_as_before
        # The menu still works: ESC leaves it, Alt-X ends the program.
        escape
        tmux_keys M-x
        tmux_wait_exit 10
        [[ $TMUX_EXIT_STATUS == 0 ]] || fail "Alt-X ended with status $TMUX_EXIT_STATUS"
        tmux_terminal_restored
        ;;
    *)
        echo "unknown row $row" >&2
        exit 2
        ;;
esac
echo "fault $row: passed"
