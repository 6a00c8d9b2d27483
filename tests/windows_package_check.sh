#!/usr/bin/env bash
# The Windows ZIP: it holds zavcalc.exe, the README, the licence and the
# manual page as plain text at its top, in no folder, so that unpacked into
# a folder on the PATH the program is on the PATH; and the program imports
# nothing but the system's DLLs.
# usage: windows_package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G ZIP -B "$work" >/dev/null)
zip=$(ls "$work"/*.zip)
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "LICENSE README.md zavcalc.exe zavcalc.txt " ] ||
  { echo "the ZIP holds $listed, not zavcalc.exe, README.md, LICENSE and zavcalc.txt at its top"; exit 1; }
unpacked=$work/unpacked
unzip -q "$zip" -d "$unpacked"
grep -q 'EXIT STATUS' "$unpacked/zavcalc.txt"
if grep -q $'\x1b' "$unpacked/zavcalc.txt"; then
  echo "the manual page is not plain text"; exit 1
fi
dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/zavcalc.exe" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $dlls; do
  case $dll in
    kernel32.dll|msvcrt.dll|shell32.dll|user32.dll|advapi32.dll) ;;
    *) echo "zavcalc.exe imports $dll, not a system DLL"; exit 1 ;;
  esac
done
echo "windows package: $(basename "$zip") holds zavcalc.exe (imports $(echo $dlls | tr ' ' ','))," \
  "the README, the licence and the manual page at its top"
