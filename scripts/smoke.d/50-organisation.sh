# The organisation registers, each opened on its own by the development
# command on the folder the frame has open: a department with a
# sub-department, a building, a location, and a staff member who takes them
# through the form's look-ups, all typed into the real windows.

# Waits for a visible window named $1 that is not among the ids in $2.
org_window() {
  local deadline=$(( $(now_ms) + 10000 )) id
  while [ "$(now_ms)" -lt "$deadline" ]; do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      case " $2 " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
    done
    kill -0 "$org_pid" 2>/dev/null || fail "velmora-open ended while waiting for \"$1\""
    sleep 0.05
  done
  fail "no new window \"$1\" within 10 s"
}
org_focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; sleep 0.3; }
org_keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
org_type() { xdotool type --delay 20 "$1"; }
org_tabs() { local i; for i in $(seq "$1"); do xdotool key Tab; sleep 0.05; done; }
org_open() {
  "$build/velmora-open" "$1" "$work" 1 >"$work/$1.log" 2>&1 &
  org_pid=$!
}
org_end() {
  for _ in $(seq 100); do kill -0 "$org_pid" 2>/dev/null || break; sleep 0.05; done
  kill "$org_pid" 2>/dev/null || true
  wait "$org_pid" 2>/dev/null || true
}

# A department, then a sub-department in the list beside it.
org_open Departments
departments=$(org_window "Department" "")
org_focus "$departments"
org_keys alt+i
form=$(org_window "Department" "$departments")
org_focus "$form"
org_keys Tab
org_type "Smoke Department"
org_keys Return
org_focus "$departments"
org_keys Tab Insert
form=$(org_window "Sub Departments" "")
org_focus "$form"
org_type "Smoke Sub"
org_keys Return
sleep 0.5
import -window root "$shots/departments.png"
org_focus "$departments"
org_keys Escape
org_end

# A building and a location, each through its browse's form.
for register in Buildings:Building Locations:Location; do
  title=${register%%:*}
  org_open "$title"
  browse=$(org_window "$title" "")
  org_focus "$browse"
  org_keys alt+i
  form=$(org_window "$title" "$browse")
  org_focus "$form"
  org_type "Smoke ${register##*:}"
  org_keys Return
  sleep 0.5
  import -window root "$shots/$(echo "$title" | tr 'A-Z' 'a-z').png"
  org_focus "$browse"
  org_keys Escape
  org_end
done

# A staff member: the names typed, then department, sub-department, building
# and location each picked through its ">>" select list (each look-up puts
# the focus back on the first field, the id).
org_open Staff
staff=$(org_window "Staff Information" "")
org_focus "$staff"
org_keys alt+i
form=$(org_window "Staff Information" "$staff")
org_focus "$form"
org_keys Tab
org_type "Sam"
org_keys Tab
org_type "Smoke"
pick() { # $1 tabs from the id to the ">>" button, $2 the select list's title
  org_focus "$form"
  org_tabs "$1"
  org_keys space
  local list
  list=$(org_window "$2" "")
  org_focus "$list"
  org_keys Return
}
pick 2 "Department" # from the last name
pick 6 "Sub Departments"
org_focus "$form"
org_tabs 7
org_type "ssmoke"
org_keys Tab
org_type "not-shown"
org_keys Tab
org_type "sam@example.com"
pick 3 "Buildings" # from the e-mail address
pick 14 "Locations"
# The computer: "..." opens the computer select list and Enter takes the
# first computer there is (the computers fragment adds one).
org_focus "$form"
org_tabs 15
org_keys space
list=$(org_window "Computers Information" "")
org_focus "$list"
org_keys Return
sleep 0.5
if xdotool search --onlyvisible --name "^Computers Information\$" >/dev/null 2>&1; then
  echo "smoke: no computer to assign"
  org_keys Escape
fi
org_focus "$form"
sleep 0.3
import -window root "$shots/staff-form.png"
# "View Computer" opens the assigned computer over the staff form (or says
# that there is none); closing it leaves the form as it was.
org_tabs 16
org_keys space
sleep 1
import -window root "$shots/view-computer.png"
if viewing=$(xdotool search --onlyvisible --name "^Computers Information  \(" 2>/dev/null | head -n1) \
   && [ -n "$viewing" ]; then
  org_focus "$viewing"
  org_keys Escape
else
  org_keys Return # the message that no computer is assigned
fi
org_focus "$form"
sleep 0.3
import -window root "$shots/staff-form-after-view.png"
org_keys Return
sleep 0.5
import -window root "$shots/staff.png"
org_focus "$staff"
org_keys Escape
org_end
