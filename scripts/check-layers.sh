#!/usr/bin/env bash
# Fails when a source file includes a layer above its own. The layers, lowest
# first: platform (values and fonts, storage, files, threads, windows, reporting), ui,
# data, reports, registers (common below the rest), shell, main.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
    platform/values/* | platform/fonts/*) echo 1 ;;
    platform/storage/*) echo 2 ;;
    platform/files/*) echo 3 ;;
    platform/threads/*) echo 4 ;;
    platform/windows/*) echo 5 ;;
    platform/reporting/*) echo 6 ;;
    ui/*) echo 10 ;;
    data/*) echo 20 ;;
    reports/*) echo 30 ;;
    registers/common/*) echo 40 ;;
    registers/*) echo 41 ;;
    shell/* | setup/*) echo 50 ;;
    *) echo 60 ;; # main.cpp, the other programs' mains, tools
    esac
}

failed=0
while IFS= read -r file; do
    own=$(rank "${file#src/}")
    while IFS= read -r included; do
        [ -n "$included" ] || continue
        [ -f "src/$included" ] || continue
        theirs=$(rank "$included")
        if [ "$theirs" -gt "$own" ]; then
            echo "layer check: $file includes $included, a layer above its own"
            failed=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

[ "$failed" -eq 0 ] && echo "layer check: every include goes to its own layer or one below"
exit "$failed"
