#!/usr/bin/env bash
# A paste into `varnel type` in a real terminal (tmux, 60 columns): a line
# longer than the terminal shows its end on one screen line, the candidate
# rows stay on the line below, the lines a paste finishes are left above, and
# the document keeps every key.
set -u
varnel="$1"
sock="varnel-paste-$$"
tm() { tmux -L "$sock" "$@"; }
work="$(mktemp -d)"
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tm -f /dev/null new-session -d -x 60 -y 12 "$varnel type --no-dictionary | tee $work/out; echo EXITED; sleep 30"
sleep 0.5

wait_for() {  # text
  for _ in $(seq 150); do
    if tm capture-pane -p | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: screen never showed [$1]:"
  tm capture-pane -p
  return 1
}

fails=0
# 200 words on one line (far wider than the terminal), then the last word.
for _ in $(seq 200); do printf 'ami '; done >"$work/paste"
printf 'tumi' >>"$work/paste"
tm load-buffer "$work/paste"
tm paste-buffer
wait_for 'আমি আমি তুমি' || fails=$((fails + 1))
# One screen line holds the end of the document line: no line wrapped.
if [ "$(tm capture-pane -p | grep -c 'আমি')" -ne 1 ]; then
  echo "FAIL: the long line took more than one screen line:"
  tm capture-pane -p
  fails=$((fails + 1))
fi
# Lines finished by a paste stay above the line being typed.
printf '\rek\rdui\rtin' >"$work/paste"
tm load-buffer "$work/paste"
tm paste-buffer
wait_for 'তিন' || fails=$((fails + 1))
screen="$(tm capture-pane -p)"
for word in 'এক' 'দুই'; do
  grep -qF -- "$word" <<<"$screen" || { echo "FAIL: [$word] left the screen: $screen"; fails=$((fails + 1)); }
done
tm send-keys C-d
wait_for 'EXITED' || fails=$((fails + 1))
# The document printed at the end: its last four lines.
expected="$(for _ in $(seq 200); do printf 'আমি '; done; printf 'তুমি\nএক\nদুই\nতিন')"
if [ "$(tail -n 4 "$work/out")" != "$expected" ]; then
  echo "FAIL: the document is not what was pasted: $(tail -n 4 "$work/out")"
  fails=$((fails + 1))
fi
echo "$((6 - fails)) passed, $fails failed"
[ $fails -eq 0 ]
