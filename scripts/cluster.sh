#!/usr/bin/env bash
# A local cluster, for tests and demonstrations: a PostgreSQL primary and a streaming replica
# (folders of their own, no system service), N brelvak-server processes on that database, and
# HAProxy in front of them, health-checked on /health.
#   ./brelvak cluster up [--servers N] [--dir DIR] [--port P] [-- SERVER_OPTION...]
#   ./brelvak cluster status [--dir DIR]
#   ./brelvak cluster down [--dir DIR]
#   ./brelvak cluster promote [--dir DIR]   the replica becomes the primary (the primary is lost)
#   ./brelvak cluster kill-server I [--dir DIR]   SIGKILL server I (fault drills)
# Ports: the proxy on P (default 8090), the primary on P+1, the replica on P+2, server i on P+10+i.
# The database password is made at `up` and kept in DIR (mode 600); the servers read it through
# PGPASSFILE, never from their command line. `down` stops only the processes whose pid files
# `up` wrote in DIR.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRELVAK_BUILD_DIR:-$root/build}"
pg="$root/scripts/pg-local.sh"

cmd="${1:-}"
[ -n "$cmd" ] && shift
servers=2
dir="$build/cluster"
port=8090
server_args=()
index=""
while [ $# -gt 0 ]; do
  case "$1" in
    --servers) servers="${2:?--servers needs a number}"; shift 2 ;;
    --dir) dir="${2:?--dir needs a folder}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --) shift; server_args=("$@"); break ;;
    *)
      if [ "$cmd" = kill-server ] && [ -z "$index" ]; then index="$1"; shift; continue; fi
      echo "brelvak cluster: unknown option '$1'" >&2; exit 2 ;;
  esac
done
case "$servers" in ''|*[!0-9]*) echo "brelvak cluster: --servers needs a whole number" >&2; exit 2 ;; esac
case "$port" in ''|*[!0-9]*) echo "brelvak cluster: --port needs a whole number" >&2; exit 2 ;; esac
[ "$servers" -ge 1 ] && [ "$servers" -le 64 ] || { echo "brelvak cluster: --servers is 1 to 64" >&2; exit 2; }
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
state="$dir/cluster.env"

# The settings of a cluster that is up come from its folder, whatever the options say.
if [ "$cmd" != up ] && [ -f "$state" ]; then
  # shellcheck disable=SC1090
  . "$state"
fi

alive() {  # alive PIDFILE NAME: the pid in the file runs a program named NAME
  local f="$1" name="$2" pid
  [ -f "$f" ] || return 1
  pid="$(head -n1 "$f" 2>/dev/null || true)"
  case "$pid" in ''|*[!0-9]*) return 1 ;; esac
  [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q "$name"
}
pid_of() { head -n1 "$1" 2>/dev/null || echo "-"; }
http_status() { curl -s -o /dev/null -m 2 -w '%{http_code}' "$1" 2>/dev/null || true; }

pg_url() {
  echo "postgresql://brelvak@127.0.0.1:$((port + 1)),127.0.0.1:$((port + 2))/brelvak?target_session_attrs=read-write&connect_timeout=2"
}

start_server() {  # start_server I
  local i="$1" p=$((port + 10 + $1))
  PGPASSFILE="$dir/pgpass" setsid "$build/brelvak-server" --db "$(pg_url)" --listen "127.0.0.1:$p" --trusted-proxy 127.0.0.1 \
    "${server_args[@]}" >>"$dir/server$i.log" 2>&1 < /dev/null &
  echo $! >"$dir/server$i.pid"
}

wait_for() {  # wait_for WHAT SECONDS COMMAND...
  local what="$1" seconds="$2"; shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then echo "brelvak cluster: $what did not answer within ${seconds}s (logs in $dir)" >&2; return 1; fi
    sleep 0.2
  done
}

healthy() { [ "$(http_status "$1/health")" = 200 ]; }

status() {
  local any=0 i
  for part in primary replica; do
    [ -d "$dir/$part" ] || continue
    any=1
    local pidf="$dir/$part/data/postmaster.pid" health="down"
    if [ -f "$pidf" ] && kill -0 "$(pid_of "$pidf")" 2>/dev/null; then
      local mode
      mode="$(psql -h "$dir/$part" -p "$([ $part = primary ] && echo $((port + 1)) || echo $((port + 2)))" -U brelvak -d postgres -tAc \
        "SELECT CASE WHEN pg_is_in_recovery() THEN 'standby' ELSE 'primary' END" 2>/dev/null || true)"
      health="${mode:+healthy $mode}"
      health="${health:-not answering}"
    fi
    echo "$part pid $(pid_of "$pidf") $health"
  done
  for ((i = 1; i <= servers; i++)); do
    [ -f "$dir/server$i.pid" ] || continue
    any=1
    local health="down"
    if alive "$dir/server$i.pid" brelvak-server; then
      local code; code="$(http_status "http://127.0.0.1:$((port + 10 + i))/health")"
      if [ "$code" = 200 ]; then health="healthy"; else health="unhealthy (/health ${code:-no answer})"; fi
    fi
    echo "server$i pid $(pid_of "$dir/server$i.pid") $health http://127.0.0.1:$((port + 10 + i))"
  done
  if [ -f "$dir/haproxy.pid" ]; then
    any=1
    local health="down"
    if alive "$dir/haproxy.pid" haproxy; then
      if healthy "http://127.0.0.1:$port"; then health="healthy"; else health="unhealthy"; fi
    fi
    echo "proxy pid $(pid_of "$dir/haproxy.pid") $health http://127.0.0.1:$port"
  fi
  [ $any = 1 ] || { echo "brelvak cluster: nothing is up in $dir"; return 1; }
}

