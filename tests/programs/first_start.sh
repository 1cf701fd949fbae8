#!/usr/bin/env bash
# Starts KRV for real with no configuration, through the pipe, the terminal
# (in tmux) and the window (under Xvfb), and takes it through the first
# start: the message, the configuration menu, the saved file, the banner.
# In the terminal it also checks that a waiting program sleeps and that the
# terminal is as it was after the program ends.
set -euo pipefail
work="$(mktemp -d)"
# The program folder is typed into a field of 40 characters: reach the
# build's through a short link, wherever the build stands (in lower case,
# as the configuration keeps it).
bin="/tmp/krv-bin-$$"
ln -sfn "$1" "$bin"
trap 'tmux -L "krv-first-start-$$" kill-server 2>/dev/null || true; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work" "$bin"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

settings_ok() {  # the saved \krv.set of a VGA first start
  local set="$1/krv.set"
  [ -f "$set" ] || fail "no krv.set in $1"
  sed -n 3p "$set" | grep -q '^ 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3$' || fail "line 3 of $set: $(sed -n 3p "$set")"
  sed -n 1p "$set" | grep -q "^$bin/\$" || fail "line 1 of $set: $(sed -n 1p "$set")"
}

# Pipe: the keys run out at the banner's key wait, which ends with status 3.
root="$work/pipe"; mkdir -p "$root/tmp"
set +e
printf ' s4p%s\rt%s\rdy' "$bin" "$root/tmp" | KRV_ROOT="$root" KRV_DISPLAY=pipe "$bin/krv" >"$work/pipe.out"
status=$?
set -e
[ "$status" -eq 3 ] || fail "pipe: status $status"
grep -q 'Welcome to KRV' "$work/pipe.out" || fail "pipe: no banner"
grep -q 'Press any key to continue' "$work/pipe.out" || fail "pipe: no key wait"
settings_ok "$root"
echo "pipe: first start saved krv.set and showed the banner"

# Terminal, in tmux at 80x24.
if command -v tmux >/dev/null; then
  root="$work/term"; mkdir -p "$root/tmp"
  cat >"$work/term.sh" <<SCRIPT
stty -g >"$work/stty.before"
bash -c 'echo \$\$ >"$work/pid"; KRV_ROOT="$root" KRV_DISPLAY=terminal exec "$bin/krv"'
echo \$? >"$work/status"
stty -g >"$work/stty.after"
SCRIPT
  T="tmux -L krv-first-start-$$"
  $T new-session -d -s k -x 80 -y 24 "bash $work/term.sh; sleep 60"
  wait_for() { for _ in $(seq 50); do $T capture-pane -p -t k | grep -q "$1" && return 0; sleep 0.1; done; fail "terminal: never showed '$1'"; }
  wait_for "config file not found"
  $T send-keys -t k ' '
  wait_for "Must set SCREEN TYPE"
  pid=$(cat "$work/pid")
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  before=$(ticks); sleep 3; after=$(ticks)
  [ $((after - before)) -le 3 ] || fail "terminal: waiting used $((after - before)) ticks in 3 s"
  echo "terminal: waiting for a key used $((after - before)) clock ticks in 3 s"
  $T send-keys -t k 's'; sleep 0.2; $T send-keys -t k '4'; sleep 0.2
  $T send-keys -t k 'p'; sleep 0.2; $T send-keys -t k "$bin" Enter; sleep 0.2
  $T send-keys -t k 't'; sleep 0.2; $T send-keys -t k "$root/tmp" Enter; sleep 0.2
  $T send-keys -t k 'd'; sleep 0.2; $T send-keys -t k 'y'
  wait_for "Welcome to KRV"
  settings_ok "$root"
  kill -TERM "$pid"
  for _ in $(seq 50); do [ -f "$work/stty.after" ] && break; sleep 0.1; done
  [ -f "$work/stty.after" ] || fail "terminal: the program did not end on SIGTERM"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal: settings changed after SIGTERM"
  echo "terminal: first start saved krv.set; the terminal was restored after SIGTERM"
else
  echo "terminal: tmux is missing, not tried"
fi

# Window, under Xvfb.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  root="$work/window"; mkdir -p "$root/tmp"
  display=":$((50 + RANDOM % 400))"
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY="$display" KRV_ROOT="$root" KRV_DISPLAY=window "$bin/krv" >"$work/window.out" 2>&1 & pid=$!
  sleep 1.5
  X() { DISPLAY="$display" xdotool "$@"; sleep 0.3; }
  X key space; X type s; X type 4
  X type p; X type "$bin"; X key Return
  X type t; X type "$root/tmp"; X key Return
  X type d; X type y
  sleep 0.5
  settings_ok "$root"
  X type ' '
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  echo "window: first start saved krv.set"
else
  echo "window: Xvfb or xdotool is missing, not tried"
fi
