#!/usr/bin/env bash
# --watch as a user meets it.  Through a pipe: --watch --oneline prints one
# line after each change to the log (a line appended, the log rotated by
# "mv" and a new file, truncated, removed and made again, rotated into a
# copy with a line more) and nothing in
# between, each line that of a run without --watch over the same logs (the
# rotated one included, counted as several logs are), with the notes of a
# log truncated or gone on standard error; --alert ends it with status 3
# when a line crosses the /y limit.  The same steps once more with the
# watch looking once a second (ZAVCALC_TEST_NO_INOTIFY).  In a real
# terminal (tmux): the report redrawn in place, equal to a fresh run's
# after each step, the cursor hidden meanwhile; q and Ctrl-C end it with
# status 0 and the terminal as it was.
# With a Wine prefix as the second argument, the program is the Windows
# one, run under Wine, which looks once a second, with a console on the
# pane: a rotated log followed by its name.
# usage: watch_check.sh ZAVCALC_FIXED_DATE [WINEPREFIX | -- EMULATOR...]
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runner=()
wine=no
if [ $# -ge 2 ] && [ "$2" = -- ]; then
  runner=("${@:3}")
elif [ $# -ge 2 ]; then
  mkdir -p "$2"
  export WINEPREFIX
  WINEPREFIX=$(cd "$2" && pwd)
  export WINEDEBUG=-all
  runner=(wine)
  wine=yes
fi
work=$(mktemp -d)
socket="zavcalc-watch-$$"
watcher=""
cleanup() {
  [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
export ZAVCALC_TEST_TODAY=2026/12/14
hang_seconds=${ZAVCALC_HANG_SECONDS:-600}
quiet_seconds=1.5   # longer than the once-a-second look: a line printed for nothing shows

line() {   # time fee
  printf '26/12/%s     00:10:00 %6d yen SAKURA mail\n' "$1" "$2"
}

fail() {
  echo "$*"
  exit 1
}

# The run without --watch over the logs there are now, oldest first: the
# watch reads on from what it read before where it can, which must come
# to the same figures.
fresh() {   # switches...
  local logs=()
  [ ! -e ZAV.LOG.1 ] || logs+=(ZAV.LOG.1)
  [ ! -e ZAV.LOG ] || logs+=(ZAV.LOG)
  "${runner[@]}" "$program" "$@" -- "${logs[@]}" || true
}

# Waits, as long as a hang would take, until the pipe's last line is a
# fresh run's.
wait_for_line() {   # what
  local want deadline=$((SECONDS + hang_seconds))
  want=$(fresh --alert /y5000 --oneline)
  while [ $SECONDS -lt $deadline ]; do
    [ "$(tail -n 1 out.txt)" != "$want" ] || return 0
    sleep 0.05
  done
  fail "$1: the last line is not the fresh run's $(printf %q "$want"): $(tail -n 3 out.txt | cat -v)"
}

lines_now() {
  wc -l <out.txt
}

# Nothing more is printed while nothing changes.
stays_quiet() {   # what
  local before
  before=$(lines_now)
  sleep $quiet_seconds
  [ "$(lines_now)" = "$before" ] || fail "$1: lines printed with nothing changed: $(tail -n 3 out.txt | cat -v)"
}

expect_note() {   # UTF-8 text what
  local want
  want=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932)
  local deadline=$((SECONDS + hang_seconds))
  while [ $SECONDS -lt $deadline ]; do
    grep -aqF "$want" err.txt && return 0
    sleep 0.05
  done
  fail "$2: no note $1 on standard error"
}

pipe_steps() {   # what
  rm -f ZAV.LOG ZAV.LOG.1 out.txt err.txt
  { line "01 09:00:00" 100; line "05 10:00:00" 200; line "09 11:00:00" 300; } >ZAV.LOG
  "${runner[@]}" "$program" --watch --alert /y5000 --oneline -- ZAV.LOG >out.txt 2>err.txt &
  watcher=$!
  wait_for_line "$1, the first line"
  [ "$(lines_now)" = 1 ] || fail "$1: more than one line at the start"
  stays_quiet "$1, at the start"

  line "14 12:00:00" 400 >>ZAV.LOG
  wait_for_line "$1, a line appended"
  [ "$(lines_now)" = 2 ] || fail "$1: not one line for one line appended"
  stays_quiet "$1, after a line appended"

  # A line written in two pieces: counted as a last line without its line
  # feed, then as the one line it becomes.  The cut falls in its fee, so
  # that the two drawings differ however quickly the pieces come.
  printf '26/12/14 12:30:00     00:10:00     7' >>ZAV.LOG
  wait_for_line "$1, half a line"
  printf '0 yen SAKURA mail\n' >>ZAV.LOG
  wait_for_line "$1, the line finished"
  # Lines of every kind the loading rule tells apart, in one write.
  printf '26/12/14 12:40:00     00:10:00     10 yen CRLF\r\n26/12/14 12:50:00     00:10:00     20 yen %s\nno line of the layout\n' \
    "$(printf 'LONG%.0s' $(seq 30))" >>ZAV.LOG
  wait_for_line "$1, lines of every kind"

  mv ZAV.LOG ZAV.LOG.1
  line "14 13:00:00" 500 >>ZAV.LOG
  if [ $wine = yes ]; then
    # Windows holds no log open: the new file is followed by its name.
    mv ZAV.LOG.1 rotated.log
  fi
  wait_for_line "$1, rotated"
  [ $wine = yes ] || expect_note "「ZAV.LOG」が別のファイルになりました。新しいファイルも読みます。" "$1, rotated"
  stays_quiet "$1, after the rotation"

  if [ $wine = no ]; then
    # A writer not yet told of the new file: its line still counts.
    line "14 13:30:00" 50 >>ZAV.LOG.1
    wait_for_line "$1, the rotated log written once more"
  fi

  : >ZAV.LOG
  wait_for_line "$1, truncated"
  expect_note "「ZAV.LOG」が短くなりました。初めから読み直しました。" "$1, truncated"
  stays_quiet "$1, after the truncation"

  local before
  before=$(lines_now)
  rm ZAV.LOG
  expect_note "「ZAV.LOG」がありません。戻るまで最後の集計を表示します。" "$1, removed"
  stays_quiet "$1, removed"
  [ "$(lines_now)" = "$before" ] || fail "$1: a line printed for the log removed"

  line "14 14:00:00" 600 >ZAV.LOG
  wait_for_line "$1, made again"
  stays_quiet "$1, made again"

  # Rotated again, the new file a copy of the old one with a line more:
  # the copied lines are counted once, as several logs count them.
  mv ZAV.LOG ZAV.LOG.1
  cp ZAV.LOG.1 new.tmp
  line "14 14:30:00" 700 >>new.tmp
  mv new.tmp ZAV.LOG
  wait_for_line "$1, rotated into a copy"
  stays_quiet "$1, rotated into a copy"

  line "14 15:00:00" 9000 >>ZAV.LOG
  local status=0
  wait "$watcher" || status=$?
  watcher=""
  [ $status = 3 ] || fail "$1: status $status, not 3, once the limit is exceeded"
  wait_for_line "$1, over the limit"
  [ -z "$(uniq -d out.txt)" ] || fail "$1: a line printed twice in a row: $(cat -v out.txt)"
  echo "$1: one line a change, each a fresh run's; status 3 over the limit"
}

# The views read on too: after each change the output ends with a fresh
# run's views of the log as it is then.
wait_for_views() {   # what switches...
  local what=$1 deadline=$((SECONDS + hang_seconds))
  shift
  fresh "$@" >want.txt
  while [ $SECONDS -lt $deadline ]; do
    python3 - want.txt out.txt <<'PY' && return 0
import sys
want = open(sys.argv[1], "rb").read()
seen = open(sys.argv[2], "rb").read()
sys.exit(0 if want and seen.endswith(want) else 1)
PY
    sleep 0.05
  done
  fail "$what: the output does not end with the fresh run's: $(tail -c 600 out.txt | cat -v)"
}

view_steps() {   # what switches...
  local what=$1
  shift
  rm -f ZAV.LOG ZAV.LOG.1 out.txt err.txt
  { printf '26/10/20 09:00:00     00:10:00     80 yen OLDNET mail\n'
    line "01 09:00:00" 100; line "05 10:00:00" 200; } >ZAV.LOG
  "${runner[@]}" "$program" --watch "$@" -- ZAV.LOG >out.txt 2>err.txt &
  watcher=$!
  wait_for_views "$what, the first drawing" "$@"
  line "09 11:00:00" 300 >>ZAV.LOG
  wait_for_views "$what, a line appended" "$@"
  printf '26/12/14 12:30:00     00:10:00     70 yen OT' >>ZAV.LOG
  wait_for_views "$what, half a line" "$@"
  printf 'HER mail\n26/11/30 23:00:00     00:10:00     40 yen SAKURA mail\n' >>ZAV.LOG
  wait_for_views "$what, the line finished and one of the period before" "$@"
  printf '26/12/14 12:40:00     00:10:00     10 yen CRLF\r\nno line of the layout\n' >>ZAV.LOG
  wait_for_views "$what, lines of every kind" "$@"
  : >ZAV.LOG
  line "14 13:00:00" 500 >>ZAV.LOG
  wait_for_views "$what, truncated" "$@"
  kill "$watcher"
  wait "$watcher" || true
  watcher=""
  echo "$what: each drawing ends with a fresh run's views"
}

if [ $wine = yes ]; then
  pipe_steps "through a pipe under Wine"
else
  pipe_steps "through a pipe"
  ZAVCALC_TEST_NO_INOTIFY=1 pipe_steps "through a pipe, looking once a second"
fi
view_steps "--history --days --nets through a pipe" --history --days --nets
view_steps "--nets-by-period through a pipe" --nets-by-period

# In a real terminal.
screen() {
  tmux -L "$socket" capture-pane -p -t 0 >screen.txt
}

# Waits until the screen holds a fresh run's report (under the last-ten
# list of /l, which stays above the box while watching).
wait_for_report() {   # what
  fresh /y5000 | iconv -f CP932 -t UTF-8 | sed 's/\x1b\[[0-9;]*[A-Za-z]//g' >want.txt
  local deadline=$((SECONDS + hang_seconds))
  while [ $SECONDS -lt $deadline ]; do
    screen
    if python3 - want.txt screen.txt <<'PY'
import sys
want = [l.rstrip() for l in open(sys.argv[1], encoding="utf-8").read().rstrip("\n").split("\n")]
seen = [l.rstrip() for l in open(sys.argv[2], encoding="utf-8").read().split("\n")]
sys.exit(0 if any(seen[i:i + len(want)] == want for i in range(len(seen))) else 1)
PY
    then
      return 0
    fi
    sleep 0.05
  done
  echo "$1: the screen is not the fresh run's report"
  cat want.txt screen.txt
  exit 1
}

wait_on_screen() {   # text what
  local deadline=$((SECONDS + hang_seconds))
  while [ $SECONDS -lt $deadline ]; do
    screen
    grep -qF "$1" screen.txt && return 0
    sleep 0.05
  done
  fail "$2: never on the screen: $1 $(cat screen.txt)"
}

# Whether the pane shows the cursor (1) or not (0).  Wine's console keeps
# its cursor to itself: the pane shows it whatever the program asks.
cursor_is() {   # 0-or-1
  [ $wine = yes ] || [ "$(tmux -L "$socket" display -p -t 0 '#{cursor_flag}')" = "$1" ]
}

start_in_terminal() {   # switches...
  tmux -L "$socket" kill-server 2>/dev/null || true
  printf '%s\n' "$@" >arguments
  cat >run.sh <<RUN
cd "$work"
mapfile -t arguments <arguments
before=\$(stty -g)
env ZAVCALC_TEST_TODAY=$ZAVCALC_TEST_TODAY ${runner[*]:-} "$program" "\${arguments[@]}" -- ZAV.LOG
status=\$?
[ "\$(stty -g)" = "\$before" ] && echo "keys as before" || echo "keys changed"
echo "status \$status"
sleep 86400
RUN
  LANG=C.UTF-8 tmux -L "$socket" -u -f /dev/null new-session -d -x 100 -y 40 "bash run.sh"
}

rm -f ZAV.LOG ZAV.LOG.1
{ line "01 09:00:00" 100; line "05 10:00:00" 200; } >ZAV.LOG
start_in_terminal --watch /y5000 /l /w
wait_for_report "the first drawing"
cursor_is 0 || fail "the cursor is shown while watching"
line "14 12:00:00" 400 >>ZAV.LOG
wait_for_report "a line appended"
mv ZAV.LOG ZAV.LOG.1
line "14 13:00:00" 500 >>ZAV.LOG
[ $wine = no ] || mv ZAV.LOG.1 rotated.log   # followed by its name alone
wait_for_report "rotated"
: >ZAV.LOG
wait_for_report "truncated"
rm ZAV.LOG
wait_on_screen "「ZAV.LOG」がありません" "removed"
# (where no rotated log is held, no log is left to run over)
[ $wine = yes ] || wait_for_report "removed: the last figures stay"
line "14 14:00:00" 600 >ZAV.LOG
wait_for_report "made again"
grep -qF "26/12/14 14:00:00     00:10:00    600 yen SAKURA mail" screen.txt || fail "/l: no last-ten list: $(cat screen.txt)"
[ "$(grep -c '^+---' screen.txt)" = 2 ] || fail "not one box on the screen: $(cat screen.txt)"
tmux -L "$socket" send-keys -t 0 q
wait_on_screen "status 0" "q"
grep -qF "keys as before" screen.txt || fail "q: the terminal's keys not as before"
cursor_is 1 || fail "q: the cursor is not shown again"
echo "in a terminal: the report redrawn in place at each step, a fresh run's; q ends it as it was"

start_in_terminal --watch --oneline
wait_on_screen "予想" "--oneline in a terminal"
tmux -L "$socket" send-keys -t 0 C-c
wait_on_screen "status 0" "Ctrl-C"
grep -qF "keys as before" screen.txt || fail "Ctrl-C: the terminal's keys not as before"
cursor_is 1 || fail "Ctrl-C: the cursor is not shown again"

start_in_terminal --watch --alert /y5000 --oneline
wait_on_screen "予想" "--alert in a terminal"
line "14 15:00:00" 9000 >>ZAV.LOG
wait_on_screen "status 3" "--alert over the limit"
grep -qF "keys as before" screen.txt || fail "--alert: the terminal's keys not as before"
echo "in a terminal: Ctrl-C ends the watch with status 0, --alert with 3, the terminal as it was"
