#!/usr/bin/env bash
# scripts/run.sh called with sudo: the packages are installed as root, the
# program is built and started as the user who called it. The real script
# runs in a copy of the repository whose steps only write down who ran them.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "needs root to act as sudo"
  exit 77
fi
caller=nobody
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
chmod 755 "$tree"
mkdir -p "$tree/scripts" "$tree/build" "$tree/work"
cp "$(dirname "$0")/../../scripts/run.sh" "$tree/scripts/run.sh"
log="$tree/work/who"
touch "$log"
chmod 666 "$log"
chmod 777 "$tree/work"
step() { # name: a step that appends "name user" to the log
  printf '#!/usr/bin/env bash\necho "%s $(id -un)" >> "%s"\n' "$1" "$log"
}
step install > "$tree/scripts/install-deps.sh"
step build > "$tree/scripts/build.sh"
step setup > "$tree/build/velmora-setup"
step program > "$tree/build/Velmora"
chmod 755 "$tree/scripts/"*.sh "$tree/build/"*

(cd "$tree/work" && SUDO_USER="$caller" bash "$tree/scripts/run.sh" </dev/null)

expected="install root
install $caller
build $caller
setup $caller
program $caller"
if [ "$(cat "$log")" != "$expected" ]; then
  echo "run.sh ran its steps as:"
  cat "$log"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "run.sh installs as root and starts the program as $caller"
