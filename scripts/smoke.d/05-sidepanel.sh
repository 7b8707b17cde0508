# The side panel in the frame: opens groups, starts "Controls Codes" (and
# "Computers" once it is built), and saves the panel in each of its four
# looks. Positions follow the panel's measures: it stands at the left of the
# workspace, its first header 6 pixels below its top; headers are 30 pixels
# high in the gradient look and 20 in the flat one, collapsed headers share
# a pixel row, task rows are 55 pixels apart by 5.
eval "$(xdotool getwindowgeometry --shell "$frame")"
frame_x=$X
frame_y=$Y
# The panel's edges, found in the frame's screenshot by the outline colour
# of its gradient headers (7, 77, 178): the first header's top row lies 6
# pixels below the panel's top, the last header's bottom row 7 above its bottom.
outline_rows="$(convert "$shots/frame.png" -crop "1x$HEIGHT+$((frame_x + 8))+$frame_y" +repage txt:- \
  | grep -i '#074DB2' | cut -d, -f2 | cut -d: -f1)"
[ -n "$outline_rows" ] || fail "no side panel in the frame"
panel_top=$(( $(echo "$outline_rows" | head -n1) - 6 ))
panel_height=$(( $(echo "$outline_rows" | tail -n1) + 7 - panel_top ))
headers=6
panel_shot() {
  import -window root png:- \
    | convert - -crop "140x$((panel_height + 4))+$frame_x+$((frame_y + panel_top - 2))" +repage "$shots/$1"
}
at() { xdotool mousemove $((frame_x + $1)) $((frame_y + panel_top + $2)); }
click_at() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.3; }
# Away from the panel: its hover marks go and it repaints in its new look.
leave_panel() { xdotool mousemove $((frame_x + 600)) $((frame_y + 300)); sleep 0.4; }
# Top of header n (1-based) when header `open` is the open one, in a look
# whose headers are h pixels high.
header_top() {
  local n=$1 open=$2 h=$3
  if [ "$n" -le "$open" ]; then echo $(( 6 + (n - 1) * (h - 1) ))
  else echo $(( panel_height - 6 - (headers - open) * h + (headers - open - 1) + (n - open - 1) * (h - 1) )); fi
}
# Middle of the icon of task k (1-based) under the open header n.
task_icon() { local top; top=$(header_top "$1" "$1" "$3"); echo $(( top + $3 + 3 + ($2 - 1) * 60 + 18 )); }

leave_panel
panel_shot sidepanel-start.png

# "Contol Parameters" opens and "Switch Board" closes; "Controls Codes" starts
# the control-codes register in the workspace.
click_at 60 $(( $(header_top 3 1 30) + 15 ))
leave_panel
panel_shot sidepanel-parameters.png
click_at 65 "$(task_icon 3 1 30)"
sleep 1.5
import -window root "$shots/sidepanel-codes.png"
xdotool key Escape
sleep 0.3

# The themes: each look and colour set in turn, with a mark on the task.
click_at 60 $(( $(header_top 6 3 30) + 15 ))
h=30
for theme in 1:blue-2003:30 2:gray-2003:30 3:gray-xp:20 4:blue-xp:20; do
  IFS=: read -r task name next <<<"$theme"
  click_at 65 "$(task_icon 6 "$task" "$h")"
  h=$next
  leave_panel
  at 65 "$(task_icon 6 "$task" "$h")"
  sleep 0.2
  panel_shot "sidepanel-$name.png"
done
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while the side panel was used"

# "Computers" calls the computers browse on the side panel's thread.
if "$build/velmora-open" --list 2>/dev/null | grep -qx Computers; then
  click_at 60 $(( $(header_top 1 6 20) + 10 ))
  click_at 65 "$(task_icon 1 2 20)"
  sleep 1.5
  import -window root "$shots/sidepanel-computers.png"
  xdotool key Escape
  sleep 0.3
fi
# "Accessories" starts the devices browse on a thread of its own.
if "$build/velmora-open" --list 2>/dev/null | grep -qx BrowseDevices; then
  click_at 60 $(( $(header_top 1 6 20) + 10 ))
  click_at 65 "$(task_icon 1 4 20)"
  sleep 1.5
  import -window root "$shots/sidepanel-accessories.png"
  xdotool key Escape
  sleep 0.3
fi
echo "smoke: side panel screenshots in $shots/sidepanel-*.png"
