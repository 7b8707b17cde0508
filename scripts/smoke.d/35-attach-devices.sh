# The device select list as the computer form opens it to attach a monitor,
# on the monitor the devices fragment added: the list with Select, its tab,
# Close and Help, and its popup. Esc closes the popup, then the list; the
# development command is ended with the form still open.
"$build/velmora-open" Computers=1 "$work" 1 >"$work/attach.log" 2>&1 &
attach_pid=$!
attach_browse=$(wait_window "Computers Information" 10)
xdotool windowfocus --sync "$attach_browse" 2>/dev/null || true
xdotool key Return
attach_form=$(wait_window "Computers Information  \\(.*\\)" 10)
xdotool windowfocus --sync "$attach_form" 2>/dev/null || true
# "Attach Monitor", at its place in the computer form of 20-computers.sh.
xdotool mousemove --window "$attach_form" 82 510 click 1
select_list=$(wait_window "Devices" 10)
sleep 0.5
import -window root "$shots/attach-monitor.png"
xdotool mousemove --window "$select_list" 150 60 click 3
sleep 0.5
import -window root "$shots/attach-monitor-popup.png"
xdotool key Escape
sleep 0.3
xdotool key Escape
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Devices\$" >/dev/null 2>&1 || break
  sleep 0.05
done
xdotool search --onlyvisible --name "^Devices\$" >/dev/null 2>&1 && fail "the device select list stayed open after Esc"
kill "$attach_pid" 2>/dev/null || true
wait "$attach_pid" 2>/dev/null || true
echo "smoke: the monitor's select list in $shots/attach-monitor*.png"
