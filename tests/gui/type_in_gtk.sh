#!/usr/bin/env bash
# tests/gui/type_in_gtk.sh fcitx5|ibus BUILD: a real desktop in miniature.
# Xvfb, a private D-Bus session, the real input-method daemon (fcitx5 with
# the built addon, or ibus-daemon with the built engine), a GTK 3
# application with a text view, and keys typed through xdotool: `ami bangla
# gan ` must reach the application as আমি বাংলা গান . Every wait polls for
# readiness with a generous limit (the machine may be busy), and every
# process the test starts is stopped by its process id.
# Exits 77 (skipped) when a program it needs is not installed.
set -euo pipefail
frontend="${1:?usage: type_in_gtk.sh fcitx5|ibus BUILD}"
build="${2:?usage: type_in_gtk.sh fcitx5|ibus BUILD}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
keys="ami bangla gan "
expected="আমি বাংলা গান "

# Debian's own Python, where python3-gi is (not one earlier on PATH).
python=/usr/bin/python3
need=(Xvfb xdotool dbus-daemon "$python")
case "$frontend" in
  fcitx5) need+=(fcitx5 fcitx5-remote) ;;
  ibus) need+=(ibus-daemon ibus) ;;
  *) echo "unknown front end $frontend" >&2; exit 2 ;;
esac
for program in "${need[@]}"; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIPPED: $program is not installed (scripts/install-deps installs it)" >&2
    exit 77
  fi
done
if ! "$python" -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk' 2>/dev/null; then
  echo "SKIPPED: python3-gi with GTK 3 is not installed" >&2
  exit 77
fi

work="$(mktemp -d)"
pids=()
stop_all() {
  # Last started, first stopped; each by its own process id.
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid="${pids[$i]}"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_all EXIT

fail() {
  echo "FAILED: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log")" >&2
    tail -n 40 "$log" >&2
  done
  exit 1
}

# Polls `command` every 0.2 s for up to `seconds`.
wait_for() {
  local seconds="$1" what="$2"
  shift 2
  local tries=$((seconds * 5))
  for _ in $(seq 1 "$tries"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  fail "waited ${seconds}s for $what"
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VARNEL_DICTIONARY="$build/data/words.sqlite"
[ -f "$VARNEL_DICTIONARY" ] || fail "no dictionary at $VARNEL_DICTIONARY"
unset GTK_IM_MODULE QT_IM_MODULE XMODIFIERS IBUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
export NO_AT_BRIDGE=1  # no accessibility bus for the application

# The X server picks a free display and tells its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 60 "Xvfb to start" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
wait_for 60 "the X display" xdotool getdisplaygeometry

# A session bus that starts no services of its own: a name asked for before
# its daemon owns it (fcitx5-remote polling for Fcitx5) must not start the
# system's copy of that daemon.
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/session.conf" --nofork --print-address=1 >"$work/dbus.address" 2>"$work/dbus.log" &
pids+=($!)
wait_for 60 "dbus-daemon" test -s "$work/dbus.address"
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/dbus.address")"

case "$frontend" in
  fcitx5)
    # Our module and confs from the build folder (laid out like Fcitx5's
    # own folders), then Fcitx5's; a profile with the phonetic method.
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    export FCITX_DATA_DIRS="$build/fcitx5:/usr/share/fcitx5"
    export FCITX_ADDON_DIRS="$build/fcitx5:$(find /usr/lib -maxdepth 3 -type d -name fcitx5 -path '*/lib/*' | head -n 1)"
    cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=varnel-phonetic

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=varnel-phonetic
Layout=

[GroupOrder]
0=Default
PROFILE
    fcitx5 --disable=wayland,waylandim,xim,notificationitem,kimpanel,classicui >"$work/fcitx5.log" 2>&1 &
    pids+=($!)
    wait_for 90 "Fcitx5 on the session bus" fcitx5-remote
    export GTK_IM_MODULE=fcitx
    ;;
  ibus)
    export IBUS_COMPONENT_PATH="$build/ibus/component"
    export IBUS_ADDRESS="unix:path=$work/ibus.sock"
    ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none --verbose \
      --address="$IBUS_ADDRESS" >"$work/ibus.log" 2>&1 &
    pids+=($!)
    wait_for 90 "ibus-daemon" ibus list-engine
    export GTK_IM_MODULE=ibus
    ;;
esac

"$python" "$here/text_app.py" "$work/text" "$work/ready" >"$work/app.log" 2>&1 &
pids+=($!)
wait_for 90 "the application's text view to have the focus" test -f "$work/ready"

case "$frontend" in
  fcitx5)
    # Switch the focused field from the keyboard to the phonetic method.
    wait_for 60 "Fcitx5 to see the application's field" \
      bash -c '[ "$(fcitx5-remote)" = 1 ] || [ "$(fcitx5-remote)" = 2 ]'
    fcitx5-remote -s varnel-phonetic
    wait_for 60 "the phonetic method" bash -c '[ "$(fcitx5-remote -n)" = varnel-phonetic ]'
    ;;
  ibus)
    ibus engine varnel-phonetic
    wait_for 60 "the phonetic engine" bash -c '[ "$(ibus engine)" = varnel-phonetic ]'
    ;;
esac

# Key by key, with time for each round trip through the daemon.
xdotool type --delay 120 "$keys"
got=""
for _ in $(seq 1 300); do
  got="$(cat "$work/text")"
  [ "$got" = "$expected" ] && break
  sleep 0.2
done
[ "$got" = "$expected" ] || fail "the application has \"$got\", not \"$expected\""
echo "$frontend: the GTK application got \"$(cat "$work/text")\""
