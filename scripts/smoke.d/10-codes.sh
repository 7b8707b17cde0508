# The control-codes register opened on its own by the development command, on
# the folder the frame has open: a second station on the same data.
"$build/velmora-open" Controls_Codes "$work" 1 >"$work/codes.log" 2>&1 &
codes_pid=$!
codes=$(wait_window "Code Parameters" 10)
sleep 0.5
import -window root "$shots/codes.png"
kill "$codes_pid" 2>/dev/null || true
wait "$codes_pid" 2>/dev/null || true
