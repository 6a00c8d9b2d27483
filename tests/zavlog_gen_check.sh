#!/usr/bin/env bash
# The sample log generator's log of years, which the views' demo, pictures
# and benchmarks rely on: every date a real one with its year, the lines in
# time order, the span and the line count asked for, the gaps, every net,
# and the same log for the same seed.
# On a build for another processor the generator runs behind the emulator's
# words that follow.
# usage: zavlog_gen_check.sh ZAVLOG_GEN [EMULATOR...]
set -euo pipefail
gen=("${@:2}" "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"${gen[@]}" --years 3 --gaps 2 --end 2024/03/01 --lines 5000 --seed 9 --output "$work/a.log"
"${gen[@]}" --years 3 --gaps 2 --end 2024/03/01 --lines 5000 --seed 9 --crlf >"$work/a-crlf.log"
"${gen[@]}" --years 3 --gaps 2 --end 2024/03/01 --lines 5000 --seed 9 --output "$work/again.log"
"${gen[@]}" --years 3 --gaps 2 --end 2024/03/01 --lines 5000 --seed 10 --output "$work/other.log"
cmp -s "$work/a.log" "$work/again.log" || { echo "the same seed gave another log"; exit 1; }
! cmp -s "$work/a.log" "$work/other.log" || { echo "another seed gave the same log"; exit 1; }
tr -d '\r' <"$work/a-crlf.log" | cmp -s - "$work/a.log" || { echo "--crlf changed more than the line ends"; exit 1; }
[ "$(grep -c $'\r$' "$work/a-crlf.log")" = 5000 ] || { echo "--crlf left a line without its return"; exit 1; }

python3 - "$work/a.log" <<'PY'
import datetime, sys
lines = open(sys.argv[1], encoding="ascii").read().split("\n")
assert lines[-1] == "", "the log ends with a line feed"
lines = lines[:-1]
assert len(lines) == 5000, len(lines)
nets = {"SAKURA-NET", "KITANET", "MINATO-BBS", "AOBA", "HOSHI-NET", "TSUKI-LINE", "KAWA-BBS", "NIJI"}
seen, moments = set(), []
for line in lines:
    # a real date (29 February only in a leap year) and time; the fields at their columns
    day = datetime.datetime.strptime("20" + line[:17], "%Y/%m/%d %H:%M:%S")
    h, m, s = int(line[22:24]), int(line[25:27]), int(line[28:30])
    fee = int(line[30:37])
    assert line[37:42] == " yen ", line
    assert fee == (h * 3600 + m * 60 + s + 179) // 180 * 10, line
    seen.add(line[42:].split(" ")[0])
    moments.append(day)
assert moments == sorted(moments), "the lines are in time order"
assert moments[0].date() == datetime.date(2021, 3, 2), moments[0]
assert moments[-1].date() == datetime.date(2024, 3, 1), moments[-1]
assert {d.year for d in moments} == {2021, 2022, 2023, 2024}
assert seen == nets, seen
# gaps of two to eight months (two may run together), none in the first or
# the last month; any other stretch without a line is under two weeks
gaps = [(a, b) for a, b in zip(moments, moments[1:]) if (b - a).days > 14]
assert gaps, "no gap"
for a, b in gaps:
    assert 59 <= (b - a).days <= 2 * 8 * 31, (a, b)
    assert (a - moments[0]).days >= 30 and (moments[-1] - b).days >= 30, (a, b)
PY

# a log of years takes no period options, and a year only with --years
# A rotated set: the same lines cut into files, the oldest with the highest
# number and written first, FILE.2 and older compressed.
mkdir "$work/rotated"
"${gen[@]}" --years 3 --gaps 2 --end 2024/03/01 --lines 5000 --seed 9 --output "$work/rotated/ZAV.LOG" --rotate 4 --gzip
(cd "$work/rotated" && ls -tr) | tr '\n' ' ' | grep -qx 'ZAV.LOG.3.gz ZAV.LOG.2.gz ZAV.LOG.1 ZAV.LOG ' ||
  { echo "--rotate wrote $(ls -tr "$work/rotated")"; exit 1; }
{ zcat "$work/rotated/ZAV.LOG.3.gz" "$work/rotated/ZAV.LOG.2.gz"; cat "$work/rotated/ZAV.LOG.1" "$work/rotated/ZAV.LOG"; } |
  cmp -s - "$work/a.log" || { echo "--rotate changed the lines"; exit 1; }
for bad in "--years 2 --history 5" "--years 2 --start 12/01" "--end 2024/12/01" "--years 0" \
           "--years 2 --end 2023/02/29" "--years 3000 --end 2024/01/01" "--rotate 3" \
           "--rotate 0 --output x" "--gzip --output x"; do
  if "${gen[@]}" $bad >/dev/null 2>&1; then echo "zavlog_gen $bad was taken"; exit 1; fi
done
echo "zavlog_gen: logs of years as asked"
