#!/usr/bin/env bash
# Builds Velmora and starts it in the current directory, on its Data folder.
# A directory without a Data folder, or whose user file has no users yet, is
# set up first with its first user.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "$here"
"$root/build/velmora-setup" --if-needed
exec "$root/build/Velmora"
