#!/usr/bin/env bash
# racer-cloud under a hostile crowd on loopback for a bounded time, with one real session
# that must stay correct. Fails on a crash, a stalled or wrong session, or service memory
# above the bound (0: no bound, for sanitizer builds). Every wait is bounded.
set -u
cloud=$1
soak=$2
seconds=${3:-25}
limit_mb=${4:-64}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/out"
"$cloud" --port 0 --host 127.0.0.1 --max-seconds $((seconds + 30)) > "$dir/out" 2>&1 &
cloud_pid=$!
exec {cloud_fd}< "$dir/out"
if ! read -r -t 10 -u "$cloud_fd" line; then
  echo "racer-cloud did not start"; kill "$cloud_pid" 2>/dev/null; exit 1
fi
echo "$line"
port=${line##*:}
port=${port%% *}
cat <&"$cloud_fd" > "$dir/cloud.log" &
drain_pid=$!

timeout $((seconds + 20)) "$soak" "$port" "$seconds"
soak_status=$?

status=0
if ! kill -0 "$cloud_pid" 2>/dev/null; then
  echo "racer-cloud died during the soak"; status=1
else
  peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$cloud_pid/status")
  echo "racer-cloud peak memory $((peak_kb / 1024)) MB"
  if [[ $limit_mb != 0 && $peak_kb -gt $((limit_mb * 1024)) ]]; then
    echo "racer-cloud went over ${limit_mb} MB"; status=1
  fi
  kill -TERM "$cloud_pid"
fi
wait "$cloud_pid"
cloud_status=$?
wait "$drain_pid"
echo "racer-cloud: $(grep -c '^Dropping connection' "$dir/cloud.log") connections dropped, for example:"
grep '^Dropping connection' "$dir/cloud.log" | sort -u -t: -k2 | head -5
grep '^racer-cloud stopping' "$dir/cloud.log"
[[ $cloud_status == 0 ]] || { echo "racer-cloud exit $cloud_status"; status=1; }
[[ $soak_status == 0 ]] || status=1
exit $status
