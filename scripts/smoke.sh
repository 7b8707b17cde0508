#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh folder the way a person would
# first try it: the setup command, the splash, the login as the first user,
# the company form, the frame. Saves a screenshot of the frame and prints how
# long the program took from its start to the login window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD:-$root/build}"
shots="${1:-$build/smoke}"
mkdir -p "$shots"

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke: $*" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Waits up to $2 seconds for a visible window whose name is exactly $1.
wait_window() {
  local deadline=$(( $(now_ms) + $2 * 1000 )) id
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    sleep 0.02
  done
  fail "no window \"$1\" within $2 s"
}

# A display of our own: the first free number from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

cd "$work"
user="smoke"
password="smoke-$RANDOM-$RANDOM"
printf '%s\n%s\n' "$user" "$password" | "$build/velmora-setup" >/dev/null 2>&1 \
  || fail "the setup command failed"

start=$(now_ms)
QT_QPA_PLATFORM=xcb "$build/Velmora" >"$work/program.log" 2>&1 &
app_pid=$!

splash=$(wait_window "IT Quorvin" 10)
at_splash=$(( $(now_ms) - start ))
xdotool mousemove --window "$splash" 20 20 click 1

login=$(wait_window "IT Quorvin Login" 10)
at_login=$(( $(now_ms) - start ))
xdotool windowfocus --sync "$login" 2>/dev/null || true
xdotool type --delay 10 "$user"
xdotool key Tab
xdotool type --delay 10 "$password"
xdotool key Return

company=$(wait_window "Company Information" 10)
xdotool windowfocus --sync "$company" 2>/dev/null || true
xdotool type --delay 10 "Smoke Test Ltd"
xdotool key Return

frame=$(wait_window "IT Quorvin Tracking System" 10)
sleep 1
import -window root "$shots/frame.png"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the frame opened"

echo "smoke: start to splash ${at_splash} ms, start to login window ${at_login} ms" \
     "(splash closed by a click); frame saved in $shots/frame.png"

# Each fragment in scripts/smoke.d tries one part of the program on the same
# folder while the frame runs, in the order of their names. They may use
# wait_window, fail, now_ms and the variables above ($build, $shots, $work,
# $user, $password, $app_pid, $frame); a fragment that starts programs of its
# own ends them itself.
for fragment in "$root"/scripts/smoke.d/*.sh; do
  [ -e "$fragment" ] || continue
  echo "smoke: $(basename "$fragment")"
  # shellcheck source=/dev/null
  source "$fragment"
  cd "$work"
done
