# The forms that only show a record, in the frame after the login at its
# opening size, as a user without the printers and computers rights sees
# them: the printer form, the computer form and the staff form's "View
# Computer", each saved with its check boxes, which are drawn on silver. Then
# with the rights again: the computer form's two dates on silver, and the
# form of "View Monitor Information", where Esc on an open drop list closes
# the list alone and OK closes the form without a question. Positions are
# those of the windows in the empty workspace, the first one at its top
# left; the side panel is as 95-frame-windows.sh left it.
levels_db="$work/Data/dbo_userLevel.tps"
staff_db="$work/Data/dbo_staff.tps"
rights() { sqlite3 "$levels_db" "UPDATE records SET Printers = $1, Computers = $1, Servers = $1"; }
in_frame() { xdotool mousemove $((frame_x + $1)) $((frame_y + $2)) click 1; sleep 1.5; }
# The first staff member holds the first computer, so "View Computer" has one to show.
first_pc=$(sqlite3 "$work/Data/dbo_computers.tps" "SELECT ComputerID FROM records ORDER BY ComputerID LIMIT 1")
[ -n "$first_pc" ] || fail "no computer for the view forms"
sqlite3 "$staff_db" "UPDATE records SET ComputerID = $first_pc WHERE ID = (SELECT MIN(ID) FROM records)"

# The report preview that 95-frame-windows.sh started may show only after
# that fragment's Esc, maximised in the workspace, and every window after it
# would open maximised too. It is closed first by the close box a maximised
# window has at the right of the frame's menu bar (a click there does
# nothing when no window is maximised), so that each window here opens at
# its own size in an empty workspace.
sleep 3
for _ in 1 2 3; do xdotool mousemove $((frame_x + 1007)) $((frame_y + 8)) click 1; sleep 0.5; done
# A monitor sub-type, so that the monitor form's Type list has a row to show.
codes_db="$work/Data/dbo_codes.tps"
sqlite3 "$codes_db" "INSERT INTO records(CodeID, Code, CodeType, Description, _fold_Code, _fold_CodeType, _fold_Description) SELECT MAX(CodeID) + 1, 'TYP', 'C17', 'CRT 17 inch', 'typ', 'c17', 'crt 17 inch' FROM records; UPDATE numbering SET top = (SELECT MAX(CodeID) FROM records)"
rights 0
open_task 1 "$(task_icon 1 5 20)" view-printers.png
in_frame 272 356 # the browse's Change, which only shows without the right
frame_shot "$shots/view-printer-form.png"
close_window
close_window
open_task 1 "$(task_icon 1 2 20)" view-computers.png
in_frame 272 384
frame_shot "$shots/view-computer-form.png"
close_window
close_window
open_task 1 "$(task_icon 1 1 20)" view-staff.png
in_frame 272 360
in_frame 935 565 # "View Computer"
frame_shot "$shots/view-staff-computer.png"
close_window
close_window
close_window

rights 1
open_task 1 "$(task_icon 1 2 20)" view-computers-changing.png
in_frame 272 384
frame_shot "$shots/computer-form-dates.png"
in_frame 474 585 # "View Monitor Information"
frame_shot "$shots/monitor-form.png"
in_frame 860 293 # the Type list, opened by a click that leaves it open
frame_shot "$shots/monitor-list-open.png"
xdotool key Escape
sleep 0.6
frame_shot "$shots/monitor-list-esc.png"
in_frame 780 608 # OK
frame_shot "$shots/monitor-ok.png"
close_window
close_window
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while the view forms were open"
echo "smoke: the view forms in $shots/view-*.png, the monitor's list and OK in $shots/monitor-*.png"
