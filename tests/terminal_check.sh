#!/usr/bin/env bash
# Shows a whole report in a real terminal (a detached tmux pane, 100 columns)
# and checks where its columns fall on the screen.
# usage: terminal_check.sh ZAVCALC_FIXED_DATE ZAVLOG_GEN
set -euo pipefail
program=$1
generator=$2
work=$(mktemp -d)
socket="zavcalc-check-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

"$generator" --start 12/01 --end 12/14 --lines 42 --history 20 --seed 3 --output "$work/ZAV.LOG"
ZAVCALC_TEST_TODAY=12/14 ZAVADUV="$work/" "$program" /a /y5000 /nSAKURA </dev/null |
  iconv -f CP932 -t UTF-8 >"$work/report.txt"

tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 40 "cat '$work/report.txt'; sleep 60"
for _ in $(seq 50); do
  tmux -L "$socket" capture-pane -p -t 0 >"$work/screen.txt"
  grep -q 'Comment:' "$work/screen.txt" && break
  sleep 0.1
done

python3 - "$work/screen.txt" <<'PY'
import sys, unicodedata

def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)

def column(line, mark, start=0):
    at = line.index(mark, start)
    return width(line[:at]), at

lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
problems = []
figure_lines = [l for l in lines if "|" in l]
if len(figure_lines) != 5:
    problems.append("expected 5 figure lines with '|', saw %d" % len(figure_lines))
for line in figure_lines:
    first, at = column(line, "：")
    bar, _ = column(line, "|")
    second, _ = column(line, "：", at + 1)
    if (first, bar, second) != (25, 36, 60):
        problems.append("figure line columns %s, not (25, 36, 60): %r" % ((first, bar, second), line))
title = next(l for l in lines if "計測開始日" in l)
if column(title, "計測開始日")[0] != 48:
    problems.append("heading at column %d, not 48" % column(title, "計測開始日")[0])
period = lines[lines.index(title) + 1]
if column(period, "12月")[0] != 50:
    problems.append("period at column %d, not 50" % column(period, "12月")[0])
bottom = [l for l in lines if l.startswith("+-") and l.endswith("+")]
if len(bottom) != 2 or width(bottom[1]) != 78 or width(bottom[0]) != 77:
    problems.append("borders %r" % [width(b) for b in bottom])
if problems:
    print("\n".join(problems))
    print("".join(l + "\n" for l in lines))
    sys.exit(1)
print("terminal layout: %d figure lines, heading, period and borders in place" % len(figure_lines))
PY
