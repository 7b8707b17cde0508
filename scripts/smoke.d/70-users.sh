# Users and rights, then backup and restore, through the real windows.
# A second login user with the Printers right only is made in the users
# register; a second run of the program logs in as that user, and the
# control-codes register opened for that user shows its buttons disabled.
# The data folder is then backed up while the frame runs, a restore onto it
# is refused because the frame holds its files open, and the backup is
# restored into a fresh folder, whose codes are then listed.

# The window ids of process $1 named exactly $2, one a line.
pid_windows() {
  xdotool search --all --pid "$1" --onlyvisible --name "^$2\$" 2>/dev/null || true
}
# Waits up to $3 seconds for a window of process $1 named $2 that is not in $4.
wait_pid_window() {
  local deadline=$(( $(now_ms) + $3 * 1000 )) id
  while [ "$(now_ms)" -lt "$deadline" ]; do
    for id in $(pid_windows "$1" "$2"); do
      case " ${4:-} " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
    done
    kill -0 "$1" 2>/dev/null || fail "process $1 ended while waiting for \"$2\""
    sleep 0.05
  done
  fail "no window \"$2\" of process $1 within $3 s"
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; sleep 0.3; }
end_process() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
# Waits up to $2 seconds for process $1 to end by itself.
wait_end() {
  local deadline=$(( $(now_ms) + $2 * 1000 ))
  while kill -0 "$1" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "process $1 did not end within $2 s"
    sleep 0.05
  done
  wait "$1" 2>/dev/null || true
}

limited="limited"
limited_password="limited-$RANDOM"

# --- A second user with one right, made by the first user (every right).
"$build/velmora-open" SystemUsers "$work" 1 >"$work/users.log" 2>&1 &
users_pid=$!
browse=$(wait_pid_window "$users_pid" "System User Configurations" 10)
focus "$browse"
xdotool key alt+i
form=$(wait_pid_window "$users_pid" "System User Configurations" 10 "$browse")
focus "$form"
xdotool type --delay 10 "Limited"
xdotool key Tab
xdotool type --delay 10 "User"
xdotool key Tab
xdotool type --delay 10 "$limited"
xdotool key Tab
xdotool type --delay 10 "$limited_password"
import -window root "$shots/users-form.png"
xdotool key alt+i
levels=$(wait_pid_window "$users_pid" "System User Levels" 10)
focus "$levels"
# The first check box, Printers, has the focus.
xdotool key space
sleep 0.3
import -window root "$shots/users-levels.png"
xdotool key alt+o
sleep 0.5
focus "$form"
import -window root "$shots/users-form-with-level.png"
xdotool key alt+o
sleep 0.5
[ -z "$(pid_windows "$users_pid" "System User Levels")" ] || fail "the rights form stayed open"
[ "$(pid_windows "$users_pid" "System User Configurations" | wc -l)" -eq 1 ] \
  || fail "the user form stayed open"
focus "$browse"
import -window root "$shots/users-browse.png"
xdotool key Escape
wait_end "$users_pid" 10

# --- A second run of the program, logged in as the new user.
QT_QPA_PLATFORM=xcb "$build/Velmora" >"$work/second.log" 2>&1 &
second_pid=$!
splash2=$(wait_pid_window "$second_pid" "IT Quorvin" 10)
xdotool mousemove --window "$splash2" 20 20 click 1
login2=$(wait_pid_window "$second_pid" "IT Quorvin Login" 10)
focus "$login2"
xdotool type --delay 10 "$limited"
xdotool key Tab
xdotool type --delay 10 "$limited_password"
xdotool key Return
wait_pid_window "$second_pid" "IT Quorvin Tracking System" 10 >/dev/null
sleep 1
import -window root "$shots/users-second-login.png"
end_process "$second_pid"

# The new user (id 2) without the control-codes right: Insert does nothing.
"$build/velmora-open" Controls_Codes "$work" 2 >"$work/limited.log" 2>&1 &
limited_pid=$!
codes2=$(wait_pid_window "$limited_pid" "Code Parameters" 10)
focus "$codes2"
xdotool key alt+i
xdotool key Insert
sleep 1
[ "$(pid_windows "$limited_pid" "Code Parameters" | wc -l)" -eq 1 ] \
  || fail "a user without the control-codes right could insert a code"
import -window root "$shots/users-limited-codes.png"
end_process "$limited_pid"

# --- Backup while the frame runs, into a folder whose name has a blank.
backup_dir="$work/backup folder"
"$build/velmora-open" DataBackup "$work" 1 >"$work/backup.log" 2>&1 &
backup_pid=$!
window=$(wait_pid_window "$backup_pid" "Data Backup" 10)
focus "$window"
xdotool type --delay 5 "$backup_dir"
xdotool key Return
note=$(wait_pid_window "$backup_pid" "Backup File Notify" 60)
import -window root "$shots/backup-done.png"
focus "$note"
xdotool key Return
[ -f "$backup_dir/dbo_codes.tps" ] || fail "the backup holds no codes file"
[ -f "$backup_dir/dbo_user.tps" ] || fail "the backup holds no user file"
[ ! -e "$backup_dir/dbo_system.ems" ] || fail "the company file was backed up"

# A restore onto the folder the frame holds open is refused.
focus "$window"
xdotool key alt+r
sleep 0.3
xdotool key Return
note=$(wait_pid_window "$backup_pid" "Restore File Notify" 30)
import -window root "$shots/restore-refused.png"
focus "$note"
xdotool key Return
focus "$window"
xdotool key Escape
wait_end "$backup_pid" 10

# --- The backup restored into a fresh folder, then its codes listed.
fresh="$work/fresh station"
mkdir -p "$fresh"
"$build/velmora-open" DataBackup "$fresh" 1 >"$work/restore.log" 2>&1 &
restore_pid=$!
window=$(wait_pid_window "$restore_pid" "Data Backup" 10)
focus "$window"
xdotool type --delay 5 "$backup_dir"
xdotool key alt+r
sleep 0.3
xdotool key Return
note=$(wait_pid_window "$restore_pid" "Restore File Notify" 60)
import -window root "$shots/restore-done.png"
focus "$note"
xdotool key Return
focus "$window"
xdotool key Escape
wait_end "$restore_pid" 10
[ -f "$fresh/Data/dbo_codes.tps" ] || fail "the restore put no codes file in place"
cmp -s "$fresh/Data/dbo_codes.tps" "$backup_dir/dbo_codes.tps" \
  || fail "the restored codes file differs from the backup"

"$build/velmora-open" Controls_Codes "$fresh" 1 >"$work/fresh.log" 2>&1 &
fresh_pid=$!
wait_pid_window "$fresh_pid" "Code Parameters" 10 >/dev/null
sleep 0.5
import -window root "$shots/restore-codes.png"
end_process "$fresh_pid"
echo "smoke: users, second login, backup and restore saved in $shots/users-*.png, backup-*.png, restore-*.png"
