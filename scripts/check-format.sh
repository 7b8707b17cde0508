#!/usr/bin/env bash
# Fails when a source under src, tests or bench is off the repository's
# .clang-format; `cmake --build build --target format` mends them.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 clang-format --dry-run --Werror
echo "format check: every source follows .clang-format"
