#!/usr/bin/env bash
# A PostgreSQL server of its own in a folder, without any system service: for the tests and for
# `./brelvak cluster`. As root, the database programs run as the postgres system user (they refuse
# to run as root), and the folder belongs to it.
#   scripts/pg-local.sh init DIR PORT [--password-file FILE]   initdb into DIR/data (superuser brelvak)
#   scripts/pg-local.sh replica DIR PORT PRIMARY_DIR PRIMARY_PORT  a streaming standby of the primary
#   scripts/pg-local.sh start DIR                               start it, wait until it answers
#   scripts/pg-local.sh stop DIR                                fast shutdown
#   scripts/pg-local.sh promote DIR                             a standby becomes a primary
#   scripts/pg-local.sh bin                                     the folder of the programs (exit 1 when missing)
# The server listens on 127.0.0.1:PORT (PORT "socket": not at all) and on a socket in DIR. Without --password-file every local
# connection is trusted (tests); with it, the superuser's password is the file's first line and
# connections over TCP must give it (scram-sha-256).
set -euo pipefail

bin_dir() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && [ -x "$d/postgres" ] && { echo "$d"; return 0; }
  done
  command -v initdb >/dev/null 2>&1 && { dirname "$(command -v initdb)"; return 0; }
  return 1
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

own() {
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$@"; fi
}

cmd="${1:-}"
[ -n "$cmd" ] && shift
case "$cmd" in
  bin)
    bin_dir || { echo "brelvak: PostgreSQL is not installed (scripts/deps.sh tests)" >&2; exit 1; }
    ;;
  init)
    dir="$1"; port="$2"; shift 2
    password_file=""
    [ "${1:-}" = "--password-file" ] && password_file="$2"
    bin="$(bin_dir)"
    listen=127.0.0.1
    # "socket": no TCP at all, only the socket in DIR (tests: nothing to clash with)
    [ "$port" = socket ] && { listen=""; port=5432; }
    mkdir -p "$dir"
    own "$dir"
    auth=(--auth-local=trust --auth-host=trust)
    pwopt=()
    if [ -n "$password_file" ]; then
      head -n1 "$password_file" > "$dir/.initpw"
      own "$dir/.initpw"
      auth=(--auth-local=trust --auth-host=scram-sha-256)
      pwopt=(--pwfile="$dir/.initpw")
    fi
    as_owner "$bin/initdb" -D "$dir/data" -U brelvak "${auth[@]}" "${pwopt[@]}" -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$dir/.initpw"
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '$listen'
port = $port
unix_socket_directories = '$dir'
max_connections = 300
shared_buffers = 256MB
wal_level = replica
max_wal_senders = 8
hot_standby = on
fsync = on
synchronous_commit = on
logging_collector = off
CONF
    host_auth=trust
    [ -n "$password_file" ] && host_auth=scram-sha-256
    echo "host replication brelvak 127.0.0.1/32 $host_auth" >>"$dir/data/pg_hba.conf"
    echo "local replication brelvak trust" >>"$dir/data/pg_hba.conf"
    ;;
  replica)
    dir="$1"; port="$2"; primary_dir="$3"; primary_port="$4"
    bin="$(bin_dir)"
    mkdir -p "$dir"
    own "$dir"
    # over the primary's socket (trusted locally), so no password is needed for the copy
    as_owner "$bin/pg_basebackup" -h "$primary_dir" -p "$primary_port" -U brelvak -D "$dir/data" -R -X stream -c fast >"$dir/basebackup.log" 2>&1 ||
      { cat "$dir/basebackup.log" >&2; exit 1; }
    as_owner sed -i -e "s/^port = .*/port = $port/" -e "s|^unix_socket_directories = .*|unix_socket_directories = '$dir'|" "$dir/data/postgresql.conf"
    ;;
  start)
    dir="$1"
    bin="$(bin_dir)"
    own "$dir"
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w -t 60 start >/dev/null ||
      { tail -n 20 "$dir/postgres.log" >&2; exit 1; }
    ;;
  stop)
    dir="$1"
    bin="$(bin_dir)"
    [ -f "$dir/data/postmaster.pid" ] || exit 0
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    ;;
  promote)
    dir="$1"
    bin="$(bin_dir)"
    as_owner "$bin/pg_ctl" -D "$dir/data" -w -t 60 promote >/dev/null
    ;;
  *)
    echo "usage: scripts/pg-local.sh init|replica|start|stop|promote|bin ..." >&2
    exit 2
    ;;
esac