stop_pidfile() {  # stop_pidfile FILE NAME: SIGTERM, then SIGKILL after 10 s
  local f="$1" name="$2" pid
  alive "$f" "$name" || { rm -f "$f"; return 0; }
  pid="$(pid_of "$f")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$f"
}

down() {
  local i
  stop_pidfile "$dir/haproxy.pid" haproxy
  for f in "$dir"/server*.pid; do [ -e "$f" ] && stop_pidfile "$f" brelvak-server; done
  for part in replica primary; do
    [ -d "$dir/$part/data" ] && "$pg" stop "$dir/$part" || true
  done
  return 0
}

up() {
  if alive "$dir/haproxy.pid" haproxy || compgen -G "$dir/server*.pid" >/dev/null; then
    echo "brelvak cluster: a cluster is up in $dir already (./brelvak cluster status --dir $dir, or down)" >&2
    exit 1
  fi
  for p in "$port" $((port + 1)) $((port + 2)) $(seq $((port + 11)) $((port + 10 + servers))); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "brelvak cluster: port $p is in use; choose another --port" >&2; exit 1
    fi
  done
  command -v haproxy >/dev/null || { echo "brelvak cluster: haproxy is not installed (scripts/deps.sh cluster)" >&2; exit 1; }
  "$pg" bin >/dev/null
  if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$dir"; then
    echo "brelvak cluster: the postgres user cannot reach $dir; choose a --dir it can (the database runs as postgres when started by root)" >&2
    exit 1
  fi
  rm -rf "$dir/primary" "$dir/replica" "$dir"/server*.log "$dir"/*.pid
  chmod 755 "$dir"
  cat >"$state" <<ENV
servers=$servers
port=$port
ENV
  umask 077
  head -c 24 /dev/urandom | base64 | tr -d '/+=' >"$dir/db.secret"
  {
    echo "127.0.0.1:$((port + 1)):*:brelvak:$(cat "$dir/db.secret")"
    echo "127.0.0.1:$((port + 2)):*:brelvak:$(cat "$dir/db.secret")"
  } >"$dir/pgpass"
  umask 022
  echo "brelvak cluster: PostgreSQL primary on 127.0.0.1:$((port + 1))" >&2
  "$pg" init "$dir/primary" $((port + 1)) --password-file "$dir/db.secret"
  "$pg" start "$dir/primary"
  psql -h "$dir/primary" -p $((port + 1)) -U brelvak -d postgres -qc "CREATE DATABASE brelvak" >/dev/null
  echo "brelvak cluster: streaming replica on 127.0.0.1:$((port + 2))" >&2
  "$pg" replica "$dir/replica" $((port + 2)) "$dir/primary" $((port + 1))
  "$pg" start "$dir/replica"
  echo "brelvak cluster: $servers servers on ports $((port + 11))..$((port + 10 + servers))" >&2
  local i
  for ((i = 1; i <= servers; i++)); do start_server "$i"; done
  for ((i = 1; i <= servers; i++)); do
    wait_for "server $i" 60 healthy "http://127.0.0.1:$((port + 10 + i))" || { tail -n 5 "$dir/server$i.log" >&2; exit 1; }
  done
  {
    cat <<CFG
global
    maxconn 4096
defaults
    mode http
    timeout connect 2s
    timeout client 60s
    timeout server 60s
    timeout http-keep-alive 30s
    option forwardfor
    option http-keep-alive
    # only a connection that never reached a server is tried on another (a request that did
    # reach one may have been kept: it is not sent twice)
    retries 3
    retry-on conn-failure
    option redispatch 1
frontend api
    bind 127.0.0.1:$port
    default_backend servers
backend servers
    balance roundrobin
    option httpchk GET /health
    http-check expect status 200
    default-server inter 1s fall 2 rise 1 maxconn 512
CFG
    for ((i = 1; i <= servers; i++)); do echo "    server server$i 127.0.0.1:$((port + 10 + i)) check"; done
  } >"$dir/haproxy.cfg"
  haproxy -f "$dir/haproxy.cfg" -D -p "$dir/haproxy.pid" >"$dir/haproxy.log" 2>&1 || { cat "$dir/haproxy.log" >&2; exit 1; }
  wait_for "HAProxy" 30 healthy "http://127.0.0.1:$port"
  status
  echo "proxy http://127.0.0.1:$port"
}

case "$cmd" in
  up) up ;;
  down) down ;;
  status) status ;;
  promote)
    [ -d "$dir/replica/data" ] || { echo "brelvak cluster: no replica in $dir" >&2; exit 1; }
    "$pg" promote "$dir/replica"
    echo "brelvak cluster: the replica on 127.0.0.1:$((port + 2)) is the primary now; the servers reach it through their URL's second host" >&2
    ;;
  kill-server)
    case "$index" in ''|*[!0-9]*) echo "brelvak cluster: kill-server needs a server number" >&2; exit 2 ;; esac
    alive "$dir/server$index.pid" brelvak-server || { echo "brelvak cluster: server $index is not running" >&2; exit 1; }
    kill -9 "$(pid_of "$dir/server$index.pid")"
    ;;
  *)
    echo "usage: ./brelvak cluster up|down|status|promote|kill-server [--servers N] [--dir DIR] [--port P]" >&2
    exit 2
    ;;
esac
