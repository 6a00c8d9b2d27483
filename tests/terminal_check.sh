#!/usr/bin/env bash
# Runs the program in a real terminal (a detached tmux pane, 100 columns,
# no pipe in between) and checks what the user sees: the report in the
# terminal's own character set, from the top of the screen, with its columns
# in place; the last-ten list and the prompts of /l and /w on the screen
# before RETURN is pressed; a byte that is no character shown as U+FFFD; a
# /n name typed in UTF-8 matching the log's code page 932 name.
# With a Wine prefix as the third argument, the program is the Windows one,
# run under Wine, which gives it a console on the pane: the console's own
# path (UTF-16 through WriteConsoleW, escape sequences turned on, standard
# input in text mode) is checked the same way.  With "--" and an emulator's
# words instead, the program and the generator are built for another
# processor and run behind those words.
# usage: terminal_check.sh ZAVCALC_FIXED_DATE ZAVLOG_GEN [WINEPREFIX | -- EMULATOR...]
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
generator=$2
runner=""       # what starts the program in the pane
emulator=()     # what starts the build's programs here
wine=no
if [ $# -ge 3 ] && [ "$3" = -- ]; then
  emulator=("${@:4}")
  [ ${#emulator[@]} -eq 0 ] || runner=$(printf '%q ' "${emulator[@]}")
elif [ $# -ge 3 ]; then
  mkdir -p "$3"
  wine=yes
  runner="wine"
  wine_settings="WINEPREFIX=$(cd "$3" && pwd) WINEDEBUG=-all HOME=$HOME"
fi
work=$(mktemp -d)
socket="zavcalc-check-$$-0"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
panes=0

mkdir "$work/log"
"${emulator[@]}" "$generator" --start 12/01 --end 12/14 --lines 42 --history 20 --seed 3 --output "$work/log/ZAV.LOG"
# A net with a Japanese name, and a line whose name holds bytes that are no
# code page 932 character (0x80, 0xFF), written straight in code page 932.
printf '26/12/14 21:00:00     00:10:00    120 yen ' >>"$work/log/ZAV.LOG"
printf 'さくら\n' | iconv -f UTF-8 -t CP932 >>"$work/log/ZAV.LOG"
printf '26/12/14 22:00:00     00:05:00     60 yen BAD\x80\xffEND\n' >>"$work/log/ZAV.LOG"
# Control bytes after a lead byte in a name: shown as "?", never a screen
# erased or a bell rung in the middle of a table or a list.
printf '26/12/14 22:10:00     00:01:00     10 yen \x81\x1b[2JX\n' >>"$work/log/ZAV.LOG"
printf '26/12/14 22:20:00     00:01:00     10 yen \x9f\x07\x08BEL\n' >>"$work/log/ZAV.LOG"

# Starts the program in a fresh pane with the environment given, after
# filling the screen, so that a report that does not begin at the top shows.
start() {   # locale-settings program-arguments...
  local settings=$1; shift
  # Each run has a server of its own, so none meets the end of the last one.
  tmux -L "$socket" kill-server 2>/dev/null || true
  panes=$((panes + 1))
  socket="zavcalc-check-$$-$panes"
  printf '%s\n' "$@" >"$work/arguments"
  cat >"$work/run.sh" <<EOF
for i in \$(seq 40); do echo filler; done
mapfile -t arguments <"$work/arguments"
env -i PATH=/usr/bin:/bin TERM=screen ${wine_settings:-} $settings ZAVCALC_TEST_TODAY=12/14 ${log_folder-ZAVADUV="$work/log/"} $runner "$program" "\${arguments[@]}" ${input_file:+<"$input_file"}
echo "status \$?"
sleep 86400   # the pane stays until its server is ended
EOF
  LANG=C.UTF-8 tmux -L "$socket" -u -f /dev/null new-session -d -x 100 -y 40 "bash $work/run.sh"
}

screen() {
  tmux -L "$socket" capture-pane -p -t 0 >"$work/screen.txt"
}

# Waits for the text as long as a hang would take: a hang detector
# (ZAVCALC_HANG_SECONDS, scaled for the build by the tests' CMake file),
# never a limit on how fast the program shows it.
hang_seconds=${ZAVCALC_HANG_SECONDS:-600}
wait_for() {   # text
  local deadline=$((SECONDS + hang_seconds))
  while [ $SECONDS -lt $deadline ]; do
    screen
    grep -qF "$1" "$work/screen.txt" && return 0
    sleep 0.05
  done
  echo "never on the screen within $hang_seconds s: $1"
  cat "$work/screen.txt"
  exit 1
}

check_layout() {   # what figure-lines [years]
  python3 - "$work/screen.txt" "$1" "$2" "${3:-}" <<'PY'
import sys, unicodedata

def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)

def column(line, mark, start=0):
    at = line.index(mark, start)
    return width(line[:at]), at

lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
problems = []
if not lines[0].startswith("+---"):
    problems.append("the first row is not the top border: %r" % lines[0])
figure_lines = [l for l in lines if "|" in l]
if len(figure_lines) != int(sys.argv[3]):
    problems.append("expected %s figure lines with '|', saw %d" % (sys.argv[3], len(figure_lines)))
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
if sys.argv[4] == "years":
    # --period: the dates with their years, the "～" under the heading's
    # ideographic space, the line within 78 columns
    if column(period, "～")[0] != column(title, "　")[0] or width(period.rstrip()) > 78:
        problems.append("period with years: ～ at column %d, %d columns" %
                        (column(period, "～")[0], width(period.rstrip())))
elif column(period, "12月")[0] != 50:
    problems.append("period at column %d, not 50" % column(period, "12月")[0])
bottom = [l.rstrip() for l in lines if l.startswith("+-")]
if len(bottom) != 2 or width(bottom[1]) != 78 or width(bottom[0]) != 77:
    problems.append("borders %r" % [width(b) for b in bottom])
if problems:
    print(sys.argv[2] + ":")
    print("\n".join(problems))
    print("".join(l + "\n" for l in lines))
    sys.exit(1)
print("%s: top border first, %d figure lines, heading, period and borders in place"
      % (sys.argv[2], len(figure_lines)))
PY
}

expect_on_screen() {   # text what
  grep -qF "$1" "$work/screen.txt" || { echo "$2: missing $1"; cat "$work/screen.txt"; exit 1; }
}

# Wine shows a console in the locale's character set: the C locale's ASCII
# has no Japanese there, whatever the program writes.
locales=("LANG=C.UTF-8" "LC_ALL=C")
[ $wine = no ] || locales=("LANG=C.UTF-8")
for settings in "${locales[@]}"; do
  start "$settings" /a /y5000 /nSAKURA
  wait_for "status 0"
  check_layout "report under $settings" 5
done

# --period: the box's period line with the years, aligned as the rest.
start "LANG=C.UTF-8" /a /y5000 /nSAKURA --period -1
wait_for "status 0"
check_layout "report of the last period" 5 years

# /l /w: the list and its prompt are on the screen before RETURN is sent.
start "LANG=C.UTF-8" /l /w
wait_for "[RETURN]キーを押して下さい。"
expect_on_screen "ラスト「１０」ログイン" "/l before RETURN"
expect_on_screen "26/12/14 22:00:00     00:05:00     60 yen BAD��END" "the replaced bytes"
expect_on_screen "00:01:00     10 yen �?[2JX" "/l: a control byte after a lead byte"
expect_on_screen "00:01:00     10 yen �??BEL" "/l: a control byte after a lead byte"
if grep -qF "Comment:" "$work/screen.txt"; then
  echo "/l: the report came before RETURN"; cat "$work/screen.txt"; exit 1
fi
tmux -L "$socket" send-keys -t 0 Enter
wait_for "Comment:"
screen
check_layout "report after the last-ten list" 2
expect_on_screen "[RETURN]キーを押して下さい。" "the /w prompt"
if grep -qF "status" "$work/screen.txt"; then
  echo "/w: the program ended before RETURN"; cat "$work/screen.txt"; exit 1
fi
tmux -L "$socket" send-keys -t 0 Enter
wait_for "status 0"
echo "/l /w: the list, then the report, each with its prompt before RETURN"

# The log on standard input: the key is read from the terminal, so /w
# waits for RETURN although standard input has ended.  Wine's console
# takes no key from the pane while standard input is redirected (the
# program waits on CONIN$ for ever there), so this runs on Linux alone.
if [ $wine = no ]; then
log_folder="" input_file="$work/log/ZAV.LOG" start "LANG=C.UTF-8" /w -- -
wait_for "[RETURN]キーを押して下さい。"
expect_on_screen "Comment:" "the report of the log on standard input"
sleep 0.5
screen
if grep -qF "status" "$work/screen.txt"; then
  echo "/w with the log on standard input: the program ended before RETURN"; cat "$work/screen.txt"; exit 1
fi
tmux -L "$socket" send-keys -t 0 Enter
wait_for "status 0"
echo "/w with the log on standard input: RETURN read from the terminal"
fi

# A net name typed in UTF-8 finds the net written in code page 932.
start "LANG=C.UTF-8" /nさくら /o
wait_for "status 0"
expect_on_screen "   さくら へ の" "/n in UTF-8"
expect_on_screen "ア ク セ ス 回 数      ：   1  回" "/n in UTF-8"
echo "/nさくら: the net of the log found and shown"

# --oneline: on the terminal its fields in colour; through a pipe the same
# text without one escape sequence, each field where it is documented.
oneline_pattern='^12/01-12/14 [0-9]+回 [0-9]+円 [0-9]+:[0-9]{2}:[0-9]{2} 予想[0-9]+円 限度5000円 残り-?[0-9]+円 (超過|以内)$'
start "LANG=C.UTF-8" --oneline /y5000 ZAV.LOG
wait_for "status 0"
tmux -L "$socket" capture-pane -p -e -t 0 >"$work/coloured.txt"
# Wine's console breaks the coloured line in two before the pane's edge:
# the rows from the line's start to the status are joined again.
oneline=$(sed -n '/^12\/01-12\/14 /,/^status /p' "$work/screen.txt" | grep -v '^status ' | tr -d '\n')
grep -qE "$oneline_pattern" <<<"$oneline" || { echo "--oneline: no line of its fields"; cat "$work/screen.txt"; exit 1; }
grep -F "予想" "$work/coloured.txt" | grep -q $'\e\\[' || { echo "--oneline: no colour on the terminal"; cat -v "$work/coloured.txt"; exit 1; }
env -i PATH=/usr/bin:/bin ${wine_settings:-} LANG=C.UTF-8 ZAVCALC_TEST_TODAY=12/14 ZAVADUV="$work/log/" $runner "$program" --oneline /y5000 ZAV.LOG | tr -d '\r' >"$work/piped.txt"
if grep -q $'\e' "$work/piped.txt"; then
  echo "--oneline: an escape sequence through a pipe"; cat -v "$work/piped.txt"; exit 1
fi
[ "$(iconv -f CP932 -t UTF-8 "$work/piped.txt")" = "$oneline" ] || {
  echo "--oneline: the pipe's line is not the terminal's"; cat -v "$work/piped.txt"; echo "$oneline"; exit 1; }
echo "--oneline: its fields in colour on the terminal, the same line plain through a pipe"

# The looking-back views on the terminal: no row wider than 78 columns, and
# the nets' share column in line with its heading, the Japanese name's row
# and the chosen one's mark included.
check_view() {   # what [widths]: with "widths", the widths alone
  python3 - "$work/screen.txt" "$1" "${2:-}" <<'PY'
import sys, unicodedata

def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)

lines = [l.rstrip() for l in open(sys.argv[1], encoding="utf-8").read().split("\n")]
problems = ["%d columns: %r" % (width(l), l) for l in lines if width(l) > 78]
heading = next((l for l in lines if "割合" in l), None)
if heading is not None and sys.argv[3] != "widths":
    share_end = width(heading[:heading.index("割合")]) + 4
    rows = [l for l in lines if "%" in l and "グラフ" not in l]
    if not any("さくら" in l and l.startswith("* ") for l in rows):
        problems.append("no marked row of さくら")
    for l in rows:
        if width(l[:l.index("%") + 1]) != share_end:
            problems.append("share not under its heading: %r" % l)
if problems:
    print(sys.argv[2] + ":")
    print("\n".join(problems))
    print("\n".join(lines))
    sys.exit(1)
print("%s: every row within 78 columns%s" % (sys.argv[2], "" if sys.argv[3] == "widths" else ", the columns in line"))
PY
}
for view in --history --days "--nets /nさくら"; do
  # shellcheck disable=SC2086
  start "LANG=C.UTF-8" $view
  wait_for "status 0"
  check_view "$view"
done

expect_on_screen "ネ ッ ト ご と の 利 用" "--nets: the title still on the screen"
expect_on_screen "  �?[2JX " "--nets: a control byte after a lead byte"
expect_on_screen "  �??BEL " "--nets: a control byte after a lead byte"
echo "--nets, /l: control bytes of the log shown as ?"

# The views of a heavy user: ten million hours, a 64-bit fee, a projection
# past ten million yen and a note with 11 digits and more; every row still
# within 78 columns, the figures after a wide one moved right.
python3 - "$work/log/ZAV.LOG" <<'PY'
import sys
def line(date, time, fee, name):
    return "%s 21:00:00     %s%7s yen %s\n" % (date, time, fee, name)
with open(sys.argv[1], "w", encoding="cp932", newline="") as log:
    log.write(line("26/12/05", "00:10:00", "99999999999", "NIJI") + line("26/06/01", "00:10:00", "0", "NIJI"))
    log.write(line("26/12/01", "00:10:00", "9223372036854775807999", "SAKURA"))   # saturates
    log.write(line("26/12/02", "00:10:00", "5000000", "さくら"))
    log.write(line("26/12/03", "99:99:99", "1", "KUMO") * 100000)
PY
for view in --history --days "--nets /nさくら"; do
  # shellcheck disable=SC2086
  start "LANG=C.UTF-8" $view
  wait_for "status 0"
  check_view "$view of a heavy user" widths
done
