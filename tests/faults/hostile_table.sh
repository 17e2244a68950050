#!/usr/bin/env bash
# The hostile table: what a neighbour with write access to the data folder,
# TEMP/, the cache or PATH can do, one row per run, on the real binaries in
# tmux. Each row checks that nothing outside the working folder was touched,
# the exit status, and (where the program ran) that the terminal is as it was.
#
# Usage: hostile_table.sh ROW <fehrest> <fehrest-build> <fehrest-dump> <index source .tsv>
# Exit status 77 skips a row that cannot run here (it says why).
set -euo pipefail
row=$1
fehrest=$(realpath "$2")
builder=$(realpath "$3")
dumper=$(realpath "$4")
source_tsv=$(realpath "$5")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/../e2e/tmux_driver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/fehrest-hostile.XXXXXX")
chmod 755 "$work"
mkdir "$work/TEMP"
"$builder" "$source_tsv" "$work" >/dev/null
# Where the neighbour's links point: nothing may change here.
outside=$(mktemp -d "${TMPDIR:-/tmp}/fehrest-outside.XXXXXX")
echo "precious" >"$outside/precious"
mkdir "$outside/folder"
cleanups=()
cleanup() {
    local c
    for c in "${cleanups[@]}"; do eval "$c" || true; done
    rm -rf "$work" "$outside"
}
trap 'cleanup; _tmux_cleanup' EXIT
source "$(dirname "$0")/row_helpers.sh"

outside_state() {
    (cd "$outside" && find . -printf '%p %y %s %m\n' | sort && find . -type f -exec md5sum {} + | sort)
}
outside_before=$(outside_state)
expect_outside_untouched() {
    [[ $(outside_state) == "$outside_before" ]] || fail "something outside changed: $(outside_state)"
}

# The bytes that the word records of WORD_WITH_HITS start with.
readonly WORD_BYTES='\x93\x91\x92'

# Each start on a tmux server of its own: a server just told to stop may
# still be on its way out. The second run keeps its own server.
starts=0
start() {
    if [[ $TMUX_SOCKET != "$second_socket" ]]; then
        tmux_stop
        TMUX_SOCKET="fehrest-e2e-$$-$((starts += 1))"
    fi
    tmux_start 80 25 xterm-256color "$work" "$@" "$fehrest"
}
search_with_hits() {
    tmux_text "$WORD_WITH_HITS"
    tmux_keys F3
    tmux_wait_for "[۲]" 10
}
quit() {
    tmux_keys M-x
    expect_status 0
    tmux_terminal_restored
    tmux_stop
}
expect_status() {
    tmux_wait_exit "${2:-10}"
    [[ $TMUX_EXIT_STATUS == "$1" ]] || fail "ended with status $TMUX_EXIT_STATUS, expected $1"
}
expect_fatal() {
    expect_status "$1" "${2:-10}"
    grep -qF -- "Runtime error $1 at" "$TMUX_STATE/stderr" || fail "no 'Runtime error $1' reported"
    tmux_terminal_restored
}
wait_until() {
    local deadline=$((SECONDS + ${WAIT_SECONDS:-10}))
    until "$@"; do
        ((SECONDS <= deadline)) || return 1
        sleep 0.05
    done
}
list_rows() { tmux_screen | sed -n '3,23p'; }
# A copy of the program in $work/bin with a stand-in for the fehrest-print
# beside it that takes its printer jobs, which writes its process id first.
fake_spooler() {
    mkdir -p "$work/bin"
    cp "$fehrest" "$work/bin/fehrest"
    fehrest="$work/bin/fehrest"
    printf '#!/bin/sh\necho $$ >"%s/spooler.pid"\n%s\n' "$work" "$1" >"$work/bin/fehrest-print"
    chmod 755 "$work/bin/fehrest-print"
}
# A run that prints its result window to the stand-in; spooler is its
# process id.
print_to_stalled_spooler() {
    rm -f "$work/spooler.pid"
    start env PATH="$work/bin"
    to_main_window
    search_with_hits
    tmux_keys F7
    wait_until test -s "$work/spooler.pid" || fail "the spooler did not start"
    spooler=$(cat "$work/spooler.pid")
}
# The word list with each record of the word passed through a perl expression
# ($_ the record, $n how many records of the word came before it).
edit_word_records() {
    perl -e 'my ($file, $code) = @ARGV; open my $in, "<:raw", $file or die; local $/ = \24;
             my ($out, $n) = ("", 0);
             while (my $r = <$in>) {
                 if (substr($r, 0, 3) eq "'"$WORD_BYTES"'" && substr($r, 3, 1) eq " ") {
                     local $_ = $r; eval $code; die $@ if $@; $out .= $_; $n++;
                 } else { $out .= $r }
             }
             open my $o, ">:raw", $file or die; print $o $out;' "$work/MELQ03.qdn" "$1"
}
# The cancel question «انصراف (ب / خ)؟» on the message line.
cancel_question_shown() { tmux_has -P '\(.+/.+\)' 25; }
# The word's records replaced by 300 rounds over the index's main titles, so
# that its result window holds the whole index 300 times and prints for long.
slow_print_word() {
    perl -e 'my ($index, $list) = @ARGV; open my $i, "<:raw", $index or die; local $/ = \112;
             my ($n, @mains) = (0);
             while (my $r = <$i>) { $n++; push @mains, $n if substr($r, 98, 1) eq "*" }
             open my $l, "<:raw", $list or die; $/ = \24; my ($out, $done) = ("", 0);
             while (my $r = <$l>) {
                 if (substr($r, 0, 4) eq "'"$WORD_BYTES"' ") {
                     next if $done++;
                     for (1 .. 300) { $out .= sprintf("%-16s*%5d\r\n", "'"$WORD_BYTES"'", $_) for @mains }
                 } else { $out .= $r }
             }
             open my $o, ">:raw", $list or die; print $o $out;' "$work/MELQ01.qdn" "$work/MELQ03.qdn"
}
# A second tmux server for a second run at the same time: second CMD... runs
# CMD with the driver's state switched to it.
second_socket="fehrest-e2e-$$-second"
second_state=$(mktemp -d "${TMPDIR:-/tmp}/fehrest-e2e.XXXXXX")
cleanups+=("tmux -L '$second_socket' kill-server >/dev/null 2>&1; rm -rf '$second_state'")
second() {
    local socket=$TMUX_SOCKET state=$TMUX_STATE status=0
    TMUX_SOCKET=$second_socket TMUX_STATE=$second_state
    "$@" || status=$?
    TMUX_SOCKET=$socket TMUX_STATE=$state
    return $status
}
temp_files() { (cd "$work/TEMP" && ls -A | grep -v '^filler$' || true); }

