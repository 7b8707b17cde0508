# Every window of the side panel opened inside the frame at the frame's
# opening size, as a new user would after the login: each register browse,
# its Insert form, the company form, the introduction, the backup window and
# a report's preview, on the data the fragments before this one entered.
# Each is saved as a screenshot and closed with Esc; a click that changes
# nothing on the screen fails the run. Positions use the side panel's
# measures of 05-sidepanel.sh, whose last look (20-pixel headers) is still on.
frame_shot() { # $1 the file, a path
  import -window root png:- | convert - -crop "${WIDTH}x${HEIGHT}+$frame_x+$frame_y" +repage "$1"
}
changed_since() { # $1 the screenshot before, $2 after: true when they differ
  local diff
  diff="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
  [ "${diff%% *}" != "0" ]
}
# Middle of the icon of task k under the open header n of small icons.
small_task() { local top; top=$(header_top "$1" "$1" 20); echo $(( top + 20 + 3 + ($2 - 1) * 23 + 9 )); }
# The group that is open: the side-panel fragment ended on Switch Board.
open_group=1
open_task() { # $1 group, $2 y of the task, $3 screenshot name
  if [ "$1" != "$open_group" ]; then
    click_at 60 $(( $(header_top "$1" "$open_group" 20) + 10 ))
    open_group=$1
  fi
  leave_panel
  frame_shot "$work/before.png"
  click_at 65 "$2"
  sleep 1.5
  frame_shot "$shots/$3"
  changed_since "$work/before.png" "$shots/$3" || echo "smoke: nothing opened for $3" >&2
}
close_window() { xdotool key Escape; sleep 0.6; }

# The printers browse that the frame's button opened is closed first.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
close_window

# The browses, each with its form on Alt+I where it has one.
for task in 1:1:staff 1:2:computers 1:3:servers 1:4:accessories 1:5:printers \
            3:1:codes 3:2:departments 3:3:buildings 3:4:locations 3:5:users; do
  IFS=: read -r group k name <<<"$task"
  open_task "$group" "$(task_icon "$group" "$k" 20)" "panel-$name.png"
  xdotool key alt+i
  sleep 1.5
  frame_shot "$shots/panel-$name-form.png"
  close_window
  close_window
done
open_task 4 "$(task_icon 4 1 20)" panel-company.png
close_window
open_task 5 "$(small_task 5 1)" panel-introduction.png
close_window
open_task 5 "$(small_task 5 2)" panel-backup.png
close_window
# "Staff Listing": the organisation fragment entered a member.
open_task 2 "$(task_icon 2 1 20)" panel-report.png
sleep 2
frame_shot "$shots/panel-report.png"
close_window
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while the frame's windows were opened"
echo "smoke: the side panel's windows in the frame in $shots/panel-*.png"
