#!/usr/bin/env bash
# Checks that every include in src/ runs downward: a layer may include its own
# headers and those of the layers below it, never those of a layer above.
# The layers, lowest first (src/CMakeLists.txt links them in the same order):
layers=(text format platform console records persian browser search print menu app)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

declare -A rank=()
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
while IFS= read -r file; do
    layer=${file#src/}
    layer=${layer%%/*}
    own=${rank[$layer]:-}
    if [[ -z $own ]]; then
        echo "check-layers: $file lies in src/$layer/, which is no layer; add it to the list in $0" >&2
        status=1
        continue
    fi
    while IFS= read -r line; do
        number=${line%%:*}
        target=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"$line")
        [[ $target == */* ]] || continue
        to=${target%%/*}
        theirs=${rank[$to]:-}
        [[ -n $theirs ]] || continue
        if ((theirs > own)); then
            echo "check-layers: $file:$number includes \"$target\": the $layer layer may not include the $to layer, which sits above it (layers, lowest first: ${layers[*]})" >&2
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if ((status == 0)); then echo "check-layers: every include in src/ runs downward"; fi
exit $status
