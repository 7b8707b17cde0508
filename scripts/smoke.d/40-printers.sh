# The printers register on the frame's folder: a printer and a toner added
# through the real windows of the development command (a second station),
# the browse closed, and the frame's "Total Assets:" grown by the printer's
# cost. The frame's total is not readable from outside its window, so the
# check reads what the frame shows it from: the sum of the Code rows' totals,
# which the frame recounts on its clock; frame-printers.png shows the frame.
# Last, the frame's own printers button opens the browse in its workspace.
codes_db="$work/Data/dbo_codes.tps"
# Presses Insert in the list window $1 and waits up to 10 seconds for its
# form, the visible window of that name other than the list; echoes its id.
insert_form() {
  xdotool windowfocus --sync "$2" 2>/dev/null || true
  xdotool key Insert
  second_window "$1" "$2"
}
# Waits up to 10 seconds for a visible window named $1 other than window $2
# (a form has its browse's name).
second_window() {
  local deadline=$(( $(now_ms) + 10000 )) id
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -v "^$2\$" | head -n1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  fail "no form \"$1\" within 10 s"
}
assets_cents() { sqlite3 "$codes_db" "SELECT COALESCE(SUM(TotalAmount), 0) FROM records"; }
before=$(assets_cents)

"$build/velmora-open" Printers "$work" 1 >"$work/printers.log" 2>&1 &
printers_pid=$!
browse=$(wait_window "Printers" 10)
form=$(insert_form "Printers" "$browse") || exit 1
xdotool windowfocus --sync "$form" 2>/dev/null || true
xdotool type --delay 10 "Smoke Laser"
# Cost: the entry at the foot of the first page.
xdotool mousemove --window "$form" 247 624 click 1
xdotool key ctrl+a
xdotool type --delay 10 "345.67"
sleep 0.3
import -window root "$shots/printer-form.png"
xdotool key Return
for _ in $(seq 200); do
  xdotool search --onlyvisible --name '^Printers$' 2>/dev/null | grep -qv "^$browse\$" || break
  sleep 0.05
done
printer_id=$(sqlite3 "$work/Data/dbo_printers.tps" "SELECT Printer_ID FROM records WHERE Cost = 34567")
[ -n "$printer_id" ] || fail "the printer form did not store the printer"

"$build/velmora-open" Toners "$work" 1 >"$work/toners.log" 2>&1 &
toners_pid=$!
toners=$(wait_window "Toners" 10)
toner_form=$(insert_form "Toners" "$toners") || exit 1
xdotool windowfocus --sync "$toner_form" 2>/dev/null || true
# Id, model, barcode, quantity, cost, printer id, one after the other.
xdotool key Tab
xdotool type --delay 10 "Q2612A"
xdotool key Tab
xdotool type --delay 10 "BC-77"
xdotool key Tab ctrl+a
xdotool type --delay 10 "3"
xdotool key Tab ctrl+a
xdotool type --delay 10 "89.10"
xdotool key Tab ctrl+a
xdotool type --delay 10 "$printer_id"
xdotool key Return
sleep 0.5
import -window root "$shots/toners.png"
[ "$(sqlite3 "$work/Data/dbo_toners.tps" "SELECT PrinterID FROM records WHERE Model = 'Q2612A'")" = "$printer_id" ] \
  || fail "the toner form did not store the toner of printer $printer_id"
xdotool windowfocus --sync "$toners" 2>/dev/null || true
xdotool key Escape
wait "$toners_pid" 2>/dev/null || true

# Closing the printers browse writes the printers' total into their Code row.
sleep 0.3
import -window root "$shots/printers.png"
xdotool windowfocus --sync "$browse" 2>/dev/null || true
xdotool key Escape
wait "$printers_pid" 2>/dev/null || true
after=$(assets_cents)
[ "$(( after - before ))" -eq 34567 ] \
  || fail "Total Assets grew by $(( after - before )) cents, not by the printer's 34567"
[ "$(sqlite3 "$codes_db" "SELECT TotalAmount FROM records WHERE Code = 'PRN' AND CodeType = 'PRN'")" -eq 34567 ] \
  || fail "the printers' Code row does not hold the printer's cost"
# The frame recounts on its clock (once a second) and shows the new total.
sleep 1.5
import -window root "$shots/frame-printers.png"

# The frame's printers button (the first one on its toolbar) opens the browse
# in the frame's workspace.
xdotool mousemove --window "$frame" 17 36 click 1
sleep 1.5
import -window root "$shots/frame-printers-button.png"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after its printers button"
echo "smoke: a printer of 345.67 with a toner added; Total Assets grew by 345.67"
