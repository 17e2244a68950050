#!/usr/bin/env bash
# Installs what the build and the tests need: Debian packages through apt-get
# when running as root, otherwise prints the one apt-get line to run.
set -euo pipefail

PACKAGES=(cmake g++ make pkg-config libncursesw5-dev libfribidi-dev libutf8proc-dev libgtest-dev
          libbenchmark-dev tmux cups-client dpkg-dev file lintian cups-daemon libsqlite3-dev clang
          clang-format libclang-rt-14-dev
          libvterm-dev ncurses-term libpango1.0-dev libcairo2-dev libcups2-dev fonts-farsiweb
          poppler-utils time screen)

missing=()
for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=""
    [[ $status == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]} == 0)); then exit 0; fi

if [[ $(id -u) -eq 0 ]]; then
    echo "setup: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "setup: missing packages; run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
