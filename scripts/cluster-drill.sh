#!/usr/bin/env bash
# Fault drills on a local cluster (scripts/cluster.sh), each ending in PASS or FAIL lines:
#   1. a server is killed with SIGKILL under a bounded write load through HAProxy: every sign-in
#      that was answered 200 (an acknowledged new account) is still there, and the other servers
#      keep answering;
#   2. two servers race on one account: concurrent daily-reward claims and level-ups sent to two
#      servers are paid exactly once;
#   3. PostgreSQL is stopped for a few seconds: the servers answer 503 with a clear error (not a
#      hang or a crash) and recover by themselves when it returns, without a restart;
#   4. the primary is lost for good: `cluster promote` makes the replica the primary and the
#      servers follow through their URL's second host.
# Usage: scripts/cluster-drill.sh [--dir DIR] [--port P]   (exit 0 when every drill passes)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="" port=18800
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    *) echo "usage: scripts/cluster-drill.sh [--dir DIR] [--port P]" >&2; exit 2 ;;
  esac
done
own_dir=0
if [ -z "$dir" ]; then dir="$(mktemp -d)"; own_dir=1; fi
chmod 755 "$dir"
cluster() { bash "$root/scripts/cluster.sh" "$@" --dir "$dir/cluster"; }
proxy="http://127.0.0.1:$port"
failed=0
pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; failed=1; }

cleanup() {
  jobs -p | xargs -r kill 2>/dev/null || true
  cluster down >/dev/null 2>&1 || true
  [ $own_dir = 1 ] && rm -rf "$dir"
  return 0
}
trap cleanup EXIT

post() {  # post URL OPERATION BODY [TICKET]: prints "STATUS BODY"
  local auth=() body="$dir/.body.$BASHPID"
  [ -n "${4:-}" ] && auth=(-H "Authorization: Bearer $4")
  rm -f "$body"
  curl -s -m 15 -o "$body" -w '%{http_code}' -X POST "$1/v1/$2" "${auth[@]}" -H 'Content-Type: application/json' -d "$3" || true
  echo " $(cat "$body" 2>/dev/null)"
  rm -f "$body"
}
field() { sed -n "s/.*\"$1\":\"\\([^\"]*\\)\".*/\\1/p"; }

bash "$root/scripts/cluster.sh" up --servers 3 --port "$port" --dir "$dir/cluster" -- --session-rate 0 --address-rate 0 >"$dir/up.log" 2>&1 ||
  { cat "$dir/up.log" >&2; exit 1; }
echo "cluster up: $(tail -n1 "$dir/up.log")"

# ---- 1. SIGKILL under load
writer() {  # writer N: new accounts until told to stop; "deviceId playerId" per 200
  local n="$1" i=0 answer
  while [ ! -f "$dir/stop" ]; do
    i=$((i + 1))
    answer="$(post "$proxy" SignInWithDeviceId "{\"deviceId\":\"drill-$n-$i\",\"createAccount\":true}")"
    case "$answer" in
      "200 "*) echo "drill-$n-$i $(echo "$answer" | field playerId)" >>"$dir/acked.$n" ;;  # an empty id counts as lost below
      *) echo "${answer%% *}" >>"$dir/refused.$n" ;;
    esac
  done
}
rm -f "$dir"/acked.* "$dir"/refused.* "$dir/stop"
for n in $(seq 1 8); do writer "$n" & done
sleep 3
before=$(cat "$dir"/acked.* 2>/dev/null | wc -l || true)
cluster kill-server 1
sleep 4
touch "$dir/stop"
wait
total=$(cat "$dir"/acked.* 2>/dev/null | wc -l || true)
refused=$(cat "$dir"/refused.* 2>/dev/null | wc -l || true)
lost=0
while read -r device player; do
  got="$(post "$proxy" SignInWithDeviceId "{\"deviceId\":\"$device\",\"createAccount\":false}" | field playerId)"
  [ -n "$player" ] && [ "$got" = "$player" ] || lost=$((lost + 1))
