#!/usr/bin/env bash
# Builds Velmora and starts it in the current directory, on its Data folder.
# A directory without a Data folder, or whose user file has no users yet, is
# set up first with its first user. Called with sudo, it installs the
# packages as root, then builds and starts the program as the user who
# called it, so that the data files belong to that user.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  exec runuser -u "$SUDO_USER" -- bash "$root/scripts/run.sh"
fi
bash "$root/scripts/build.sh"
cd "$here"
"$root/build/velmora-setup" --if-needed
exec "$root/build/Velmora"
