# The devices register opened by the development command on the frame's
# folder: a monitor is added with a maintenance row through the real windows,
# then the list shows it with the type's new total.
"$build/velmora-open" BrowseDevices "$work" 1 >"$work/devices.log" 2>&1 &
devices_pid=$!
devices=$(wait_window "Devices" 10)
xdotool windowactivate --sync "$devices" 2>/dev/null || true
sleep 0.5
import -window root "$shots/devices-open.png"
# The type list: the first entry, the monitors.
xdotool mousemove --window "$devices" 260 21 click 1
sleep 0.5
xdotool key Return
sleep 0.5
import -window root "$shots/devices-type.png"
xdotool key alt+i
form=$(wait_window "Monitor" 10)
sleep 0.5
import -window root "$shots/device-form.png"
xdotool mousemove --window "$form" 255 158 click 1
xdotool type --delay 10 "Smoke Monitor"
xdotool mousemove --window "$form" 255 440 click 1
xdotool key ctrl+a
xdotool type --delay 10 "199.99"
xdotool mousemove --window "$form" 185 497 click 1
sleep 0.5
import -window root "$shots/device-maintenance.png"
# A maintenance row typed into the list in place, saved with Enter. The
# device form's list has no buttons: its popup's "&Insert" starts the row.
xdotool mousemove --window "$form" 260 300 click 3
sleep 0.5
import -window root "$shots/device-maintenance-popup.png"
xdotool key i
sleep 0.5
xdotool type --delay 10 "12/01/2026"
xdotool key Tab
xdotool type --delay 10 "Fan cleaned"
xdotool key Tab
xdotool type --delay 10 "Smoke tech"
xdotool key Tab
xdotool type --delay 10 "25.00"
xdotool key Return
sleep 0.5
import -window root "$shots/device-maintenance-row.png"
# OK by its hot key: the form is as wide as its maintenance list needs.
xdotool key alt+o
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Monitor\$" >/dev/null 2>&1 || break
  sleep 0.05
done
xdotool search --onlyvisible --name "^Monitor\$" >/dev/null 2>&1 && fail "the device form stayed open after OK"
sleep 0.5
import -window root "$shots/devices-total.png"
# Entering the type list again writes the type's total into its code row.
xdotool mousemove --window "$devices" 260 21 click 1
sleep 0.3
xdotool key Escape
sleep 0.3
kill "$devices_pid" 2>/dev/null || true
wait "$devices_pid" 2>/dev/null || true
# The frame counts the asset total again at its next event.
xdotool mousemove --window "$frame" 600 300 click 1
sleep 0.5
import -window root "$shots/frame-devices.png"