done < <(cat "$dir"/acked.*)
if [ "$lost" = 0 ] && [ "$total" -gt "$before" ]; then
  pass "kill -9 of a server under load: $total acknowledged sign-ins ($((total - before)) after the kill), none lost; $refused refused"
else
  fail "kill -9 of a server under load: $lost of $total acknowledged sign-ins lost; $((total - before)) after the kill"
fi

# ---- 2. two servers racing on one account (straight to servers 2 and 3)
s2="http://127.0.0.1:$((port + 12))" s3="http://127.0.0.1:$((port + 13))"
ticket="$(post "$s2" SignInWithDeviceId '{"deviceId":"racer","createAccount":true}' | field sessionTicket)"
race() {  # race BODY OUTPUT_PREFIX: 16 copies at once, alternating between servers 2 and 3
  local i target
  for i in $(seq 1 16); do
    target=$s2; [ $((i % 2)) = 1 ] && target=$s3
    post "$target" CallServerFunction "$1" "$ticket" >"$dir/$2.$i" &
  done
  wait
}
race '{"functionName":"RequestDailyReward","functionParameter":{"dailyCount":0}}' daily
race '{"functionName":"upgradeUnit","functionParameter":{"targetUnit":"CharacterOrcPeon","isFree":false}}' upgrade
paid=$(cat "$dir"/daily.* | grep -c '^200' || true)
upgrades=$(cat "$dir"/upgrade.* | grep -c '"result":true' || true)
coins="$(post "$proxy" ReadInventory '{}' "$ticket" | sed -n 's/.*"CO":\([0-9]*\).*/\1/p')"
# 1000 + 100 (the daily reward) = 1100 buys the tiers 2 (150), 3 (220), 4 (300) and 5 (400): 1070
if [ "$paid" = 1 ] && [ "$upgrades" = 4 ] && [ "$coins" = 30 ]; then
  pass "two servers racing on one account: the daily reward paid once, 4 level-ups paid once each, 30 coins left"
else
  fail "two servers racing on one account: daily reward paid $paid times, $upgrades level-ups, $coins coins left (expected 1, 4, 30)"
fi

# ---- 3. PostgreSQL stopped for a few seconds
pids_before="$(cat "$dir"/cluster/server2.pid "$dir"/cluster/server3.pid)"
bash "$root/scripts/pg-local.sh" stop "$dir/cluster/primary"
started=$SECONDS
answer="$(post "$s2" ReadInventory '{}' "$ticket")"
took=$((SECONDS - started))
if [ "${answer%% *}" = 503 ] && echo "$answer" | grep -q storage_unavailable && [ $took -le 10 ]; then
  pass "database stopped: 503 storage_unavailable in ${took}s"
else
  fail "database stopped: got '$answer' after ${took}s"
fi
sleep 3
bash "$root/scripts/pg-local.sh" start "$dir/cluster/primary"
ok=""
for _ in $(seq 1 50); do
  answer="$(post "$s2" ReadInventory '{}' "$ticket")"
  [ "${answer%% *}" = 200 ] && { ok=1; break; }
  sleep 0.2
done
pids_after="$(cat "$dir"/cluster/server2.pid "$dir"/cluster/server3.pid)"
if [ -n "$ok" ] && [ "$pids_before" = "$pids_after" ] && kill -0 $pids_after 2>/dev/null; then
  pass "database back: the same server processes answer 200 again"
else
  fail "database back: no 200 within 10 s (last '$answer') or a server process changed"
fi

# ---- 4. the primary lost for good
primary_pid="$(head -n1 "$dir/cluster/primary/data/postmaster.pid")"
kill -9 "$primary_pid"
sleep 1
cluster promote >/dev/null 2>&1
ok=""
for _ in $(seq 1 100); do
  answer="$(post "$proxy" SignInWithDeviceId '{"deviceId":"after-failover","createAccount":true}')"
  [ "${answer%% *}" = 200 ] && { ok=1; break; }
  sleep 0.2
done
if [ -n "$ok" ]; then
  pass "primary lost, replica promoted: the servers write to it ($(cluster status | grep -c healthy) parts healthy)"
else
  fail "primary lost, replica promoted: no sign-in within 20 s (last '$answer')"
fi
[ $failed = 0 ]
