# The computers browse opened by the development command on the frame's
# folder: a computer inserted through its form with a picture and a
# maintenance row, then the browse showing the new total. The form's
# controls are reached by their place in the window, which the fixed
# screen and fonts of the Xvfb display keep the same from run to run.
"$build/velmora-open" Computers=1 "$work" 1 >"$work/computers.log" 2>&1 &
computers_pid=$!
computers=$(wait_window "Computers Information" 10)
xdotool windowfocus --sync "$computers" 2>/dev/null || true
xdotool key Insert
computer=$(wait_window "Computers Information  \\(New\\)" 10)
xdotool windowfocus --sync "$computer" 2>/dev/null || true
xdotool type --delay 10 "PC12"
xdotool key Tab
xdotool type --delay 10 "Dell desktop"
# Cost, then the picture through the file dialog.
xdotool mousemove --window "$computer" 300 315 click 1
xdotool key ctrl+a
xdotool type --delay 10 "1250.50"
convert -size 320x240 xc:orange -fill navy -draw "rectangle 40,40 280,200" "$work/pc12.png"
xdotool mousemove --window "$computer" 80 572 click 1
picker=$(wait_window "Open" 10)
xdotool windowfocus --sync "$picker" 2>/dev/null || true
xdotool type --delay 10 "$work/pc12.png"
xdotool key Return
sleep 1
import -window root "$shots/computer-form.png"
# One maintenance row on the second page, written at once.
xdotool mousemove --window "$computer" 598 562 click 1
sleep 0.3
xdotool mousemove --window "$computer" 61 581 click 1
sleep 0.3
xdotool type --delay 10 "12/01/2026"
xdotool key Tab
xdotool type --delay 10 "New fan"
xdotool key Tab
xdotool type --delay 10 "Ann"
xdotool key Tab ctrl+a
xdotool type --delay 10 "12.50"
xdotool key Return
sleep 0.5
import -window root "$shots/computer-maintenance.png"
xdotool mousemove --window "$computer" 560 651 click 1
deadline=$(( $(now_ms) + 10000 ))
while xdotool search --onlyvisible --name "\\(New\\)" >/dev/null 2>&1; do
  [ "$(now_ms)" -lt "$deadline" ] || fail "the computer form did not close on OK"
  sleep 0.1
done
sleep 0.5
import -window root "$shots/computers.png"
# Closing the browse writes the class total into its code row; the frame
# counts the asset total again at its next event.
xdotool windowfocus --sync "$computers" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$computers_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$computers_pid" 2>/dev/null && fail "the computers browse stayed open after Esc"
wait "$computers_pid" 2>/dev/null || true
xdotool mousemove --window "$frame" 600 300 click 1
sleep 0.5
import -window root "$shots/frame-computers.png"
