# A data folder of an earlier release: velmora-oldfile writes its computers in
# the oldest layout (with pictures) into a fresh folder, and the program
# started on it converts them before its splash, showing the conversion
# window and then the completion; the records are there afterwards.
old="$work/old-release"
mkdir -p "$old"
(cd "$old" && printf '%s\n%s\n' "$user" "$password" | "$build/velmora-setup" >/dev/null 2>&1) \
  || fail "the setup command failed in $old"
"$build/velmora-oldfile" ComputersVer1 "$old" \
  "ComputerID=1;Comp_ID=PC-0001;Description=Desk computer;Status=In use;Cost=1234.50;Picture=@$root/resources/shell/toolbar.jpg" \
  --repeat 60000 >"$work/oldfile.log" 2>&1 || fail "velmora-oldfile failed: $(cat "$work/oldfile.log")"
(cd "$old" && QT_QPA_PLATFORM=xcb exec "$build/Velmora") >"$work/conversion.log" 2>&1 &
conversion_pid=$!
conversion=$(wait_window "File Conversion - Data/dbo_computers.tps" 20)
sleep 0.5
import -window root "$shots/conversion.png"
completed=$(wait_window "Conversion Completed" 120)
import -window root "$shots/conversion-completed.png"
xdotool windowfocus --sync "$completed" 2>/dev/null || true
xdotool key Return
wait_window "IT Quorvin" 20 >/dev/null
kill "$conversion_pid" 2>/dev/null || true
wait "$conversion_pid" 2>/dev/null || true

converted=$(sqlite3 "$old/Data/dbo_computers.tps" \
  "SELECT count(*) FROM records WHERE Comp_ID LIKE 'PC-%' AND Cost = 123450 AND length(Picture) > 0")
[ "$converted" = "60000" ] || fail "the converted file holds $converted of 60000 computers"
[ -f "$old/Data/dbo_computers\$001.tps" ] || fail "the old computers file was not kept"
echo "smoke: 60000 computers converted; window in $shots/conversion.png"
