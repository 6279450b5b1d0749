#!/usr/bin/env bash
# The Windows launcher as a real program under Wine and Xvfb: the information box, the served
# page, the error box, the registered content types and the shape of the executable itself.
# Usage: windows_exe_test.sh build/windows/parcelot.exe
set -euo pipefail
exe=$(realpath "$1")
bin=$(dirname "$exe")
work=$(mktemp -d)
passed=0
failed=0

cleanup() {
  [[ -n ${launcher_pid:-} ]] && kill "$launcher_pid" 2>/dev/null || true
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

check() { # check NAME CONDITION-COMMAND...
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok   - $name"
  else
    failed=$((failed + 1))
    echo "FAIL - $name"
  fi
}
contains() { [[ $1 == *"$2"* ]]; }
winpath() { echo "Z:${1//\//\\}"; }

# The shape of the file: a GUI program, only Windows' own DLLs, no resources.
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
check "GUI subsystem" contains "$headers" "(Windows GUI)"
unexpected=$(grep 'DLL Name' <<<"$headers" | awk '{print toupper($3)}' |
  grep -vE '^(ADVAPI32|KERNEL32|MSVCRT|MSWSOCK|USER32|WS2_32)\.DLL$' || true)
check "imports only Windows' own DLLs" test -z "$unexpected"
check "no resource section" bash -c "! x86_64-w64-mingw32-objdump -h '$exe' | grep -q '\.rsrc'"

# A private X server and Wine prefix.
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree=" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver -p # one persistent server for the whole run, started before the prefix is made
wine wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# Waits for the box, prints its window id.
find_box() { timeout 60 xdotool search --sync --name '^Parcelot$' | head -n 1; }
box_text() { wine "$bin/box_text.exe" 2>/dev/null | tr -d '\r'; }

mkdir -p "$work/fake" "$work/cwd"
cp "$bin/rundll32.exe" "$work/fake/rundll32.exe"
cd "$work/cwd"

# Runs the launcher with the fake opener first on the Windows PATH; sets url and launcher_pid.
start_with_fake_opener() {
  rm -f "$work/fake/recorded.txt"
  WINEPATH=$(winpath "$work/fake") wine "$exe" &
  launcher_pid=$!
  for _ in $(seq 600); do [[ -s $work/fake/recorded.txt ]] && break; sleep 0.1; done
  recorded=$(tr -d '\r' <"$work/fake/recorded.txt" 2>/dev/null || true)
  url=$(grep -oE 'http://127\.0\.0\.1:[0-9]+/' <<<"$recorded" || true)
}
# Presses Enter on the box and waits for the launcher; sets status. The key goes through the X
# server as real input to the focused box: a synthetic event sent to the window leaves a stale
# Enter in Wine's input queue that dismisses the next box at once.
press_enter() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
}
dismiss_and_wait() {
  press_enter "$1"
  status=0
  wait "$launcher_pid" || status=$?
  launcher_pid=
}

# 1. The opener gets the page URL, the page is served, Enter on the information box ends with 0.
start_with_fake_opener
check "opener started as: rundll32 url.dll,FileProtocolHandler URL" \
  bash -c "grep -qE '^rundll32 url\.dll,FileProtocolHandler http://127\.0\.0\.1:[1-9][0-9]*/\$' <<<'$recorded'"
window=$(find_box)
check "information box appears" test -n "$window"
text=$(box_text)
check "information text" contains "$text" "Parcelot is open in your browser."
check "information text, second sentence" contains "$text" "When you are finished, click OK to close Parcelot."
page=$(curl -s -i "$url" || true)
check "GET / answers 200 text/html" contains "$page" "Content-Type: text/html; charset=utf-8"
dismiss_and_wait "$window"
check "exit status 0 after the information box (got $status)" test "$status" = 0
check "port refuses afterwards" bash -c "! curl -s -o /dev/null '$url'"

# 2. Registered content types: ".js" as text/plain is passed over, ".css" gains a charset.
wine reg add 'HKCR\.js' /v 'Content Type' /d text/plain /f >/dev/null 2>&1
wine reg add 'HKCR\.css' /v 'Content Type' /d text/css /f >/dev/null 2>&1
start_with_fake_opener
window=$(find_box)
index=$(curl -sS "$url" 2>&1 || true)
module=$(grep -oE 'assets/[^"]+\.js' <<<"$index" | head -n 1)
style=$(grep -oE 'assets/[^"]+\.css' <<<"$index" | head -n 1)
if [[ -n $module && -n $style ]]; then
  module_type=$(curl -s -I "$url$module" | tr -d '\r' | grep -i '^content-type:' || true)
  style_type=$(curl -s -I "$url$style" | tr -d '\r' | grep -i '^content-type:' || true)
  check "module stays text/javascript ($module_type)" test "$module_type" = "Content-Type: text/javascript; charset=utf-8"
  check "registered text/css gets charset ($style_type)" test "$style_type" = "Content-Type: text/css; charset=utf-8"
else
  check "the page names its module and stylesheet" false
fi
dismiss_and_wait "$window"
check "exit status 0 again" test "$status" = 0

# 3. No rundll32 anywhere on PATH: the error box, and exit status 1.
wine cmd /c "set PATH=C:\\nonexistent&& $(winpath "$exe")" &
launcher_pid=$!
window=$(find_box)
text=$(box_text)
check "error box text" contains "$text" "Could not open your browser: "
dismiss_and_wait "$window"
check "exit status 1 after the error box (got $status)" test "$status" = 1

# 4. A reader that stops reading mid-transfer (a stalled tab, a sleeping laptop) does not keep the
#    launcher alive: Enter on the box ends it at once. The reader asks for the largest file four
#    times in one go with a 4 KB receive buffer and never reads, so every send to it stays pending.
start_with_fake_opener
window=$(find_box)
module=$(curl -s "$url" | grep -oE 'assets/[^"]+\.js' | head -n 1)
worker=$(curl -s "$url$module" | grep -oE 'pdf\.worker\.min-[A-Za-z0-9_-]+\.mjs' | head -n 1)
port=${url#http://127.0.0.1:}
python3 - "${port%/}" "assets/$worker" <<'PY' &
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
s.connect(("127.0.0.1", int(sys.argv[1])))
s.sendall(f"GET /{sys.argv[2]} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n".encode() * 4)
time.sleep(60)
PY
reader_pid=$!
sleep 1 # the server has filled the reader's buffers and waits on its sends
press_enter "$window"
pressed=$(date +%s%N)
ended=no
for _ in $(seq 30); do
  kill -0 "$launcher_pid" 2>/dev/null || { ended=yes; break; }
  sleep 0.1
done
took=$((($(date +%s%N) - pressed) / 1000000))
check "ends within 3 s of Enter with a stalled reader on $worker (took $took ms)" test "$ended" = yes
kill "$reader_pid" 2>/dev/null || true
status=0
wait "$launcher_pid" || status=$?
launcher_pid=
check "exit status 0 with a stalled reader (got $status)" test "$status" = 0

echo "$passed passed, $failed failed"
((failed == 0))
