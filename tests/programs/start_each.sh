#!/usr/bin/env bash
# Starts each of the eleven programs through the pipe and checks its first
# screen and its way out: an entry program shows its banner, then its first
# menu, and quits with status 0 on Q and Y; a chain program started alone
# prints the launcher message and ends with status 1 without touching the
# configuration, and through KRV each shows its own first screen. Then each
# entry program is started once in the terminal (tmux) and once in the
# window (Xvfb), where they are present.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
socket="${KRV_TEST_TMUX:-krv-start-each-$$}"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$work/root"
mkdir -p "$root/tmp" "$work/run"
printf '%s/\n%s/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n' "$bin" "$root/tmp" >"$root/krv.set"
cp "$here/../../data/krvtest.inv" "$here/../../data/krvtest.prm" "$work/run/"

# run PROGRAM KEYS [ROOT]: the last screen in $work/screen, the status in $status.
run() {
  set +e
  printf "$2" | (cd "$work/run" && KRV_ROOT="${3:-$root}" KRV_DISPLAY=pipe timeout 60 "$bin/$1") \
    >"$work/screen" 2>&1
  status=$?
  set -e
}
expect() {  # PROGRAM KEYS STATUS TEXT
  run "$1" "$2"
  [ "$status" -eq "$3" ] || fail "$1 on '$2': status $status, not $3: $(cat "$work/screen")"
  grep -qF -- "$4" "$work/screen" || fail "$1 on '$2': no '$4' in: $(cat "$work/screen")"
}

declare -A menu=(
  [krv]="KRV   SETUP MENU" [krvint]="KRVINT   STARTUP MENU" [krvdig]="KRVDIG   DATA INPUT SOURCE"
  [krvgdsn]="KRVGDSN   SETUP MENU" [krvlist]="KRVLIST   MAIN MENU" [krvprev]="KRVPREV   Menu"
)
entries=(krv krvint krvdig krvgdsn krvlist krvprev)
for p in "${entries[@]}"; do
  title="${p^^}"
  expect "$p" '' 3 "Welcome to $title "
  expect "$p" ' ' 3 "${menu[$p]}"
  expect "$p" ' qy' 0 "${menu[$p]}"
done
echo "pipe: each entry program showed its banner and its first menu, and quit with status 0"

for p in krvmain krvmen1 krvit krvmen2 krvplot; do
  empty="$work/empty-$p"
  mkdir -p "$empty"
  run "$p" ' qy' "$empty"
  [ "$status" -eq 1 ] || fail "$p alone: status $status, not 1"
  [ "$(grep -v '^ *$' "$work/screen")" = " This program cannot run alone; start with KRV." ] ||
    fail "$p alone showed: $(cat "$work/screen")"
  [ -z "$(ls -A "$empty")" ] || fail "$p alone wrote into its root: $(ls -A "$empty")"
done
echo "pipe: each chain program started alone printed the launcher message and ended with status 1"

# Through the chain: KRV hands over to the setup program, which reads the
# demonstration event and continues to the main menu; its keys lead on.
opening=' ikrvtest\rr\r\r\r\r'
expect krv "$opening" 3 "KRV   MAIN MENU FOR DOUBLE COUPLE MODEL"
expect krv "${opening}c" 3 "KRV   INVERSION PARAMETER MENU"
expect krv "${opening}i" 3 "Number of iterations (1 to 8)"
expect krv "${opening}p" 3 "KRV   PLOTTING MENU"
expect krv "${opening}qy" 0 "KRV   MAIN MENU FOR DOUBLE COUPLE MODEL"
echo "pipe: through KRV the setup, main, parameter, inversion and plotting programs showed their first screens"

if command -v tmux >/dev/null; then
  T="tmux -L $socket"
  for p in "${entries[@]}"; do
    rm -f "$work/status"
    $T new-session -d -s "$p" -x 80 -y 25 \
      "cd '$work/run' && KRV_ROOT='$root' KRV_DISPLAY=terminal '$bin/$p'; echo \$? >'$work/status'; sleep 30"
    shown=""
    for _ in $(seq 50); do
      $T capture-pane -p -t "$p" | grep -qF "Welcome to ${p^^} " && { shown=1; break; }
      sleep 0.1
    done
    [ -n "$shown" ] || fail "terminal: $p showed no banner"
    $T send-keys -t "$p" ' '
    shown=""
    for _ in $(seq 50); do
      $T capture-pane -p -t "$p" | grep -qF "${menu[$p]}" && { shown=1; break; }
      sleep 0.1
    done
    [ -n "$shown" ] || fail "terminal: $p showed no first menu"
    $T send-keys -t "$p" q; sleep 0.2; $T send-keys -t "$p" y
    for _ in $(seq 50); do [ -f "$work/status" ] && break; sleep 0.1; done
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "terminal: $p did not quit with status 0"
    $T kill-session -t "$p"
  done
  echo "terminal: each entry program showed its banner and first menu, and quit with status 0"
else
  echo "terminal: tmux is missing, not tried"
fi

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  display="${KRV_TEST_DISPLAY:-:$((50 + RANDOM % 400))}"
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  for p in "${entries[@]}"; do
    (cd "$work/run" && DISPLAY="$display" KRV_ROOT="$root" KRV_DISPLAY=window exec "$bin/$p") \
      >"$work/window.out" 2>&1 &
    pid=$!
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "window: $p ended at once: $(cat "$work/window.out")"
    for k in space q y; do DISPLAY="$display" xdotool key "$k"; sleep 0.4; done
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      fail "window: $p did not quit on Q and Y"
    fi
    set +e
    wait "$pid"
    code=$?
    set -e
    [ "$code" -eq 0 ] || fail "window: $p ended with status $code"
  done
  echo "window: each entry program started and quit with status 0"
else
  echo "window: Xvfb or xdotool is missing, not tried"
fi