case $row in
    result_file_link)
        # 1: a link in place of the first result file is passed over, kept, and
        # its target never written.
        ln -s "$outside/precious" "$work/TEMP/Srch1.QD\$"
        start
        to_main_window
        search_with_hits
        [[ -f $work/TEMP/Srch2.QD\$ && ! -L $work/TEMP/Srch2.QD\$ ]] || fail "no Srch2 made: $(temp_files)"
        tmux_keys_and_wait F10
        [[ ! -e $work/TEMP/Srch2.QD\$ ]] || fail "F10 left Srch2"
        [[ -L $work/TEMP/Srch1.QD\$ ]] || fail "the link was removed"
        quit
        ;;
    print_file_link)
        # 2: a dangling link in place of OUTPUT.1 is passed over; the job goes
        # to OUTPUT.2 in TEMP.
        ln -s "$outside/folder/x" "$work/TEMP/OUTPUT.1"
        start
        to_main_window
        search_with_hits
        print_to_file
        tmux_keys F7
        wait_until test -s "$work/TEMP/OUTPUT.2" || fail "no OUTPUT.2: $(temp_files)"
        [[ -L $work/TEMP/OUTPUT.1 && ! -e $outside/folder/x ]] || fail "the link was followed"
        quit
        ;;
    build_temporary_link)
        # 3: links where the builder's temporaries and its final names were are
        # neither followed nor kept as the final names.
        ln -s "$outside/folder/v" "$work/MELQ01.qdn.new"
        rm "$work/melq02.qdn"
        ln -s "$outside/precious" "$work/melq02.qdn"
        "$builder" "$source_tsv" "$work" >/dev/null || fail "the build failed"
        for f in MELQ01.qdn melq02.qdn MELQ03.qdn; do
            [[ -f $work/$f && ! -L $work/$f ]] || fail "$f is not a regular file"
        done
        "$dumper" --check "$work" >/dev/null || fail "the built files do not pass the check"
        ;;
    cache_link)
        # 4: a cache folder that is a link, or a folder of someone else's, is
        # not used; a folder of the user's own is, and is made private.
        mkdir "$work/cache"
        ln -s "$outside/folder" "$work/cache/fehrest"
        start env XDG_CACHE_HOME="$work/cache"
        to_main_window
        quit
        rm "$work/cache/fehrest"
        start env XDG_CACHE_HOME="$work/cache"
        to_main_window
        quit
        [[ $(stat -c %a "$work/cache/fehrest") == 700 ]] || fail "the cache folder is not private"
        [[ -n $(ls -A "$work/cache/fehrest") ]] || fail "nothing cached in the user's own folder"
        if (($(id -u) == 0)); then
            rm -rf "$work/cache/fehrest"
            mkdir -m 777 "$work/cache/fehrest"
            chown nobody "$work/cache/fehrest"
            start env XDG_CACHE_HOME="$work/cache"
            to_main_window
            quit
            [[ -z $(ls -A "$work/cache/fehrest") ]] || fail "another user's cache folder was used"
        fi
        ;;
    spooler_not_on_absolute_path)
        # 5: with no fehrest-print beside the program, "." or an empty or
        # relative PATH entry never finds the data folder's: there is no
        # spooler, error 160.
        mkdir "$work/program" "$work/bin"
        cp "$fehrest" "$work/program/fehrest"
        fehrest="$work/program/fehrest"
        printf '#!/bin/sh\n: >"%s/spooler-ran"\nexec /bin/cat >/dev/null\n' "$work" \
            >"$work/fehrest-print"
        chmod 755 "$work/fehrest-print"
        for path in ".:$work/bin" "$work/bin::/nonexistent" "$work/bin:" "TEMP/..:$work/bin"; do
            start env PATH="$path"
            to_main_window
            search_with_hits
            tmux_keys F7
            expect_fatal 160
            [[ ! -e $work/spooler-ran ]] || fail "PATH=$path ran the data folder's fehrest-print"
            tmux_stop
        done
        ;;
    spooler_stops_reading)
        # 6: a spooler that never reads: ESC and "f" abandon the job with the
        # spooler gone; a signal takes it along; left alone, error 160 after
        # 30 s.
        fake_spooler 'exec /bin/sleep 100000'
        print_to_stalled_spooler
        # The spooler is the pane's deepest process now: no helper that waits
        # on the program's reads will do.
        tmux_keys Escape
        wait_until cancel_question_shown || fail "ESC: no cancel question"
        tmux_text "f"
        expect_gone "$spooler"
        tmux_wait_for "[۲]" 10
        quit
        print_to_stalled_spooler
        pid=$(program_pid)
        kill -TERM "$pid"
        expect_gone "$pid"
        expect_gone "$spooler"
        tmux_wait_exit 10
        tmux_terminal_restored
        tmux_stop
        print_to_stalled_spooler
        expect_fatal 160 45
        expect_gone "$spooler"
        ;;
    data_file_fifo)
        # 7: a FIFO in place of any data file ends the start with error 5,
        # before the terminal is taken; the dumper refuses it too.
        for f in MELQ01.qdn melq02.qdn MELQ03.qdn; do
            mv "$work/$f" "$work/$f.kept"
            mkfifo "$work/$f"
            start
            expect_fatal 5
            grep -q "not a regular file" "$TMUX_STATE/stderr" || fail "$f: the message does not say why"
            ! grep -qF $'\e[?1049h' "$TMUX_STATE/output" || fail "$f: the terminal was taken"
            tmux_stop
            status=0
            timeout 10 "$dumper" --check "$work" >/dev/null 2>&1 || status=$?
            ((status == 1)) || fail "fehrest-dump --check ended with $status"
            status=0
            timeout 10 "$dumper" "$work/$f" >/dev/null 2>&1 || status=$?
            ((status == 1)) || fail "fehrest-dump $f ended with $status"
            rm "$work/$f"
            mv "$work/$f.kept" "$work/$f"
        done
        ;;
    two_runs_one_folder)
        # 8: a second run takes the next name; neither touches the other's file;
        # a name left by a run that ended is taken again.
        start
        to_main_window
        search_with_hits
        first=$(md5sum <"$work/TEMP/Srch1.QD\$")
        second start
        second to_main_window
        second search_with_hits
        [[ -f $work/TEMP/Srch2.QD\$ ]] || fail "the second run made no Srch2: $(temp_files)"
        [[ $(md5sum <"$work/TEMP/Srch1.QD\$") == "$first" ]] || fail "the second run wrote Srch1"
        second tmux_keys_and_wait F10
        [[ -f $work/TEMP/Srch1.QD\$ && ! -e $work/TEMP/Srch2.QD\$ ]] ||
            fail "the second run's F10 removed the wrong file: $(temp_files)"
        tmux_keys_and_wait F6
        tmux_keys_and_wait F6
        tmux_wait_for "[۲]" 10
        ! tmux_has "Runtime" 25 || fail "the first run failed"
        second quit
        quit
        start
        to_main_window
        search_with_hits
        [[ $(temp_files) == 'Srch1.QD$' ]] || fail "a finished run's name was not taken again: $(temp_files)"
        quit
        ;;
    signals_restore_terminal)
        # 9: each signal whose default ends the process puts the terminal back,
        # then ends the process by that signal.
        for sig in SEGV BUS FPE ILL ABRT TRAP SYS USR1 USR2 ALRM VTALRM PROF XCPU XFSZ; do
            start
            to_main_window
            pid=$(program_pid)
            kill -"$sig" "$pid"
            expect_gone "$pid"
            tmux_wait_exit 10
            number=$(kill -l "$sig")
            [[ $TMUX_EXIT_STATUS == $((128 + number)) ]] ||
                fail "SIG$sig: status $TMUX_EXIT_STATUS, expected $((128 + number))"
            tmux_terminal_restored
            bidi=$(grep -aoE $'\e\\[8[hl]' "$TMUX_STATE/output" | tail -n 1)
            [[ $bidi == $'\e[8h' ]] || fail "SIG$sig: BiDi explicit mode left on"
            sgr=$(grep -aoE $'\e\\[[0-9;]*m' "$TMUX_STATE/output" | tail -n 1)
            [[ $sgr == $'\e[m' || $sgr == $'\e[0m' ]] || fail "SIG$sig: colours left set (${sgr:1})"
            tmux_stop
        done
        ;;
    stdout_not_terminal)
        # 10: standard output into a file: nothing drawn, status 1, a message.
        start sh -c 'exec "$0" >"TEMP/screen"'
        expect_status 1
        grep -q "standard output is not a terminal" "$TMUX_STATE/stderr" || fail "no message"
        [[ ! -s $work/TEMP/screen ]] || fail "the screen went into the file"
        tmux_terminal_restored
        ;;
    build_killed_between_renames)
        # 11: a build killed between its renames leaves a new index beside the
        # old word list; the check says so, and the next build puts the rest
        # in place before anything else, even when its own source is bad.
        "$builder" --synthetic 2000 "$work/TEMP/big.tsv"
        mkdir "$work/TEMP/new"
        "$builder" "$work/TEMP/big.tsv" "$work/TEMP/new" >/dev/null
        status=0
        FEHREST_BUILD_KILL_AFTER_RENAMES=1 "$builder" "$work/TEMP/big.tsv" "$work" >/dev/null 2>&1 ||
            status=$?
        ((status == 137)) || fail "the build was not killed (status $status)"
        cmp -s "$work/MELQ01.qdn" "$work/TEMP/new/MELQ01.qdn" || fail "no rename before the kill"
        status=0
        report=$("$dumper" --check "$work" 2>&1) || status=$?
        ((status == 1)) && [[ $report == *"interrupted"* ]] || fail "the check says: $report"
        printf 'not a source\n' >"$work/TEMP/bad.tsv"
        status=0
        report=$("$builder" "$work/TEMP/bad.tsv" "$work" 2>&1) || status=$?
        ((status == 1)) && [[ $report == *"completed the switch"* ]] || fail "the next build says: $report"
        for f in MELQ01.qdn melq02.qdn MELQ03.qdn; do
            cmp -s "$work/$f" "$work/TEMP/new/$f" || fail "$f is not the new one"
        done
        [[ -z $(find "$work" -maxdepth 1 -name '*.new-*' -o -maxdepth 1 -name 'fehrest-build.*') ]] ||
            fail "left behind: $(ls "$work")"
        "$dumper" --check "$work" >/dev/null || fail "the completed set does not pass the check"
        start
        to_main_window
        quit
        ;;
    partial_output)
        # 12: a result file or a print file cut short is not left under its
        # name; a print stopped by a signal leaves no OUTPUT.N either.
        cp "$work/MELQ03.qdn" "$work/MELQ03.qdn.kept"
        slow_print_word
        start
        to_main_window
        search_with_hits
        print_to_file
        # ESC goes with F7, so that it is read while the long job runs.
        tmux_keys F7 Escape
        wait_until cancel_question_shown || fail "ESC: no cancel question"
        kill -TERM "$(program_pid)"
        tmux_wait_exit 10
        tmux_terminal_restored
        [[ -z $(temp_files | grep -v 'Srch1.QD\$') ]] || fail "a stopped print left $(temp_files)"
        tmux_stop
        mv "$work/MELQ03.qdn.kept" "$work/MELQ03.qdn"
        small_temp || skip "a full disk needs root to mount a small tmpfs"
        fill_temp
        start
        to_main_window
        tmux_text "$WORD_WITH_HITS"
        tmux_keys F3
        expect_fatal 101
        [[ -z $(temp_files) ]] || fail "a result cut short by a full disk left $(temp_files)"
        tmux_stop
        rm "$work/TEMP/filler"
        start
        to_main_window
        search_with_hits
        fill_temp
        print_to_file
        tmux_keys F7
        expect_fatal 101
        [[ -z $(temp_files | grep -v 'Srch1.QD\$') ]] || fail "a print cut short left $(temp_files)"
        ;;
    repeated_word_records)
        # 13: a thousand copies of a word record are taken once by F3 and by
        # Enter, and the check names them.
        start
        to_main_window
        search_with_hits
        size=$(stat -c %s "$work/TEMP/Srch1.QD\$")
        quit
        edit_word_records '$_ = $_ x 1000 if $n == 0'
        status=0
        report=$("$dumper" --check "$work" 2>&1) || status=$?
        ((status == 1)) && [[ $report == *"repeats record"* ]] || fail "the check says: $report"
        start
        to_main_window
        search_with_hits
        [[ $(stat -c %s "$work/TEMP/Srch1.QD\$") == "$size" ]] ||
            fail "the result file has $(stat -c %s "$work/TEMP/Srch1.QD\$") bytes, not $size"
        tmux_keys_and_wait F6
        tmux_keys_and_wait Enter
        once=$(list_rows)
        tmux_keys_and_wait Enter
        [[ $(list_rows) != "$once" ]] || fail "the second Enter stayed on the same entry"
        quit
        ;;
    word_record_past_index)
        # 14: word records that name entries past the index are not found.
        start
        to_main_window
        tmux_text "qqqq"
        tmux_keys_and_wait Enter
        not_found=$(tmux_row 25)
        quit
        edit_word_records 'substr($_, 17, 5) = " 9999"'
        start
        to_main_window
        before=$(list_rows)
        tmux_text "$WORD_WITH_HITS"
        tmux_keys Enter
        not_found_shown() { [[ $(tmux_row 25) == "$not_found" ]]; }
        wait_until not_found_shown || fail "Enter: no 'not found' message"
        [[ $(list_rows) == "$before" ]] || fail "Enter moved the window"
        tmux_keys_and_settle F3
        [[ $(tmux_row 25) == "$not_found" && -z $(temp_files) ]] || fail "F3 made $(temp_files)"
        quit
        ;;
    result_file_defects)
        # 15: fehrest-dump names each defect of a result file and exits 1.
        result=$work/TEMP/Srch1.QD\$
        {
            head -c 262 /dev/zero
            printf '\xff\xff\xff\xff'
            head -c 246 /dev/zero
            printf '\x0f\x27\x00\x00=\x01'
            printf '\x00\x00\x00\x00*\x09'
        } >"$result"
        status=0
        "$dumper" "$result" >"$work/TEMP/out" 2>"$work/TEMP/err" || status=$?
        ((status == 1)) || fail "fehrest-dump ended with $status"
        for defect in "past the index" "kind 9" "negative"; do
            grep -q "$defect" "$work/TEMP/err" || fail "'$defect' not named: $(cat "$work/TEMP/err")"
        done
        [[ $(grep -c ' record ' "$work/TEMP/out") == 2 ]] || fail "the entries are not shown"
        ;;
    *)
        echo "unknown row $row" >&2
        exit 2
        ;;
esac
expect_outside_untouched
echo "hostile $row: passed"
