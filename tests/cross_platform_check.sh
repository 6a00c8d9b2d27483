#!/usr/bin/env bash
# The same logs, switches, dates and input through the Linux program and
# through the Windows program under Wine: standard output byte for byte and
# the exit status must be the same.  Output goes to a file, so both write
# the program's own bytes.
# usage: cross_platform_check.sh LINUX_FIXED_DATE WINDOWS_FIXED_DATE_EXE WINEPREFIX
set -euo pipefail
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
linux=$(absolute "$1")
windows=$(absolute "$2")
mkdir -p "$3"
WINEPREFIX=$(cd "$3" && pwd)
export WINEPREFIX WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wineboot --init >/dev/null 2>&1
wineserver -p 2>/dev/null || true

line() {   # date time fee net [ending]
  printf '26/%s 21:00:00     %s%7s yen %s%b' "$1" "$2" "$3" "$4" "${5:-\n}"
}
{
  line 11/30 00:20:00 999 OLD
  line 12/01 00:10:00 120 SAKURA-NET
  line 12/03 01:00:00 30 KITANET
  line 12/09 02:03:04 1780 SAKURA2
  line 12/13 00:00:30 7 '"Q\\u"'
} >"$work/plain.log"
sed 's/$/\r/' "$work/plain.log" >"$work/crlf.log"
{ head -3 "$work/plain.log"; printf '\x1a'; tail -2 "$work/plain.log"; } >"$work/ctrlz.log"
{
  cat "$work/plain.log"
  printf '26/12/14 bad \x80\xa0\xfd\xff lead\x82\n'
  printf '26/12/14 zero\0byte\n'
  printf '26/12/14 %0200d\n' 7
  printf 'さくら 26/12/14 japanese\n' | iconv -f UTF-8 -t CP932
  printf '26/12/14 no line feed'
} >"$work/odd.log"
printf '' >"$work/empty.log"

cases=(
  # today | log | input | arguments (one per word)
  "12/14|plain.log||"
  "12/14|plain.log||/a /y1500 /nSAKURA"
  "12/14|plain.log|xy|/l /w /a"
  "12/14|plain.log||/o /nKITA"
  "12/20|plain.log||/d10 /y /nNOBODY"
  "01/05|plain.log||/d20 /a"
  "12/14|crlf.log||/a /y1500 /nSAKURA /l"
  "12/14|ctrlz.log||/a /l"
  "12/14|odd.log||/l /nSAKURA"
  "12/14|empty.log||/a /y10"
  "12/14|plain.log||--json /a /y1500 /nSAKURA /l"
  "12/14|odd.log||--json /l /nSAKURA"
  "12/14|crlf.log||--json"
  "12/14|plain.log||/x"
  "12/14|plain.log||/d31"
  "12/14|plain.log||--json /x"
  "12/14|missing.log||/a"
  "12/14|.||/a"
  "12/14|-||"
  "12/14|-||--help"
  "12/14|-||/?"
  "12/14|-||--version"
  "12/14|plain.log||/a -- plain.log"
)
failed=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r today log input words <<<"$c"
  read -r -a args <<<"$words"
  [ "$log" = - ] || args+=("$log")
  n=$((n + 1))
  for side in linux windows; do
    printf '%s' "$input" >"$work/input"
    set +e
    if [ $side = linux ]; then
      (cd "$work" && ZAVCALC_TEST_TODAY=$today "$linux" "${args[@]}" <input >"out.$side")
    else
      (cd "$work" && ZAVCALC_TEST_TODAY=$today wine "$windows" "${args[@]}" <input >"out.$side")
    fi
    echo $? >"$work/status.$side"
    set -e
  done
  if ! cmp -s "$work/out.linux" "$work/out.windows" || ! cmp -s "$work/status.linux" "$work/status.windows"; then
    echo "differs: today $today, ${args[*]}"
    cmp "$work/out.linux" "$work/out.windows" || true
    echo "status linux $(cat "$work/status.linux"), windows $(cat "$work/status.windows")"
    failed=$((failed + 1))
  fi
done
# NO_COLOR through the Windows environment block
printf '' >"$work/input"
(cd "$work" && NO_COLOR=1 ZAVCALC_TEST_TODAY=12/14 "$linux" /a plain.log >out.linux; NO_COLOR=1 ZAVCALC_TEST_TODAY=12/14 wine "$windows" /a plain.log >out.windows) </dev/null
n=$((n + 1))
cmp -s "$work/out.linux" "$work/out.windows" || { echo "differs: NO_COLOR=1 /a"; failed=$((failed + 1)); }
echo "cross-platform: $((n - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
