#!/usr/bin/env bash
# online-race.sh N [RACER] [RACER_CLOUD]: one online round over UDP on this machine.
# Starts racer-cloud on a free port and N game processes (one host, N-1 joiners, each with
# its own data folder and name), waits for them (bounded), and fails unless every process
# printed the same result table and each player was credited its own row's reward once.
set -u
players=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
racer=${2:-$root/build-release/app/racer/racer}
cloud=${3:-$root/build-release/app/racer-cloud/racer-cloud}
limit=${RACE_SECONDS:-240}

if ! [[ $players =~ ^[2-8]$ ]]; then
  echo "usage: online-race.sh N [RACER] [RACER_CLOUD]   (N: 2 to 8 players)" >&2
  exit 2
fi
for bin in "$racer" "$cloud"; do
  [[ -x $bin ]] || { echo "online-race: $bin is not built" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/online-race.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

exec {cloud_fd}< <(exec "$cloud" --port 0 --host 127.0.0.1 --max-seconds $((limit + 30)))
pids+=($!)
if ! read -r -t 10 -u "$cloud_fd" line; then
  echo "online-race: racer-cloud did not start"; exit 1
fi
port=${line##*:}
port=${port%% *}
echo "online-race: $line"

session="Race$$"
for i in $(seq 1 "$players"); do
  # The map is the host's choice: joiners race on whatever the session loads.
  role=(--online join)
  [[ $i == 1 ]] && role=(--online host --map 1)
  timeout "$limit" "$racer" --headless "${role[@]}" --cloud "127.0.0.1:$port" --session "$session" \
    --players "$players" --name "Driver$i" --data-dir "$work/data$i" --laps 1 --seed "$i" \
    > "$work/out$i" 2>&1 &
  pids+=($!)
done

status=0
for i in $(seq 1 "$players"); do
  if ! wait "${pids[$i]}"; then
    echo "online-race: Driver$i failed:"
    grep -E '^racer:|^error:' "$work/out$i" | tail -5
    status=1
  fi
done
[[ $status == 0 ]] || exit 1

# The table: the lines between the heading and the coin line, identical everywhere.
table() { sed -n '/^Online result/,/^Coins:/p' "$1" | grep -v '^Coins:'; }
table "$work/out1" > "$work/table"
echo "online-race: result table"
cat "$work/table"
rows=$(($(wc -l < "$work/table") - 2))
if [[ $rows != "$players" ]]; then
  echo "online-race: $rows rows for $players players"; exit 1
fi
for i in $(seq 1 "$players"); do
  out="$work/out$i"
  if ! diff -q <(table "$out") "$work/table" > /dev/null; then
    echo "online-race: Driver$i shows another table:"; table "$out"; exit 1
  fi
  credits=$(grep -c 'Adding coin' "$out")
  reward=$(awk -v me="Driver$i" '$2 == me { print $(NF) }' "$work/table")
  read -r before after < <(sed -n 's/^Coins: \([0-9-]*\) -> \([0-9-]*\)$/\1 \2/p' "$out")
  if [[ $credits != 1 || -z $reward || $((after - before)) != "$reward" ]]; then
    echo "online-race: Driver$i credited $credits times, coins $before -> $after, row reward ${reward:-none}"
    exit 1
  fi
done
echo "online-race: $players players, one table, each credited once"
