# The last fragment: it ends the program.
# Windows > Help in the frame shows the help pages in the browser window,
# under the user running the smoke run (root on CI); then Exit ends the
# program with the browser still open, cleanly: exit code 0 and no warning
# from the engine about a page outliving its profile.
# The frame stands at the screen's top left (no window manager here); the
# places are those of its "Windows" menu and its first item, "Help".
xdotool mousemove 104 8 click 1
sleep 0.5
xdotool mousemove 117 28 click 1
# The browser opens inside the frame's workspace, so it is no window of
# its own to wait for: its page is given time to show before the picture.
sleep 4
kill -0 "$app_pid" 2>/dev/null || fail "the program ended when the help opened: $(tail -n 3 "$work/program.log")"
import -window root "$shots/help.png"
xdotool mousemove 505 36 click 1
exit_deadline=$(( $(now_ms) + 20000 ))
while kill -0 "$app_pid" 2>/dev/null; do
  [ "$(now_ms)" -lt "$exit_deadline" ] || fail "Exit did not end the program"
  sleep 0.1
done
exit_code=0
wait "$app_pid" || exit_code=$?
app_pid=""
[ "$exit_code" -eq 0 ] || fail "the program ended with $exit_code after Exit"
if grep -q "WebEnginePage still not deleted" "$work/program.log"; then
  fail "the browser's page outlived its profile at the end"
fi
echo "smoke: help from the frame saved in $shots/help.png; Exit ended the program cleanly"
