#!/usr/bin/env bash
# The Windows ZIP: it holds zavcalc.exe, the README, the licence and the
# manual page as plain text, and the program imports nothing but the
# system's DLLs.
# usage: windows_package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G ZIP -B "$work" >/dev/null)
zip=$(ls "$work"/*.zip)
unzip -q "$zip" -d "$work/unpacked"
for name in zavcalc.exe README.md LICENSE zavcalc.txt; do
  found=$(find "$work/unpacked" -name "$name" | head -1)
  [ -n "$found" ] || { echo "the ZIP lacks $name"; exit 1; }
done
grep -q 'EXIT STATUS' "$(find "$work/unpacked" -name zavcalc.txt)"
if grep -q $'\x1b' "$(find "$work/unpacked" -name zavcalc.txt)"; then
  echo "the manual page is not plain text"; exit 1
fi
dlls=$(x86_64-w64-mingw32-objdump -p "$(find "$work/unpacked" -name zavcalc.exe)" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $dlls; do
  case $dll in
    kernel32.dll|msvcrt.dll|shell32.dll|user32.dll|advapi32.dll) ;;
    *) echo "zavcalc.exe imports $dll, not a system DLL"; exit 1 ;;
  esac
done
echo "windows package: $(basename "$zip") holds zavcalc.exe (imports $(echo $dlls | tr ' ' ','))," \
  "the README, the licence and the manual page"
