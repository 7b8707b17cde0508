# Two listing reports opened by the development command on the frame's
# folder, worked through their real preview windows: the buildings report
# zoomed, a page marked and printed to a PDF file whose pages are counted;
# the locations report's page saved as text through the file dialog, whose
# lines are checked against the rows put in.
command -v sqlite3 >/dev/null || fail "sqlite3 is needed to put rows in"
command -v pdfinfo >/dev/null || fail "pdfinfo (poppler-utils) is needed to count the pages"

buildings=100
rows_per_page=39 # the buildings report's detail lines on a page
{
  echo "BEGIN;"
  for i in $(seq 1 "$buildings"); do echo "INSERT INTO records(Building) VALUES('Smoke building $i');"; done
  echo "COMMIT;"
} | sqlite3 "$work/Data/dbo_buildings.tps" || fail "could not put the buildings in"
# Earlier fragments may have added buildings of their own through the windows.
buildings=$(sqlite3 "$work/Data/dbo_buildings.tps" "SELECT count(*) FROM records;")

# Clicks the preview's toolbar control at x (the window is maximised at 0,0).
toolbar() { xdotool mousemove --window "$1" "$2" 15 click 1; sleep 0.4; }

pdf="$work/buildings.pdf"
"$build/velmora-open" ReportBuildings "$work" 1 --print-to "$pdf" >"$work/buildings.log" 2>&1 &
report_pid=$!
preview=$(wait_window "Buildings Report" 15)
sleep 0.5
toolbar "$preview" 460            # the zoom list
xdotool key Down Down Return      # Page Width -> Zoom (75%)
sleep 0.4
toolbar "$preview" 198            # Next Page
toolbar "$preview" 578            # Mark
import -window root "$shots/report-buildings.png"
toolbar "$preview" 18             # Print The Report
options=$(wait_window "Print Options" 10)
import -window root "$shots/report-print-options.png"
xdotool windowfocus --sync "$options" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do kill -0 "$report_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$report_pid" 2>/dev/null && fail "the buildings report did not end after printing"
[ -s "$pdf" ] || fail "no PDF was printed"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
want=$(( (buildings + rows_per_page - 1) / rows_per_page ))
[ "$pages" = "$want" ] || fail "the PDF has $pages pages, $want expected for $buildings buildings"
echo "smoke: buildings report printed $pages pages for $buildings rows"

places=(Cellar Garden Kitchen Library Loft Office Porch Studio)
{
  echo "BEGIN;"
  for p in "${places[@]}"; do echo "INSERT INTO records(Location, _fold_Location) VALUES('$p', lower('$p'));"; done
  echo "COMMIT;"
} | sqlite3 "$work/Data/dbo_locations.tps" || fail "could not put the locations in"
locations=$(sqlite3 "$work/Data/dbo_locations.tps" "SELECT count(*) FROM records;")

text="$work/locations.txt"
"$build/velmora-open" ReportLocations "$work" 1 >"$work/locations.log" 2>&1 &
report_pid=$!
preview=$(wait_window "Location Report" 15)
sleep 0.5
toolbar "$preview" 342            # Save Current Page To File
dialog=$(wait_window "Save Current Page to File..." 10)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 5 "$text"
xdotool key Return
for _ in $(seq 50); do [ -s "$text" ] && break; sleep 0.1; done
[ -s "$text" ] || fail "the page was not saved as text"
import -window root "$shots/report-locations.png"
toolbar "$preview" 55             # Exit Without Printing Report
for _ in $(seq 50); do kill -0 "$report_pid" 2>/dev/null || break; sleep 0.1; done
kill "$report_pid" 2>/dev/null || true
# The heading, the column title, one line a location and the footer.
lines=$(grep -c . "$text")
[ "$lines" -eq $(( locations + 3 )) ] || fail "the saved page has $lines lines for $locations locations"
for p in "${places[@]}"; do grep -q "$p" "$text" || fail "the saved page lacks $p"; done
echo "smoke: locations page saved as $lines lines of text"
