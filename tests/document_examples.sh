#!/usr/bin/env bash
# Every example of README.md and the manual page, run as written, each held
# to what its text says it does.  document_examples.py finds the examples;
# the table below gives each one its check, and the run fails for an
# example without an entry (a new example must be given one) and for an
# entry whose example the documents no longer show.
#
# The examples run in bash (with pipefail) in a folder of sample logs, with
# `zavcalc` on the PATH being the test build of the program, its date fixed
# at TODAY.  HOME is a folder of the test's own, so `~/zav/ZAV.LOG` is a log
# there; a path written from /home/me/ is read as one from that HOME.  The
# install examples run in a copy of the source tree, after scripts/demo has
# built it there, with the release program and the real date.
# On a build for another processor the build's programs run behind the
# emulator's words that follow.
# usage: document_examples.sh SOURCE_DIR ZAVCALC_FIXED_DATE ZAVLOG_GEN [EMULATOR...]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
program=$(realpath "$2")
generator=$(realpath "$3")
emulator=("${@:4}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

TODAY=2026/12/14
home=$work/home        # HOME of the examples
logs=$work/logs        # the folder they run in
cheap=$work/cheap      # the same names, a log whose month stays under 3000 yen
misfit=$work/misfit    # the same names, a log with a line that does not fit
copy=$work/copy        # the source tree that scripts/demo builds
shown=$work/shown      # the log that the README shows for --csv, in code page 932
mkdir -p "$work/bin" "$home/zav" "$logs/old" "$cheap" "$misfit" "$copy" "$shown"

# ---------------------------------------------------------------- the logs
gen=("${emulator[@]}" "$generator")
"${gen[@]}" --years 3 --gaps 1 --end "$TODAY" --lines 3000 --seed 5 --output "$work/whole.log"
"${gen[@]}" --years 3 --gaps 1 --end "$TODAY" --lines 3000 --seed 5 --output "$home/zav/ZAV.LOG" --rotate 3 --gzip
"${gen[@]}" --years 1 --end "$TODAY" --lines 6 --seed 2 --output "$cheap/ZAV.LOG"
{ cat "$work/whole.log"; echo; } >"$misfit/ZAV.LOG"   # an empty line at the end
# The whole log cut by the year each line carries (its first two columns):
# the lines of years FIRST to LAST.
year_part() { awk -v first="$1" -v last="$2" '{ y = substr($0, 1, 2) + 0 } y >= first && y <= last' "$work/whole.log"; }
# last written in the order of their years, as a log's pieces are
stamp() { touch -d "$1-12-31 12:00" "${@:2}"; }
year_part 0 24 | gzip -n >"$home/zav/zav-2024.log.gz"
year_part 25 25 | gzip -n >"$home/zav/zav-2025.log.gz"
year_part 26 26 >"$home/zav/zav-2026.log"
stamp 2024 "$home/zav/zav-2024.log.gz"
stamp 2025 "$home/zav/zav-2025.log.gz"
year_part 0 24 | gzip -n >"$logs/old/2024.gz"
year_part 25 25 | gzip -n >"$logs/old/2025.gz"
year_part 26 26 >"$logs/ZAV.LOG"
# copies made after the log they come before: their times say nothing
year_part 0 24 >"$logs/copy-2024"
year_part 25 25 >"$logs/copy-2025"
touch -d "2027-01-02 10:00" "$logs/copy-2024" "$logs/copy-2025"
# The lines that README.md shows after "$ TEXT" in a block, up to the next
# command or the block's end.
shown_after() {
  awk -v command="\$ $1" '
    $0 == command { on = 1; next }
    on && (/^\$ / || /^```/) { exit }
    on' "$source_dir/README.md"
}
shown_after "cat ZAV.LOG" | iconv -f UTF-8 -t CP932 >"$shown/ZAV.LOG"
[ -s "$shown/ZAV.LOG" ] || { echo 'README.md shows no log after "$ cat ZAV.LOG"'; exit 1; }
cp "$work/whole.log" "$logs/-old.log"
cp "$work/whole.log" "$home/ZAV.LOG"
mkdir -p "$logs/rot" "$logs/backup"
# copied as cp does it, in the order of the names: the bare name oldest
second=0
for name in ZAV.LOG ZAV.LOG.1 ZAV.LOG.2.gz; do
  cp "$home/zav/$name" "$logs/backup/"
  second=$((second + 1))
  touch -d "2027-01-02 10:00:0$second" "$logs/backup/$name"
done
cp "$home/zav/ZAV.LOG" "$home/zav/ZAV.LOG.1" "$home/zav/ZAV.LOG.2.gz" "$logs/rot/"

# The figures of a log's lines dated FROM to TO ("YY/MM/DD", the year that
# each line carries), of every net or of those whose name begins with NET:
# "accesses fee", worked out from the layout apart from the program.
figures() {
  awk -v from="$2" -v to="$3" -v net="${4-}" '
    { date = substr($0, 1, 8); name = substr($0, 43); sub(/ .*/, "", name) }
    date >= from && date <= to && index(name, net) == 1 { n++; fee += substr($0, 31, 7) }
    END { print n + 0, fee + 0 }' "$1"
}
read -r month_accesses month_fee < <(figures "$work/whole.log" 26/12/01 26/12/14)
read -r cheap_accesses cheap_fee < <(figures "$cheap/ZAV.LOG" 26/12/01 26/12/14)
read -r newest_accesses newest_fee < <(figures "$home/zav/ZAV.LOG" 26/12/01 26/12/14)
read -r last_accesses last_fee < <(figures "$work/whole.log" 26/11/01 26/11/30)
# The limit examples need one log over 3000 yen this month and one under.
[ "$month_fee" -gt 3000 ] && [ "$cheap_fee" -le 3000 ] ||
  { echo "the sample logs' fees $month_fee and $cheap_fee do not lie either side of 3000 yen"; exit 1; }

# The program as the examples call it.
{
  echo '#!/bin/sh'
  printf 'ZAVCALC_TEST_TODAY=%q exec' "$TODAY"
  printf ' %q' "${emulator[@]}" "$program"
  echo ' "$@"'
} >"$work/bin/zavcalc"
chmod +x "$work/bin/zavcalc"

# ------------------------------------------------------------ the helpers
failures=0
current=""
fail() {
  echo "FAILED: $current: $*"
  failures=$((failures + 1))
}

# Runs an example's text in FOLDER, a path from /home/me/ read from HOME;
# leaves its standard output, standard error and status in out, err and
# status.
run_in() {
  local folder=$1 text=${2//\/home\/me\//$home/}
  set +e
  (cd "$folder" && HOME=$home PATH="$work/bin:$PATH" bash -o pipefail -c "$text" \
     </dev/null >"$work/out" 2>"$work/err")
  status=$?
  set -e
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
run_example() { run_in "$logs" "$1"; }

# Code page 932 as UTF-8, without the escape sequences.
plain() { iconv -f CP932 -t UTF-8 | sed 's/\x1b\[[0-9;]*[A-Za-z]//g'; }
plain_utf8() { sed 's/\x1b\[[0-9;]*[A-Za-z]//g'; }

expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, not $1 ($(head -c 300 "$work/err"))"; }
# The text holds a line that matches the extended regular expression.
expect_line() { grep -Eq -- "$2" <<<"$1" || fail "no line matches '$2'"; }
# The report's access count, and the yen of its limit.
access_count() { sed -n 's/^  全 ア ク セ ス 回 数   ： \([0-9]*\).*/\1/p' <<<"$1"; }
expect_accesses() {
  local count
  count=$(access_count "$1")
  [ "$count" = "$2" ] || fail "the report counts '$count' accesses, not $2"
}
report_of() { plain <"$work/out"; }

# The program's own run of the same lines, for the examples that read
# several logs as one.
reference() {
  (cd "$logs" && ZAVCALC_TEST_TODAY=$TODAY "${emulator[@]}" "$program" "$@" </dev/null)
}
expect_same_as() {
  local wanted
  wanted=$(reference "$@" | od -An -tx1)
  [ "$(od -An -tx1 <"$work/out")" = "$wanted" ] || fail "the output differs from that of zavcalc $* on the whole log"
}

# scripts/demo, run once, in a copy of the source tree (it builds in the
# tree's build/release); only where the packages that scripts/setup names
# for it are all installed, as it would install the missing ones.
demo_status=""
run_demo() {
  [ -z "$demo_status" ] || return 0
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
  local package
  for package in $("$copy/scripts/setup" --list demo); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$' ||
      { echo "scripts/demo would install $package: install it first"; exit 1; }
  done
  set +e
  (cd "$copy" && CMAKE_BUILD_PARALLEL_LEVEL=2 scripts/demo </dev/null >"$work/demo.out" 2>"$work/demo.err")
  demo_status=$?
  set -e
}
# The demo's build installed with the README's line, into HOME.
installed=""
install_demo() {
  [ -z "$installed" ] || return 0
  run_demo
  (cd "$copy" && HOME=$home cmake --install build/release --prefix "$home/.local" >/dev/null) || true
  installed=1
}
login_path=/usr/bin:/bin   # a PATH without the folder the install adds

# -------------------------------------------------------------- the checks
# Each check runs its example ($1) and holds it to its text.

check_demo() {
  run_demo
  status=$demo_status
  expect_status 0
  local report
  report=$(plain_utf8 <"$work/demo.out")
  expect_line "$report" 'ZAVaduv ver1.02'
  expect_accesses "$report" 60
  expect_line "$report" '^   一 日 の 平 均$'
  expect_line "$report" '^  利 用 限 度 額         ： 5000 '
  expect_line "$report" '^   SAKURA へ の$'
}

check_demo_switches() {
  grep -qF "/$1 " "$source_dir/scripts/demo" || fail "scripts/demo does not run it"
}

check_install_after_demo() {
  run_demo
  run_in "$copy" "$1"
  expect_status 0
  [ -x "$home/.local/bin/zavcalc" ] || fail "no ~/.local/bin/zavcalc"
  [ -f "$home/.local/share/man/man1/zavcalc.1.gz" ] || fail "no manual page in ~/.local"
  installed=1
}

check_path_this_shell() {
  install_demo
  run_in "$home" "PATH=$login_path; $1; command -v zavcalc"
  [ "$out" = "$home/.local/bin/zavcalc" ] || fail "the shell finds '$out'"
}

check_path_every_login() {
  install_demo
  rm -f "$home/.profile"
  run_in "$home" "$1"
  run_in "$home" "PATH=$login_path; . ~/.profile; command -v zavcalc"
  [ "$out" = "$home/.local/bin/zavcalc" ] || fail "a login finds '$out'"
}

check_command_finds_it() {
  install_demo
  run_in "$home" "PATH=\$HOME/.local/bin:$login_path; unset MANPATH; $1; man -w zavcalc"
  expect_status 0
  [ "$out" = "$home/.local/bin/zavcalc"$'\n'"$home/.local/share/man/man1/zavcalc.1.gz" ] ||
    fail "it prints '$out', not ~/.local/bin/zavcalc, and man finds no page beside it"
}

# The synopsis: every form it gives is taken, with sample values.
check_synopsis_one_log() {
  local item
  for item in /d1 /l /w /a /nSAKURA /y100 /o --json --csv --utf8 --alert "--period 0" --; do
    run_example "zavcalc $item ZAV.LOG"
    [ "$status" -eq 0 ] || fail "zavcalc $item ZAV.LOG ends with status $status"
  done
}

check_synopsis_several_logs() {
  run_example "zavcalc /a --as-given -- copy-2024 copy-2025 ZAV.LOG"
  expect_status 0
  expect_same_as /a -- "$work/whole.log"
}

# --watch's synopsis: the report of several logs, watched, drawn through
# a pipe as a run without --watch draws it.
check_synopsis_watch() {
  watch_steps "zavcalc --watch --oneline -- ~/zav/ZAV.LOG.2.gz ~/zav/ZAV.LOG.1 ~/zav/ZAV.LOG"
}

check_help_or_version() {
  run_example "zavcalc --help"
  expect_status 0
  [ "$(head -n 1 <<<"$out")" = "To read this help in a pager: zavcalc --help --utf8 | less" ] ||
    fail "help begins with '$(head -n 1 <<<"$out")'"
  run_example "zavcalc --version"
  check_version "zavcalc --version"
}

check_variable_synopsis() {
  run_example "ZAVADUV=$home/zav/ zavcalc /a"
  expect_status 0
  expect_accesses "$(report_of)" "$newest_accesses"
}

check_variable_log() {
  run_example "$1"
  expect_status 0
  expect_accesses "$(report_of)" "$newest_accesses"
}

check_absolute_path() {
  run_example "$1"
  expect_status 0
  expect_accesses "$(report_of)" "$month_accesses"
}

check_old_log() {
  run_example "$1"
  expect_status 0
  expect_accesses "$(report_of)" "$month_accesses"
}

check_help_pager() {
  run_example "$1"
  expect_status 0
  expect_line "$out" '^To read this help in a pager: zavcalc --help --utf8 \| less$'
  expect_line "$out" '^ZAVaduv ver 1.03 料金計算プログラム for ZAV$'
  expect_line "$out" '--utf8:パイプやファイルにもUTF-8で出力する。$'
}

check_help() {
  run_example "$1"
  expect_status 0
  expect_line "$(iconv -f CP932 -t UTF-8 <<<"$out")" '^Usage:$'
}

check_version() {
  [ "$out" = "$(sed -n 's/^project(zavcalc VERSION \([0-9.]*\).*/zavcalc \1/p' "$source_dir/CMakeLists.txt")" ] ||
    fail "it prints '$out', not zavcalc and the version of CMakeLists.txt"
}

check_version_example() {
  run_example "$1"
  expect_status 0
  check_version
}

# Over the limit prints its words, under it prints nothing.
check_alert() {
  local words=$2
  run_in "$logs" "$1"
  [ "$out" = "$words" ] || fail "on a month of $month_fee yen it prints '$out'"
  run_in "$cheap" "$1"
  [ -z "$out" ] || fail "on a month of $cheap_fee yen it prints '$out'"
}
check_alert_readme() { check_alert "$1" "over the limit"; }
check_alert_manual() { check_alert "$1" "over"; }

check_missing_log_error() {
  run_example "$1"
  expect_status 1
  [ "$out" = "$(printf 'error:ログファイルが存在しません。\n' | iconv -f UTF-8 -t CP932)" ] ||
    fail "standard output is '$out'"
  local explained
  explained=$(printf '%s\n' \
    "zavcalc: 「$home/zavZAV.LOG」を開けません: そのファイルはありません。" \
    "zavcalc: ZAVADUVの値「$home/zav」はフォルダーの区切りで終わっていないので、ZAV.LOGがそのまま後ろに付きました。" \
    "zavcalc: 使い方は zavcalc --help で表示されます。")
  [ "$(iconv -f CP932 -t UTF-8 <"$work/err")" = "$explained" ] || fail "standard error is '$(iconv -f CP932 -t UTF-8 <"$work/err")'"
}

# The pieces of a log, read as one: as the whole log reads.
check_rotated() {
  run_example "$1"
  expect_status 0
  expect_same_as /a -- "$work/whole.log"
}
check_rotated_here() {
  run_in "$home/zav" "$1"
  expect_status 0
  expect_same_as /a -- "$work/whole.log"
}
# With several logs the history ends with the list of the logs it read.
check_dated_names() {
  run_example "$1"
  expect_status 0
  local wanted listed
  wanted=$(reference --history -- "$work/whole.log" | plain)
  [ "$(plain <"$work/out" | sed '/^  読んだログ（読んだ順）：$/,$d')" = "$wanted" ] ||
    fail "its table differs from that of zavcalc --history on the whole log"
  listed=$(plain <"$work/out" | sed -n '/^  読んだログ（読んだ順）：$/,$s|.*/\(zav-[^ ]*\) .*|\1|p' | tr '\n' ' ')
  [ "$listed" = "zav-2024.log.gz zav-2025.log.gz zav-2026.log " ] || fail "it lists the logs read as '$listed'"
}
check_piped_old_logs() {
  run_example "$1"
  expect_status 0
  expect_same_as /a -- "$work/whole.log"
}
check_as_given() {
  run_example "$1"
  expect_status 0
  expect_same_as -- "$work/whole.log"
}

# A UTF-8 copy of the report in report.txt.
check_utf8_copy() {
  rm -f "$logs/report.txt"
  run_example "$1"
  expect_status 0
  iconv -f UTF-8 -t UTF-8 "$logs/report.txt" >/dev/null 2>&1 || fail "report.txt is no UTF-8"
  local report
  report=$(plain_utf8 <"$logs/report.txt")
  expect_line "$report" 'ZAVaduv ver1.02'
  expect_accesses "$report" "$month_accesses"
}

check_history_in_pager() {
  run_example "$1"
  expect_status 0
  expect_line "$(plain_utf8 <<<"$out")" '利 用 履 歴 （期間ごと）'
}

check_json_fee() {
  run_example "$1"
  expect_status 0
  [ "$out" = "this month: $newest_fee yen" ] || fail "it prints '$out', not this month: $newest_fee yen"
}

check_json_limit() {
  run_example "$1"
  expect_status 0
  local wanted="$((3000 - newest_fee)) yen left"
  [ "$newest_fee" -le 3000 ] || wanted="over the limit"
  [ "$out" = "$wanted" ] || fail "it prints '$out', not $wanted"
}

check_jq_fee() {
  run_example "$1"
  expect_status 0
  [ "$out" = "$newest_fee" ] || fail "it prints '$out', not $newest_fee"
}

# The log shown for --csv is the one the next example reads, and one whose
# lines all fit.
check_csv_shown_log() {
  run_in "$shown" "$1"
  expect_status 0
  [ "$(iconv -f CP932 -t UTF-8 <<<"$out")" = "$(shown_after "$1")" ] || fail "it prints '$out'"
  run_in "$shown" "zavcalc --check ZAV.LOG"
  expect_status 0
}

# The table as shown, each line ended by CR LF.
check_csv_shown_table() {
  run_in "$shown" "$1"
  expect_status 0
  [ "$(sed 's/\r$//' "$work/out")" = "$(shown_after "$1")" ] || fail "it prints '$out'"
  [ "$(grep -c $'\r$' "$work/out")" = "$(wc -l <"$work/out")" ] || fail "a line does not end in CR LF"
}

# Python's reader sums the nets' accesses: those of the period.
check_csv_python() {
  run_example "$1"
  expect_status 0
  [ "$out" = "$newest_accesses" ] || fail "it prints '$out', not $newest_accesses"
}

check_log_check() {
  run_in "$logs" "$1"
  expect_status 0
  run_in "$misfit" "$1"
  expect_status 1
  expect_line "$(plain <<<"$out")" '空の行です'
}

check_log_check_script() {
  run_in "$logs" "$1"
  [ -z "$out" ] || fail "on a log that fits it prints '$out'"
  run_in "$misfit" "$1"
  [ "$out" = "the log needs a look" ] || fail "on a log with an empty line it prints '$out'"
}

check_averages_and_limit() {
  run_example "$1"
  expect_status 0
  local report
  report=$(report_of)
  expect_accesses "$report" "$month_accesses"
  expect_line "$report" '^   一 日 の 平 均$'
  expect_line "$report" "^  利 用 限 度 額         ： 3000 "
}

check_start_day_and_net() {
  run_example "$1"
  expect_status 0
  local report accesses
  report=$(report_of)
  read -r accesses _ < <(figures "$home/zav/ZAV.LOG" 26/11/20 26/12/14 SAKURA)
  expect_line "$report" '11月20日～12月14日$'
  expect_line "$report" '^   SAKURA へ の$'
  expect_line "$report" "^  ア ク セ ス 回 数      ：   $accesses *回"
}

check_last_month_with_days() {
  run_example "$1"
  expect_status 0
  local report
  report=$(report_of)
  expect_line "$report" '2026年11月 1日～2026年11月30日$'
  expect_accesses "$report" "$last_accesses"
  expect_line "$report" '^   一 日 の 平 均$'
  expect_line "$report" '日 ご と の 利 用 （2026/11/01-11/30）'
}

check_history_and_nets() {
  run_example "$1"
  expect_status 0
  local report
  report=$(report_of)
  expect_line "$report" '利 用 履 歴 （期間ごと）'
  expect_line "$report" 'ネ ッ ト ご と の 利 用 （2026/12/01-12/14）'
  expect_line "$report" 'SAKURA-NET'
}

# The fee of every line of a log, in one period or another: the generator
# dates every line.
log_fee() { figures "$1" 00/00/00 99/99/99 | cut -d' ' -f2; }

# The table of each net across the periods: its heading, the current row's
# fee and the total's as the log's lines give them, no line past 78 columns.
check_nets_by_period() {
  run_example "$1"
  expect_status 0
  local report now total
  report=$(report_of)
  expect_line "$report" 'ネ ッ ト ご と の 利 用 （期間ごと）'
  expect_line "$report" '^    期間 +[^ ].* +その他 +合計$'
  now=$(sed -n 's/ 予想.*//; s/^  今2026\/12\/01-12\/31 .* \([0-9]*\)$/\1/p' <<<"$report")
  [ "$now" = "$month_fee" ] || fail "the current row's fee is '$now', not $month_fee"
  total=$(sed -n 's/^    合計 .* \([0-9]*\)$/\1/p' <<<"$report")
  [ "$total" = "$(log_fee "$logs/ZAV.LOG")" ] || fail "the total is '$total', not the log's fee"
  sed 's/\x1b\[[0-9;]*m//g' "$work/out" | LC_ALL=C awk 'length($0) > 78 { bad = 1 } END { exit bad }' ||
    fail "a line is wider than 78 columns"
}

# Its CSV: a column a net, the costliest first, the rows summing to the
# period's fee and to the log's, every line ended by CR LF.
check_nets_by_period_csv() {
  rm -f "$logs/nets.csv"
  run_example "$1"
  expect_status 0
  [ -s "$logs/nets.csv" ] || { fail "no nets.csv"; return; }
  head -n 1 "$logs/nets.csv" | grep -q '^start,[^,]' || fail "the header is '$(head -n 1 "$logs/nets.csv")'"
  [ "$(grep -c $'\r$' "$logs/nets.csv")" = "$(wc -l <"$logs/nets.csv")" ] || fail "a line does not end in CR LF"
  local sums
  sums=$(tr -d '\r' <"$logs/nets.csv" | awk -F, -v month=2026-12-01 '
    NR > 1 { for (i = 2; i <= NF; i++) { all += $i; column[i] += $i; if ($1 == month) current += $i } }
    END {
      for (i = 3; i in column; i++) if (column[i] > column[i - 1]) order = "out of order"
      print current + 0, all + 0, (order == "" ? "costliest first" : order) }')
  [ "$sums" = "$month_fee $(log_fee "$logs/ZAV.LOG") costliest first" ] ||
    fail "month, log and order are '$sums', not '$month_fee $(log_fee "$logs/ZAV.LOG") costliest first'"
}

# Standard error as UTF-8: code page 932 where standard output is a file,
# UTF-8 with --json.
err_text() { if [ "${1-}" = utf8 ]; then cat "$work/err"; else iconv -f CP932 -t UTF-8 <"$work/err"; fi; }
expect_err() {   # utf8|cp932 lines...
  local charset=$1 wanted
  shift
  wanted=$(printf '%s\n' "$@")
  [ "$(err_text "$charset")" = "$wanted" ] || fail "standard error is '$(err_text "$charset")'"
}
missing_log_line=$(printf 'error:ログファイルが存在しません。\n' | iconv -f UTF-8 -t CP932)

# A lone - last: standard input, as after --.
check_lone_dash() {
  gzip -nc "$work/whole.log" >"$logs/old.gz"
  run_example "$1"
  expect_status 0
  expect_same_as /a -- "$work/whole.log"
}

# Without --, a glob of a rotated set reads its last name alone, and
# standard error names the others with the command that reads them all.
check_glob_not_read() {
  run_example "$1"
  expect_status 0
  [ "$(jq -c .notRead <<<"$out")" = '["rot/ZAV.LOG","rot/ZAV.LOG.1"]' ] || fail "notRead is $(jq -c .notRead <<<"$out")"
  [ "$(jq 'del(.notRead)' <<<"$out")" = "$(reference --json rot/ZAV.LOG.2.gz | jq .)" ] ||
    fail "its figures are not those of rot/ZAV.LOG.2.gz alone"
  expect_err utf8 "zavcalc: ログとして読まない引数: 「rot/ZAV.LOG」 「rot/ZAV.LOG.1」" \
    "zavcalc: すべて読むには: zavcalc --json -- rot/ZAV.LOG rot/ZAV.LOG.1 rot/ZAV.LOG.2.gz"
}

check_variable_over_names() {
  run_example "$1"
  expect_status 0
  expect_accesses "$(report_of)" "$newest_accesses"
  expect_err cp932 "zavcalc: ログとして読まない引数: 「old.log」" \
    "zavcalc: ZAVADUVにより、読むログは「$home/zav/ZAV.LOG」だけです。"
}

check_no_log_named() {
  run_example "$1"
  expect_status 1
  [ "$out" = "$missing_log_line" ] || fail "standard output is '$out'"
  expect_err cp932 "zavcalc: ログの名前がありません: 最後の引数「--history」はスイッチです。" \
    "zavcalc: ログを指定するには: zavcalc --history -- ZAV.LOG" \
    "zavcalc: 使い方は zavcalc --help で表示されます。"
}

check_bad_period() {
  run_example "$1"
  expect_status 2
  [ "$out" = "$(printf 'error:オプションスイッチの指定が不良です。\n' | iconv -f UTF-8 -t CP932)" ] ||
    fail "standard output is '$out'"
  expect_err cp932 "zavcalc: 「2026/13」は--periodの値になりません。" \
    "zavcalc: --periodの値は YYYY/MM、YYYY-MM、-N（N期間前）、0（今の期間）です。" \
    "zavcalc: 使い方は zavcalc --help で表示されます。"
}

# The form that reads every name: switches, --, the names.
check_every_name_form() {
  run_example "zavcalc /a -- copy-2024 copy-2025 ZAV.LOG"
  expect_status 0
  [ -z "$err" ] || fail "standard error says '$err'"
}

# Building by hand, in the copy that the demo built: the build goes on in
# its folder, and the package is named as the install line names it.
check_release_step() {
  run_demo
  run_in "$copy" "$1"
  expect_status 0
}
check_release_configure() {
  check_release_step "$1"
  grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$copy/build/release/CMakeCache.txt" || fail "no release build"
}
check_release_build() {
  check_release_step "$1"
  [ -x "$copy/build/release/zavcalc" ] || fail "no build/release/zavcalc"
}
check_release_package() {
  check_release_step "$1"
  ls "$copy"/build/release/*.deb >/dev/null 2>&1 || fail "no package in build/release"
}
# Not run: it installs into the system.  The package it names is the one
# the line before made (install_and_package installs and checks it).
check_package_install() {
  local named=${1##*/}
  [ -f "$copy/build/release/$named" ] || fail "the package made is $(ls "$copy"/build/release/*.deb), not $named"
}

# Examples run by other parts of the suite, not here: each check says
# which, and that it is there.  Windows's are run by the Windows group of
# scripts/test (the ZIP by windows_package_check.sh, the program under Wine
# and against the Linux program's bytes), ARM64's by its group, and
# scripts/test is the suite that runs this test.
expect_in() { grep -qF -- "$2" "$source_dir/$1" || fail "$1 has no '$2'"; }
check_windows_group() {
  expect_in scripts/test 'build_and_ctest build/windows --toolchain cmake/mingw-w64.cmake'
  expect_in scripts/test 'tests/windows_package_check.sh build/windows'
  expect_in tests/windows_package_check.sh 'cpack -G ZIP'
}
check_aarch64_group() {
  expect_in scripts/test 'build_and_ctest build/aarch64 --toolchain cmake/aarch64-linux.cmake'
  expect_in tests/package_check.sh 'cpack -G DEB'
}
check_test_script() {
  [ -x "$source_dir/scripts/test" ] && bash -n "$source_dir/scripts/test" || fail "scripts/test is no script that runs"
  expect_in tests/CMakeLists.txt 'NAME document_examples'
}
check_test_script_jobs() {
  check_test_script
  expect_in scripts/test '-j) jobs='
}

# --oneline: its fields as the README's table lists them, of the figures
# worked out from the log's lines.
oneline_time='[0-9]+:[0-9]{2}:[0-9]{2}'
check_synopsis_oneline() {
  local item
  for item in /d1 /nSAKURA /y100 --utf8 --alert "--period 0" --; do
    run_example "zavcalc --oneline $item ZAV.LOG"
    [ "$status" -eq 0 ] || fail "zavcalc --oneline $item ZAV.LOG ends with status $status"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "zavcalc --oneline $item ZAV.LOG writes more than one line"
  done
}
check_oneline_fields() {
  run_example "$1"
  expect_status 0
  local net_accesses net_fee word=以内
  read -r net_accesses net_fee < <(figures "$home/zav/ZAV.LOG" 26/12/01 26/12/14 SAKURA)
  [ "$newest_fee" -le 5000 ] || word=超過
  expect_line "$out" "^12/01-12/14 ${newest_accesses}回 ${newest_fee}円 $oneline_time 予想[0-9]+円 限度5000円 残り$((5000 - newest_fee))円 $word ${net_accesses}回 ${net_fee}円 $oneline_time SAKURA\$"
}
check_oneline_cut() {
  run_example "$1"
  expect_status 0
  expect_line "$out" "^${newest_fee}円 $oneline_time\$"
}
# tmux runs what stands in #( ) for its status line.
check_oneline_tmux() {
  local command=${1#*#(}
  run_example "${command%)\'}"
  expect_status 0
  expect_line "$out" "^${newest_fee}円 予想[0-9]+円\$"
}
# --watch: the example runs, in a process group of its own, until a
# signal to the group ends it (status 0), its first line that of the same
# run without --watch; a line appended is one line more, the fresh run's
# again.  Its steps in full are watch_check.sh's.  The waits are hang
# detectors.
watched=$work/watched
start_watched() {   # command
  rm -rf "$watched" && cp -r "$home" "$watched"
  : >"$work/out"   # emptied before the example starts, not by its own redirection
  (cd "$logs" && HOME=$watched PATH="$work/bin:$PATH" exec setsid bash -c "$1" </dev/null >"$work/out" 2>"$work/err") &
  watched_pid=$!
}
wait_until() {   # test...
  local deadline=$((SECONDS + 600))
  until "$@" || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
}
end_watched() {
  wait_until eval '! kill -0 $watched_pid 2>/dev/null'
  kill -KILL -- -"$watched_pid" 2>/dev/null || true
  set +e
  wait "$watched_pid"
  status=$?
  set -e
  out=$(cat "$work/out")
}
watch_steps() {   # command
  local text=${1//\/home\/me\//$home/}
  start_watched "$text"
  wait_until test -s "$work/out"
  printf '26/12/14 23:00:00     00:10:00    120 yen SAKURA mail\n' >>"$watched/zav/ZAV.LOG"
  wait_until eval '[ "$(wc -l <"$work/out")" -ge 2 ]'
  sleep 0.5   # a line too many would come now
  kill -INT -- -"$watched_pid"
  end_watched
  expect_status 0
  local before after
  before=$(cd "$logs" && HOME=$home PATH="$work/bin:$PATH" bash -c "${text/--watch /}")
  after=$(cd "$logs" && HOME=$watched PATH="$work/bin:$PATH" bash -c "${text/--watch /}")
  [ "$(head -n 1 <<<"$out")" = "$before" ] || fail "the first line is not '$before'"
  [ "$(sed -n 2p <<<"$out")" = "$after" ] || fail "the line after one appended is not '$after'"
  [ "$(wc -l <<<"$out")" = 2 ] || fail "not one line a change"
}
check_watch_oneline() { watch_steps "$1"; }
check_watch_tmux() {
  local command=${1#*#(}
  watch_steps "${command%)\'}"
}
# --alert: the line that crosses the limit ends the watch with status 3.
check_watch_alert() {
  start_watched "$1"
  sleep 0.5
  printf '26/12/14 23:00:00     00:10:00   9000 yen SAKURA mail\n' >>"$watched/zav/ZAV.LOG"
  end_watched
  expect_status 0
  [ "$out" = "over the limit" ] || fail "it prints '$out', not over the limit"
}
# The shells' completions are typed at in their own tests.
check_completion_example() {
  expect_in tests/completion_check.sh 'pane_complete "zavcalc --pe" 1'
  expect_in tests/completion_check.sh '[ "$(pane_line)" = "zavcalc --period" ]'
  expect_in tests/CMakeLists.txt 'completion_check.sh ${shell}'
}
# The folders the README adds to zsh's and fish's paths are those the
# install fills.
check_completion_folder() {
  install_demo
  local folder=${1#*'~/'}
  folder=${folder%% *}
  [ -n "$(ls "$home/$folder" 2>/dev/null)" ] || fail "the install puts nothing in ~/$folder"
}

# ---------------------------------------------------------------- the table
# Each example's check, and for those run elsewhere where: "check: example".
table=$(cat <<'TABLE'
check_demo: scripts/demo
check_test_script: scripts/test
check_demo_switches: zavcalc /a /y5000 /nSAKURA
check_install_after_demo: cmake --install build/release --prefix ~/.local
check_path_this_shell: export PATH="$HOME/.local/bin:$PATH"
check_path_every_login: echo 'export PATH="$HOME/.local/bin:$PATH"' >> ~/.profile
check_command_finds_it: command -v zavcalc
check_synopsis_one_log: zavcalc [/dnn][/l][/w][/a][/nstr][/ynn][/o] [--json | --csv] [--utf8] [--alert] [--period P] [--] [LOGFILE]
check_synopsis_several_logs: zavcalc [switches] [--as-given] -- LOGFILE...
check_synopsis_watch: zavcalc [switches] --watch [--oneline] [--alert] [--] [LOGFILE...]
check_help_or_version: zavcalc --help | --version
check_variable_synopsis: ZAVADUV=dir/ zavcalc [switches]
check_variable_log: ZAVADUV=/home/me/zav/ zavcalc /a
check_absolute_path: zavcalc /a /home/me/ZAV.LOG
check_old_log: zavcalc /a -- -old.log
check_help_pager: zavcalc --help --utf8 | less
check_alert_readme: zavcalc --alert /y3000 ZAV.LOG > /dev/null; [ $? -eq 3 ] && echo "over the limit"
check_help: zavcalc --help
check_missing_log_error: ZAVADUV=/home/me/zav zavcalc /a
check_rotated: zavcalc /a -- ~/zav/ZAV.LOG*
check_dated_names: zavcalc --history -- ~/zav/zav-20??.log*
check_piped_old_logs: zcat old/*.gz | zavcalc /a -- - ZAV.LOG
check_rotated: zavcalc /a -- backup/ZAV.LOG*
check_as_given: zavcalc --as-given -- copy-2024 copy-2025 ZAV.LOG
check_windows_group: zavcalc /a -- C:\COMM\ZAV.LOG*
check_utf8_copy: zavcalc /a ZAV.LOG | iconv -f CP932 -t UTF-8 > report.txt
check_history_in_pager: zavcalc --history --utf8 ZAV.LOG | less -R
check_utf8_copy: zavcalc /a --utf8 ZAV.LOG > report.txt
check_json_fee: fee=$(zavcalc --json ~/zav/ZAV.LOG | jq .fee) && echo "this month: $fee yen"
check_json_limit: zavcalc --json /y3000 ~/zav/ZAV.LOG | jq -r 'if .limit.exceeded then "over the limit" else "\(.limit.available) yen left" end'
check_log_check: zavcalc --check ZAV.LOG
check_csv_shown_log: cat ZAV.LOG
check_csv_shown_table: zavcalc --csv --nets --utf8 ZAV.LOG
check_csv_python: zavcalc --csv --nets --utf8 ~/zav/ZAV.LOG | python3 -c 'import csv, sys; print(sum(int(r["accesses"]) for r in csv.DictReader(sys.stdin)))'
check_synopsis_oneline: zavcalc [/dnn][/nstr][/ynn] --oneline [--utf8] [--alert] [--period P] [--] [LOGFILE]
check_oneline_fields: zavcalc --oneline --utf8 /y5000 /nSAKURA ~/zav/ZAV.LOG
check_oneline_cut: zavcalc --oneline --utf8 ~/zav/ZAV.LOG | cut -d' ' -f3,4
check_oneline_tmux: set -g status-right '#(zavcalc --oneline --utf8 ~/zav/ZAV.LOG | cut -d" " -f3,5)'
check_watch_oneline: zavcalc --watch --oneline --utf8 ~/zav/ZAV.LOG
check_watch_tmux: set -g status-right '#(zavcalc --watch --oneline --utf8 ~/zav/ZAV.LOG)'
check_watch_alert: zavcalc --watch --alert /y5000 --oneline ~/zav/ZAV.LOG >/dev/null || echo over the limit
check_completion_example: zavcalc --pe
check_completion_example: zavcalc --period
check_completion_folder: fpath=(~/.local/share/zsh/vendor-completions $fpath)
check_test_script_jobs: scripts/test -j 2
check_windows_group: cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
check_windows_group: cmake --build build/windows
check_windows_group: (cd build/windows && cpack -G ZIP)
check_windows_group: set ZAVADUV=C:\COMM\
check_windows_group: zavcalc /a
check_windows_group: zavcalc /a > report.txt
check_windows_group: zavcalc /a C:\logs\ZAV.LOG
check_aarch64_group: scripts/setup test
check_aarch64_group: cmake -S . -B build/aarch64 -G Ninja --toolchain cmake/aarch64-linux.cmake -DCMAKE_BUILD_TYPE=Release
check_aarch64_group: cmake --build build/aarch64
check_aarch64_group: (cd build/aarch64 && cpack -G DEB)
check_release_configure: cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
check_release_build: cmake --build build/release
check_release_package: (cd build/release && cpack -G DEB)
check_package_install: sudo apt install ./build/release/zavcalc_1.0.0_amd64.deb
check_version_example: zavcalc --version
check_rotated_here: zavcalc /a -- ZAV.LOG*
check_averages_and_limit: zavcalc /a /y3000 ZAV.LOG
check_absolute_path: zavcalc /a /home/me/zav/ZAV.LOG
check_jq_fee: zavcalc --json ~/zav/ZAV.LOG | jq .fee
check_start_day_and_net: ZAVADUV=/home/me/zav/ zavcalc /d20 /nSAKURA
check_last_month_with_days: zavcalc /a --period -1 ZAV.LOG && zavcalc --period -1 --days ZAV.LOG
check_history_and_nets: zavcalc --history --nets ZAV.LOG
check_nets_by_period: zavcalc --nets-by-period ZAV.LOG
check_nets_by_period_csv: zavcalc --csv --nets-by-period --utf8 ZAV.LOG > nets.csv
check_alert_manual: zavcalc --alert /y3000 ZAV.LOG > /dev/null; [ $? -eq 3 ] && echo over
check_log_check_script: zavcalc --check ZAV.LOG > /dev/null || echo "the log needs a look"
check_lone_dash: zcat old.gz | zavcalc /a -
check_glob_not_read: zavcalc --json rot/ZAV.LOG*
check_glob_not_read: zavcalc --json rot/ZAV.LOG rot/ZAV.LOG.1 rot/ZAV.LOG.2.gz
check_variable_over_names: ZAVADUV=/home/me/zav/ zavcalc /a -- old.log
check_no_log_named: zavcalc --history
check_bad_period: zavcalc --period 2026/13 ZAV.LOG
check_every_name_form: zavcalc スイッチ -- 名前...
TABLE
)

declare -A check_of used
while IFS= read -r row; do
  check_of[${row#*: }]=${row%%: *}
done <<<"$table"

examples=$(python3 "$source_dir/tests/document_examples.py" "$source_dir")
declare -A seen
while IFS=$'\t' read -r place text; do
  current="$place: $text"
  if [ -z "${check_of[$text]+set}" ]; then
    fail "no entry in the table of tests/document_examples.sh"
    continue
  fi
  used[$text]=1
  [ -z "${seen[$text]+set}" ] || continue   # one run for an example shown twice
  seen[$text]=1
  "${check_of[$text]}" "$text"
done <<<"$examples"

for text in "${!check_of[@]}"; do
  current="the table's entry '$text'"
  [ -n "${used[$text]+set}" ] || fail "names no example of README.md or man/zavcalc.1"
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "the documents' examples: $(wc -l <<<"$examples") run or named, each as its text says"
