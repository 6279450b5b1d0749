#!/usr/bin/env bash
# Serving speed: the launcher's server against nginx (sendfile on, no access log) on the same
# tree, measured with wrk on loopback. Each row runs ours and nginx alternately for many short
# rounds (ROUNDS, default 15, of BENCH_SECONDS, default 1) and prints the medians, the median of the
# per-round ratios ours ÷ nginx and their range; then the launcher's resident memory. The speed of
# a shared machine drifts over seconds, for both servers alike; pairs taken a second apart cancel
# that drift, where longer rounds would fold it into the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=${PARCELOT_LAUNCHER:-build/native/parcelot}
tree=$(realpath web/dist)
seconds=${BENCH_SECONDS:-1}
rounds=${ROUNDS:-15}
work=$(mktemp -d)
trap 'kill $launcher_pid $nginx_pid 2>/dev/null || true; rm -rf "$work"' EXIT

# Our server: the real launcher, with a fake opener that records the URL.
printf '#!/bin/sh\nprintf "%%s" "$1" > %s/url\n' "$work" >"$work/xdg-open"
chmod +x "$work/xdg-open"
mkfifo "$work/stdin"
PATH="$work:/usr/bin:/bin" "$launcher" <"$work/stdin" 2>/dev/null &
launcher_pid=$!
exec 3>"$work/stdin" # holds the box open until the end
for _ in $(seq 200); do [[ -s $work/url ]] && break; sleep 0.05; done
ours=$(cat "$work/url")

# nginx on a free port, serving the same files.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  types { text/html html; image/svg+xml svg; text/javascript js mjs; text/css css; application/pdf pdf; }
  server { listen 127.0.0.1:$port; root $tree; }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
theirs="http://127.0.0.1:$port/"
for _ in $(seq 100); do curl -sf -o /dev/null "$theirs" && break; sleep 0.05; done

worker=$(cd "$tree" && ls assets/pdf.worker.min-*.mjs)
rate() { # rate URL CONNECTIONS -> "requests/s MB/s"
  local threads=$(($2 < 2 ? 1 : 2))
  wrk -t"$threads" -c"$2" -d"${seconds}s" "$1" | awk '
    /Requests\/sec/ { rps = $2 }
    /Transfer\/sec/ { v = $2; mb = v + 0; if (v ~ /GB/) mb *= 1024; else if (v ~ /KB/) mb /= 1024; else if (v ~ /B$/ && v !~ /MB/) mb /= 1048576 }
    END { printf "%.0f %.1f", rps, mb }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf '%-34s %5s %12s %12s %10s %10s %7s %13s\n' "file" "conns" "ours req/s" "nginx req/s" "ours MB/s" "nginx MB/s" "ratio" "ratio range"
# The page document is served at "/" (its own name redirects there).
for path in "$worker" "" "favicon.svg"; do
  for conns in 1 16; do
    : >"$work/row"
    for round in $(seq "$rounds"); do
      # Alternate who goes first, so that neither always runs on a warmer machine.
      if ((round % 2)); then
        read -r our_rps our_mb <<<"$(rate "$ours$path" "$conns")"
        read -r their_rps their_mb <<<"$(rate "$theirs$path" "$conns")"
      else
        read -r their_rps their_mb <<<"$(rate "$theirs$path" "$conns")"
        read -r our_rps our_mb <<<"$(rate "$ours$path" "$conns")"
      fi
      echo "$our_rps $their_rps $our_mb $their_mb" >>"$work/row"
    done
    column() { awk -v c="$1" '{ print $c }' "$work/row" | median; }
    ratios=$(awk '{ printf "%.3f\n", ($2 > 0 ? $1 / $2 : 0) }' "$work/row")
    low=$(sort -g <<<"$ratios" | head -n 1)
    high=$(sort -g <<<"$ratios" | tail -n 1)
    printf '%-34s %5d %12.0f %12.0f %10.1f %10.1f %7.2f %6.2f–%-6.2f\n' "/$path" "$conns" \
      "$(column 1)" "$(column 2)" "$(column 3)" "$(column 4)" "$(median <<<"$ratios")" "$low" "$high"
  done
done
# Resident memory, split into the process's own and the pages of its executable file it has read
# (the embedded files it served, shared with the page cache).
awk '/^(VmRSS|RssAnon|RssFile):/ { kb[$1] = $2 }
  END { printf "launcher resident memory after the run: %.1f MB (%.1f MB its own, %.1f MB file pages)\n",
        kb["VmRSS:"] / 1024, kb["RssAnon:"] / 1024, kb["RssFile:"] / 1024 }' "/proc/$launcher_pid/status"
