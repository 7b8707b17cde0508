# The about window, the introduction and the browser window, each opened on
# its own by the development command on the frame's folder. The browser
# shows the help page shipped with the program (no network here), started
# as the program starts it for the user running the smoke run (root on CI).
shot_window() { # name, seconds to settle, screenshot file
  local id
  id=$(wait_window "$1" 20)
  sleep "$2"
  import -window root "$shots/$3"
}

"$build/velmora-open" About "$work" 1 >"$work/about.log" 2>&1 &
about_pid=$!
shot_window "About IT Quorvin" 0.5 about.png
kill "$about_pid" 2>/dev/null || true
wait "$about_pid" 2>/dev/null || true

"$build/velmora-open" Introduction "$work" 1 >"$work/intro.log" 2>&1 &
intro_pid=$!
# The text glides for 2.5 seconds; the picture is taken once it rests.
shot_window "Introduction" 3 introduction.png
kill "$intro_pid" 2>/dev/null || true
wait "$intro_pid" 2>/dev/null || true

"$build/velmora-open" "WebBrowserWindow=$build/help/index.html" \
  "$work" 1 >"$work/browser.log" 2>&1 &
browser_pid=$!
shot_window "Web Browser" 3 browser.png
kill -0 "$browser_pid" 2>/dev/null || fail "the browser window ended its program: $(tail -n 3 "$work/browser.log")"
kill "$browser_pid" 2>/dev/null || true
wait "$browser_pid" 2>/dev/null || true
echo "smoke: about, introduction and browser saved in $shots"
