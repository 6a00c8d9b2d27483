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
[ "$listed" = "LICENSE README.md zavcalc-completion.ps1 zavcalc.exe zavcalc.txt " ] ||
  { echo "the ZIP holds $listed, not zavcalc.exe, zavcalc-completion.ps1, README.md, LICENSE and zavcalc.txt at its top"; exit 1; }
unpacked=$work/unpacked
unzip -q "$zip" -d "$unpacked"
# The PowerShell completion: UTF-8 with its byte order mark, which Windows
# PowerShell needs to read the Japanese help lines, and every long switch
# that the program's --help lists, no other.
completion=$unpacked/zavcalc-completion.ps1
[ "$(head -c 3 "$completion" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  { echo "zavcalc-completion.ps1 has no byte order mark"; exit 1; }
help=$(WINEPREFIX="$build/wine" WINEDEBUG=-all wine "$unpacked/zavcalc.exe" --help | tr -d '\r' | iconv -f CP932 -t UTF-8)
listed=$(sed -n 's|^\t\t\(--[a-z0-9][a-z0-9-]*\)[ :].*|\1|p' <<<"$help" | LC_ALL=C sort | tr '\n' ' ')
completed=$(sed -n "s|^ *,@('\(--[a-z0-9-]*\)'.*|\1|p" "$completion" | LC_ALL=C sort | tr '\n' ' ')
[ -n "$listed" ] && [ "$completed" = "$listed" ] ||
  { echo "zavcalc-completion.ps1 completes $completed, --help lists $listed"; exit 1; }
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
  "the README, the licence, the manual page and the PowerShell completion at its top"
