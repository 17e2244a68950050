#!/usr/bin/env bash
# Configures and builds the libFuzzer harnesses with clang into the given build
# directory (default build/fuzz). Exits 1 with a message when clang or its fuzzer
# runtime is missing, so callers can skip.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/fuzz}
cxx=${FEHREST_FUZZ_CXX:-clang++}

if ! command -v "$cxx" >/dev/null; then
    echo "fuzz: $cxx not found; skipping the fuzz harnesses (install clang and libclang-rt-14-dev)"
    exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    echo "fuzz: $cxx cannot link -fsanitize=fuzzer; skipping the fuzz harnesses (install libclang-rt-14-dev)"
    exit 77
fi

mkdir -p "$build"
log="$build/build.log"
if ! { cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DFEHREST_FUZZ=ON &&
       cmake --build "$build" -j "${FEHREST_FUZZ_JOBS:-$(nproc)}" --target fehrest_fuzzers; } >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "fuzz: building the harnesses failed, see $log"
    exit 1
fi
