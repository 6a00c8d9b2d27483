#!/usr/bin/env bash
# The same logs, switches, dates and input through the x86 Linux program and
# through another build of it: the Windows program under Wine, or a Linux
# program for another processor behind an emulator.  Standard output byte
# for byte and the exit status must be the same.  Output goes to a file, so
# both write the program's own bytes.
# usage: cross_platform_check.sh X86_FIXED_DATE OTHER_FIXED_DATE (WINEPREFIX | -- EMULATOR...)
set -euo pipefail
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
x86=$(absolute "$1")
other=$(absolute "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$3" = -- ]; then
  runner=("${@:4}")
else
  mkdir -p "$3"
  WINEPREFIX=$(cd "$3" && pwd)
  export WINEPREFIX WINEDEBUG=-all
  wineboot --init >/dev/null 2>&1
  wineserver -p 2>/dev/null || true
  runner=(wine)
fi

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
  "01/05|plain.log||--period -1 /a /y1500 /nSAKURA /l --history --days --nets"
  "01/05|odd.log||--period=2026/12 --json /a /l --history"
  "12/14|plain.log||--period 2027/01"
  "12/14|plain.log||--csv /a /y1500 /nSAKURA /l"
  "12/14|odd.log||--csv --nets"
  "12/14|odd.log||--csv --utf8 --nets"
  "01/05|plain.log||--csv --period -1 --days"
  "12/14|plain.log||--csv --history --nets"
  "12/14|plain.log||--oneline /y1500 /nSAKURA"
  "01/05|odd.log||--oneline --utf8 --period -1 /nSAKURA"
)
failed=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r today log input words <<<"$c"
  read -r -a args <<<"$words"
  [ "$log" = - ] || args+=("$log")
  n=$((n + 1))
  for side in x86 other; do
    printf '%s' "$input" >"$work/input"
    set +e
    if [ $side = x86 ]; then
      (cd "$work" && ZAVCALC_TEST_TODAY=$today "$x86" "${args[@]}" <input >"out.$side")
    else
      (cd "$work" && ZAVCALC_TEST_TODAY=$today "${runner[@]}" "$other" "${args[@]}" <input >"out.$side")
    fi
    echo $? >"$work/status.$side"
    set -e
  done
  if ! cmp -s "$work/out.x86" "$work/out.other" || ! cmp -s "$work/status.x86" "$work/status.other"; then
    echo "differs: today $today, ${args[*]}"
    cmp "$work/out.x86" "$work/out.other" || true
    echo "status x86 $(cat "$work/status.x86"), $(basename "$other") $(cat "$work/status.other")"
    failed=$((failed + 1))
  fi
done
# NO_COLOR through the other program's environment (on Windows its own block)
printf '' >"$work/input"
(cd "$work" && NO_COLOR=1 ZAVCALC_TEST_TODAY=12/14 "$x86" /a plain.log >out.x86
 NO_COLOR=1 ZAVCALC_TEST_TODAY=12/14 "${runner[@]}" "$other" /a plain.log >out.other) </dev/null
n=$((n + 1))
cmp -s "$work/out.x86" "$work/out.other" || { echo "differs: NO_COLOR=1 /a"; failed=$((failed + 1)); }
echo "cross-platform: $((n - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
