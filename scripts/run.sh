#!/usr/bin/env bash
# Builds Velmora and starts it in the current directory, on its Data folder.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "$here"
exec "$root/build/Velmora"
