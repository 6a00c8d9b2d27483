#!/usr/bin/env bash
# The shells' completions as the Debian package ships them, each in its own
# shell: bash and zsh typed at in a real terminal (a detached tmux pane),
# fish asked through its own "complete -C".  For each: "--pe" becomes
# "--period"; "-" offers exactly the switches that --help lists, short and
# long; "--period" offers its forms; after "--" no switch is offered; a log's
# name is completed.  A shell that is not installed is skipped (status 77).
# usage: completion_check.sh SHELL PACKAGE_ROOT ZAVCALC [EMULATOR...]
#   PACKAGE_ROOT: the Debian package unpacked (its usr/share/... inside)
set -euo pipefail
shell=$1
root=$(cd "$2" && pwd)
program=$3
emulator=("${@:4}")
if ! command -v "$shell" >/dev/null; then
  echo "$shell is not installed: its completion is not checked"
  exit 77
fi
work=$(mktemp -d)
socket="zavcalc-completion-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/logs"
: >"$work/logs/ZAV.LOG"

# What --help lists: "/x:" lines of the usage text and the long switches'
# lines, "--" itself left out (it ends the switches, it is none).
help=$("${emulator[@]}" "$program" --help | iconv -f CP932 -t UTF-8)
expected=$( { sed -n 's|^\t\t/\([a-z]\):.*|-\1|p' <<<"$help"
              sed -n 's|^\t\t\(--[a-z0-9][a-z0-9-]*\)[ :].*|\1|p' <<<"$help"; } | LC_ALL=C sort)
[ "$(wc -l <<<"$expected")" -gt 10 ] || { echo "--help lists no switches:"; echo "$help"; exit 1; }

fail() {   # what, then the text it was found in on standard input
  echo "$shell: $1"
  cat
  exit 1
}

# The switches a listing offers: its words that begin with "-", once each.
switches_in() {   # file
  grep -o -- '\(^\| \)--\?[a-z0-9][a-z0-9-]*' "$1" | tr -d ' ' | LC_ALL=C sort -u
}

# bash and zsh: the shell in a pane, the completion loaded as its package
# has it, the line typed and TAB pressed.
pane_start() {
  local rc=$work/start
  case $shell in
  bash)
    # Where bash-completion is installed its loader finds the file, as it
    # finds every package's, by the command's name; else it is read here.
    if [ -f /usr/share/bash-completion/bash_completion ]; then
      printf '%s\n' "export XDG_DATA_DIRS='$root/usr/share'" ". /usr/share/bash-completion/bash_completion" >"$rc"
    else
      printf '%s\n' ". '$root/usr/share/bash-completion/completions/zavcalc'" >"$rc"
    fi
    printf '%s\n' "cd '$work/logs'" "PS1='zc> '" >>"$rc"
    LANG=C.UTF-8 tmux -L "$socket" -u -f /dev/null new-session -d -x 200 -y 50 \
      "env -i PATH=/usr/bin:/bin HOME='$work' TERM=screen LANG=C.UTF-8 bash --noprofile --rcfile '$rc' -i"
    ;;
  zsh)
    printf '%s\n' "fpath=('$root/usr/share/zsh/vendor-completions' \$fpath)" "autoload -Uz compinit" \
      "compinit -u -d '$work/zcompdump'" "cd '$work/logs'" "PS1='zc> '" >"$work/.zshrc"
    LANG=C.UTF-8 tmux -L "$socket" -u -f /dev/null new-session -d -x 200 -y 50 \
      "env -i PATH=/usr/bin:/bin HOME='$work' ZDOTDIR='$work' TERM=screen LANG=C.UTF-8 zsh -i"
    ;;
  esac
}

hang_seconds=${ZAVCALC_HANG_SECONDS:-600}
# Types the text and TAB (twice for a list), and waits until the screen
# shows the line typed and then no more changes.
pane_complete() {   # text tabs
  tmux -L "$socket" send-keys -t 0 C-u C-l
  sleep 0.2
  tmux -L "$socket" send-keys -t 0 -l "$1"
  local i
  for ((i = 0; i < $2; i++)); do
    sleep 0.3
    tmux -L "$socket" send-keys -t 0 Tab
  done
  local deadline=$((SECONDS + hang_seconds)) last=""
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    tmux -L "$socket" capture-pane -p -t 0 >"$work/screen.txt"
    if grep -qF "zc> ${1% }" "$work/screen.txt" && [ "$(cat "$work/screen.txt")" = "$last" ]; then
      return 0
    fi
    last=$(cat "$work/screen.txt")
  done
  fail "never completed: $1" <"$work/screen.txt"
}

