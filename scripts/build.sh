#!/usr/bin/env bash
# Configures and builds everything (program, tests, benchmarks) into build/.
# VELMORA_WERROR=ON in the environment makes warnings errors (the test command).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
