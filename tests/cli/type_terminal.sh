#!/usr/bin/env bash
# `varnel type` in a real terminal: tmux runs it, send-keys types, capture-pane
# reads the screen.
set -u
varnel="$1"
sock="varnel-test-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tm -f /dev/null new-session -d -x 100 -y 10 "$varnel type; echo EXITED; sleep 30"
sleep 0.5

wait_for() {  # text, [flags for capture-pane]
  for _ in $(seq 150); do
    if tm capture-pane -p ${2:-} | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: screen never showed [$1]:"
  tm capture-pane -p ${2:-}
  return 1
}

fails=0
tm send-keys -l 'ami'
# The composition is drawn underlined while it is typed.
wait_for $'\e[4mআমি' -e || fails=$((fails + 1))
tm send-keys -l ' tOmay bhalObasi'
tm send-keys Enter
wait_for 'আমি তোমায় ভালোবাসি' || fails=$((fails + 1))
tm send-keys C-d
wait_for 'EXITED' || fails=$((fails + 1))
echo "$((3 - fails)) passed, $fails failed"
[ $fails -eq 0 ]
