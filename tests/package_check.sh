#!/usr/bin/env bash
# Checks what users get: the manual page renders without warnings, the
# install puts the program and its documents in place, and the Debian
# package holds them, passes lintian without an error, and its program
# makes a report.  On a build for another processor the build's programs
# run behind the emulator's words that follow.
# usage: package_check.sh SOURCE_DIR BUILD_DIR ZAVLOG_GEN [EMULATOR...]
set -euo pipefail
source_dir=$1
build_dir=$2
generator=$3
emulator=("${@:4}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- manual page"
warnings=$( { groff -man -Tutf8 -ww -z "$source_dir/man/zavcalc.1"; } 2>&1 )
[ -z "$warnings" ] || { echo "groff: $warnings"; exit 1; }
warnings=$(MANWIDTH=80 man -l --warnings=all "$source_dir/man/zavcalc.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man: $warnings"; exit 1; }
page=$(MANWIDTH=80 man -l "$source_dir/man/zavcalc.1" 2>/dev/null)
grep -q 'ZAVADUV=/home/me/zav/' <<<"$page"

echo "-- install"
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/zavcalc"
test -f "$work/prefix/share/man/man1/zavcalc.1.gz"
test -f "$work/prefix/share/doc/zavcalc/copyright"
# Each shell's completion where that shell looks for it.
completions() {   # root
  test -f "$1/share/bash-completion/completions/zavcalc"
  test -f "$1/share/zsh/vendor-completions/_zavcalc"
  test -f "$1/share/fish/vendor_completions.d/zavcalc.fish"
}
completions "$work/prefix"
usage=$("${emulator[@]}" "$work/prefix/bin/zavcalc" | iconv -f CP932 -t UTF-8)
grep -q '^ZAVaduv ver 1.03 料金計算プログラム for ZAV$' <<<"$usage"

echo "-- Debian package"
(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
# (grep -q at the end of a pipe may end it early: read whole outputs first)
info=$(dpkg-deb -I "$deb")
grep -q 'Package: zavcalc' <<<"$info"
dpkg-deb -x "$deb" "$work/unpacked"
test -f "$work/unpacked/usr/share/man/man1/zavcalc.1.gz"
test -f "$work/unpacked/usr/share/doc/zavcalc/copyright"
completions "$work/unpacked/usr"
# The copyright file's last paragraph is LICENSE's text in Debian's form.
awk 'BEGIN { RS = "" } END { print }' "$work/unpacked/usr/share/doc/zavcalc/copyright" \
  | tail -n +2 | sed 's/^ //; s/^\.$//' >"$work/licence"
sed '1,/^Copyright /d' "$source_dir/LICENSE" | tail -n +2 | cmp - "$work/licence"
gzip -t "$work/unpacked/usr/share/doc/zavcalc/changelog.gz"
page=$(MANWIDTH=80 man -l "$work/unpacked/usr/share/man/man1/zavcalc.1.gz" 2>/dev/null)
grep -q 'EXIT STATUS' <<<"$page"
# Debian's own checker: any error fails; warnings and notes are shown.
lintian_status=0
lintian_out=$(lintian --tag-display-limit 0 --fail-on error "$deb" 2>&1) || lintian_status=$?
lintian_out=$(grep -v 'root privileges' <<<"$lintian_out" || true)
[ "$lintian_status" -eq 0 ] || { echo "lintian: $lintian_out"; exit 1; }
[ -z "$lintian_out" ] || echo "lintian notes: $lintian_out"
"${emulator[@]}" "$generator" --lines 30 --output "$work/ZAV.LOG"
report=$(ZAVADUV="$work/" "${emulator[@]}" "$work/unpacked/usr/bin/zavcalc" /a | iconv -f CP932 -t UTF-8)
grep -q 'ZAVaduv ver1.02' <<<"$report"
grep -q '全 ア ク セ ス 回 数   ： .\[35m30 ' <<<"$report"
# The README's example for scripts.
accesses=$(ZAVADUV="$work/" "${emulator[@]}" "$work/unpacked/usr/bin/zavcalc" --json /a | jq .accesses)
[ "$accesses" = 30 ] || { echo "jq read accesses $accesses, not 30"; exit 1; }
# The README's and the manual page's example for spreadsheets.
accesses=$(ZAVADUV="$work/" "${emulator[@]}" "$work/unpacked/usr/bin/zavcalc" --csv --nets --utf8 | python3 -c '
import csv, sys
print(sum(int(r["accesses"]) for r in csv.DictReader(sys.stdin)))')
[ "$accesses" = 30 ] || { echo "Python's csv reader summed $accesses accesses, not 30"; exit 1; }
# The README's example for a status bar: the fee and the time, cut from the
# one line, are the object's.
cut_out=$(ZAVADUV="$work/" "${emulator[@]}" "$work/unpacked/usr/bin/zavcalc" --oneline --utf8 | cut -d' ' -f3,4)
object=$(ZAVADUV="$work/" "${emulator[@]}" "$work/unpacked/usr/bin/zavcalc" --json)
fee=$(jq .fee <<<"$object")
seconds=$(jq .seconds <<<"$object")
expected_cut=$(printf '%d円 %d:%02d:%02d' "$fee" $((seconds / 3600)) $((seconds / 60 % 60)) $((seconds % 60)))
[ "$cut_out" = "$expected_cut" ] || { echo "the one line cut gives $cut_out, not $expected_cut"; exit 1; }
echo "package: $(basename "$deb") installs, unpacks and reports"