# The line being typed, once TAB has completed it.
pane_line() {
  grep '^zc> ' "$work/screen.txt" | tail -n 1 | sed 's/^zc> //; s/ *$//'
}

# The listing after the line typed.
pane_listing() {
  sed -n '/^zc> /,$p' "$work/screen.txt" | tail -n +2 >"$work/listing.txt"
}

case $shell in
bash | zsh)
  # bash lists at the second TAB; zsh at the first, and takes the first
  # candidate into the line at the second.
  list_tabs=2
  [ "$shell" = bash ] || list_tabs=1
  pane_start
  deadline=$((SECONDS + hang_seconds))
  until tmux -L "$socket" capture-pane -p -t 0 2>/dev/null | grep -q '^zc>'; do
    [ $SECONDS -lt $deadline ] || fail "no prompt" </dev/null
    sleep 0.2
  done

  pane_complete "zavcalc --pe" 1
  [ "$(pane_line)" = "zavcalc --period" ] || fail "--pe completed to \"$(pane_line)\"" <"$work/screen.txt"

  pane_complete "zavcalc -" "$list_tabs"
  pane_listing
  offered=$(switches_in "$work/listing.txt")
  [ "$offered" = "$expected" ] ||
    fail "\"-\" offers other switches than --help lists: $(diff <(echo "$expected") <(echo "$offered") | tr '\n' ' ')" \
      <"$work/screen.txt"

  pane_complete "zavcalc --period " "$list_tabs"
  grep -qE '(^| )-1( |$)' "$work/screen.txt" && grep -qE "(^| )$(date +%Y/%m)( |$)" "$work/screen.txt" ||
    fail "--period offers no -1 and no $(date +%Y/%m)" <"$work/screen.txt"

  pane_complete "zavcalc /a -- --" "$list_tabs"
  pane_listing
  [ -z "$(switches_in "$work/listing.txt")" ] || fail "switches offered after --" <"$work/screen.txt"

  pane_complete "zavcalc /a ZA" 1
  [ "$(pane_line)" = "zavcalc /a ZAV.LOG" ] || fail "ZA completed to \"$(pane_line)\"" <"$work/screen.txt"
  ;;
fish)
  # fish started as it is for a user: its configuration finds the vendor
  # completions of every folder of XDG_DATA_DIRS.  It loads a command's
  # completions only once it finds the command, so the package's program
  # is on PATH, as it is where the package is installed.
  [ -x "$root/usr/bin/zavcalc" ] || fail "the package holds no usr/bin/zavcalc" </dev/null
  complete_fish() {   # line: the candidates, one a line, without their descriptions
    (cd "$work/logs" && env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$work" LANG=C.UTF-8 \
      XDG_DATA_DIRS="$root/usr/share:/usr/share" fish -c "complete -C '$1'") | cut -f1
  }
  [ "$(complete_fish "zavcalc --pe")" = "--period" ] ||
    complete_fish "zavcalc --pe" | fail "--pe is not completed to --period alone"
  offered=$(complete_fish "zavcalc -" | LC_ALL=C sort -u)
  [ "$offered" = "$expected" ] ||
    fail "\"-\" offers other switches than --help lists" <<<"$(diff <(echo "$expected") <(echo "$offered"))"
  periods=$(complete_fish "zavcalc --period ")
  grep -qx -- -1 <<<"$periods" && grep -qx "$(date +%Y/%m)" <<<"$periods" ||
    fail "--period offers no -1 and no $(date +%Y/%m)" <<<"$periods"
  after=$(complete_fish "zavcalc /a -- --")
  [ -z "$after" ] || fail "switches offered after --" <<<"$after"
  # fish itself ends the options at "--"; the "/x" forms are the file's own
  # candidates, so after "--" a "/" must offer paths alone (a one-letter
  # name at the root is a path, rightly offered).
  slashed=$(complete_fish "zavcalc /a -- /" | { grep -x '/[a-z]' || true; } |
    while read -r word; do [ -e "$word" ] || echo "$word"; done)
  [ -z "$slashed" ] || fail "short switches offered after --" <<<"$slashed"
  [ "$(complete_fish "zavcalc /a ZA")" = "ZAV.LOG" ] || complete_fish "zavcalc /a ZA" | fail "ZA is not completed to ZAV.LOG"
  ;;
*)
  echo "no check for the shell $shell"
  exit 1
  ;;
esac
echo "$shell: --pe to --period, the switches of --help, --period's forms, none after --, a log's name"
