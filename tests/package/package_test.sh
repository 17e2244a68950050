#!/usr/bin/env bash
# The Debian package as a user gets it: cpack makes the .deb from the build
# tree, lintian finds no error in it, and unpacked into a fresh root the
# installed fehrest-build makes the installed sample's data files again, which
# the installed fehrest-dump --check passes; the manuals carry the version
# and the installed paths; and fehrest-sample, run twice by a new user, opens
# a copy of the sample in which F3 makes a result window.
#
# Usage: package_test.sh <build dir> <version>
set -euo pipefail
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }
source "$(dirname "$0")/../e2e/tmux_driver.sh"
build=$(realpath "$1")
version=$2
scratch=$TMUX_STATE/package

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch.log" 2>&1 ||
    { cat "$scratch.log" >&2; fail "cpack failed"; }
deb=$(echo "$scratch"/fehrest_"$version"_*.deb)
[[ -f $deb ]] || fail "no .deb in $scratch: $(ls "$scratch")"

control=$(dpkg-deb -f "$deb")
[[ $control == *"Recommends: cups-client"* ]] || fail "no Recommends: cups-client in $control"
[[ $control == *"Depends: "*fonts-farsiweb*libc6* ]] ||
    fail "no Depends on the font and on the shared libraries: $control"

if command -v lintian >/dev/null; then
    report=$(lintian "$deb" 2>/dev/null || true)
    [[ $report != *"E: "* ]] || fail "lintian reports errors: $report"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin share=$root/usr/share
for program in fehrest fehrest-build fehrest-dump fehrest-print fehrest-sample; do
    [[ -x $bin/$program ]] || fail "no $program in usr/bin"
    [[ -f $share/man/man1/$program.1.gz ]] || fail "no manual of $program"
done
for document in copyright changelog.gz README.md; do
    [[ -f $share/doc/fehrest/$document ]] || fail "no $document in usr/share/doc/fehrest"
done
manual=$(gzip -dc "$share/man/man1/fehrest.1.gz")
[[ $manual == *"fehrest $version"* ]] || fail "the manual does not carry version $version"
[[ $manual == *"/usr/share/fehrest/sample"* ]] || fail "the manual does not name the installed sample"
[[ $manual != *"@"*"@"* ]] || fail "the manual has a placeholder left: $(grep -o '@[A-Z_]*@' <<<"$manual")"

"$bin/fehrest-build" "$share/fehrest/sample/index.tsv" "$scratch/built" ||
    fail "the installed fehrest-build failed on the installed sample source"
checked=$("$bin/fehrest-dump" --check "$scratch/built") ||
    fail "the installed fehrest-dump --check failed: $checked"
for file in MELQ01.qdn melq02.qdn MELQ03.qdn; do
    cmp -s "$scratch/built/$file" "$share/fehrest/sample/$file" ||
        fail "$file built again differs from the installed one"
done

# Where no copy can be made, fehrest-sample says so with a status of its own.
blocked=$scratch/blocked
mkdir -p "$blocked" && touch "$blocked/fehrest"
expect_status() {
    local want=$1 got=0
    shift
    "$@" </dev/null >/dev/null 2>&1 || got=$?
    ((got == want)) || fail "$* ended with status $got, not $want"
}
expect_status 5 env XDG_DATA_HOME="$blocked" "$bin/fehrest-sample"
expect_status 3 env -u HOME XDG_DATA_HOME=relative "$bin/fehrest-sample"
expect_status 64 "$bin/fehrest-sample" index
expect_status 0 "$bin/fehrest-sample" --help

# A new user: no data folder yet.
home=$scratch/home
mkdir -p "$home"
sample=$home/.local/share/fehrest/sample
run_sample() {
    tmux_start 80 25 xterm-256color "$scratch" env -u XDG_DATA_HOME HOME="$home" \
        "$bin/fehrest-sample"
}
run_sample
tmux_skip_title Enter
[[ -d $sample/TEMP && -f $sample/MELQ01.qdn ]] || fail "no copy of the sample with a TEMP/ in $sample"
# «باب» (chapter), then F3: result window 2 and its file in the copy's TEMP/.
tmux_keys_and_wait -l -- "fhf "
tmux_keys F3
tmux_wait_for "[۲]" 10
[[ -f $sample/TEMP/Srch1.QD\$ ]] || fail "F3 left no result file in $sample/TEMP"
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "fehrest-sample ended with status $TMUX_EXIT_STATUS"
tmux_stop

# The second run opens the same copy: what the reader left in it stays.
run_sample
tmux_skip_title Enter
[[ -f $sample/TEMP/Srch1.QD\$ ]] || fail "the second run made the copy again"
tmux_keys M-x
tmux_wait_exit 10
[[ $TMUX_EXIT_STATUS == 0 ]] || fail "the second fehrest-sample ended with status $TMUX_EXIT_STATUS"
echo "the package: passed"
