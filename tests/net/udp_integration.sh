#!/usr/bin/env bash
# racer-cloud and two peer processes over UDP on 127.0.0.1; every wait is bounded.
set -u
cloud=$1
peer=$2

exec {cloud_fd}< <(exec "$cloud" --port 0 --host 127.0.0.1 --regions eu:5,us,asia:40 --max-seconds 40)
cloud_pid=$!
if ! read -r -t 10 -u "$cloud_fd" line; then
  echo "racer-cloud did not start"; kill "$cloud_pid" 2>/dev/null; exit 1
fi
echo "$line"
port=${line##*:}
port=${port%% *}

exec {host_fd}< <(timeout 35 "$peer" host "$port"; echo "host exit $?")
ready=0
while read -r -t 15 -u "$host_fd" hline; do
  echo "host: $hline"
  if [[ $hline == "HOST READY" ]]; then ready=1; break; fi
done
if [[ $ready != 1 ]]; then
  echo "host never became ready"; kill "$cloud_pid" 2>/dev/null; exit 1
fi

timeout 30 "$peer" guest "$port"
guest_status=$?
host_out=""
while read -r -t 30 -u "$host_fd" hline; do
  echo "host: $hline"
  host_out+="$hline"$'\n'
  [[ $hline == "host exit "* ]] && break
done
kill "$cloud_pid" 2>/dev/null
while read -r -t 2 -u "$cloud_fd" cline; do echo "cloud: $cline"; done

echo "guest exit $guest_status"
[[ $guest_status == 0 && $host_out == *"host OK"* && $host_out == *"host exit 0"* ]]
