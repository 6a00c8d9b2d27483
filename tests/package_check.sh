#!/usr/bin/env bash
# Checks what users get: the manual page renders without warnings, the
# install puts the program and its manual page in place, and the Debian
# package holds both and its program makes a report.
# usage: package_check.sh SOURCE_DIR BUILD_DIR ZAVLOG_GEN
set -euo pipefail
source_dir=$1
build_dir=$2
generator=$3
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
test -f "$work/prefix/share/man/man1/zavcalc.1"
usage=$("$work/prefix/bin/zavcalc" | iconv -f CP932 -t UTF-8)
grep -q '^ZAVaduv ver 1.03 料金計算プログラム for ZAV$' <<<"$usage"

echo "-- Debian package"
(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
# (grep -q at the end of a pipe may end it early: read whole outputs first)
info=$(dpkg-deb -I "$deb")
grep -q 'Package: zavcalc' <<<"$info"
dpkg-deb -x "$deb" "$work/unpacked"
test -f "$work/unpacked/usr/share/man/man1/zavcalc.1"
"$generator" --lines 30 --output "$work/ZAV.LOG"
report=$(ZAVADUV="$work/" "$work/unpacked/usr/bin/zavcalc" /a | iconv -f CP932 -t UTF-8)
grep -q 'ZAVaduv ver1.02' <<<"$report"
grep -q '全 ア ク セ ス 回 数   ： .\[35m30 ' <<<"$report"
echo "package: $(basename "$deb") installs, unpacks and reports"
