#!/bin/sh
# Two headless rounds started together on one data folder: a second game on the folder is
# refused (exit 2), and every reward that a round reported is in the store afterwards.
set -u
racer="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$racer" --headless --data-dir "$dir/data" --laps 3 --opponents 9 --seed 3 >"$dir/a.txt" 2>&1 &
a=$!
"$racer" --headless --data-dir "$dir/data" --laps 1 --opponents 1 --seed 4 >"$dir/b.txt" 2>&1
b_rc=$?
wait $a
a_rc=$?
echo "first: exit $a_rc, second: exit $b_rc"
for rc in $a_rc $b_rc; do
  case $rc in
    0|2) ;;
    *) echo "a round failed"; cat "$dir/a.txt" "$dir/b.txt"; exit 1 ;;
  esac
done
if [ "$a_rc" = 2 ] || [ "$b_rc" = 2 ]; then
  grep -h "already using the data folder" "$dir/a.txt" "$dir/b.txt" >/dev/null || { echo "refusal names no folder"; exit 1; }
fi
# Coins: BEFORE -> AFTER of each round that ran; they must chain up to what is stored.
expected=1000
for f in "$dir/a.txt" "$dir/b.txt"; do
  gain=$(sed -n 's/^Coins: \([0-9]*\) -> \([0-9]*\)$/\2 \1/p' "$f" | awk '{print $1 - $2}')
  [ -n "$gain" ] && expected=$((expected + gain))
done
"$racer" --headless --data-dir "$dir/data" --laps 1 --opponents 1 >"$dir/c.txt" 2>&1 || { cat "$dir/c.txt"; exit 1; }
stored=$(sed -n 's/^Coins: \([0-9]*\) -> .*/\1/p' "$dir/c.txt")
echo "stored $stored, expected $expected"
[ "$stored" = "$expected" ]
