#!/usr/bin/env bash
# Drives the chain through the pipe as a user would, into each action of
# the parameter program and back to the main menu: the first pass without a
# parameter file (model menu, then the parameter menu, then an inversion
# whose synthetics key D writes), the summary and
# arrival-time files, the station data menu, the focal spheres, the
# response display and the refusal of an .INV output before any run.
set -euo pipefail
bin="$1"
cases="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$work/root"; mkdir -p "$root/tmp" "$work/run"
printf '%s/\n%s/tmp/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n' "$bin" "$root" >"$root/krv.set"
cp "$cases/ocean.inv" "$cases/ocean.prm" "$work/run/"

# run KEYS: the last screen in $work/out, the exit status in $status.
run() {
  set +e
  (cd "$work/run" && printf "$1" | KRV_ROOT="$root" KRV_DISPLAY=pipe "$bin/krv" >"$work/out")
  status=$?
  set -e
}
shows() { grep -q -- "$1" "$work/out" || fail "$2: the screen does not show '$1'"; }

setup=' iocean\rr\r\rc'       # the prefix, the parameter and data files, continue
nodata=' iocean\rrq\r\rc'     # the data file alone

# The first pass without a parameter file: the model menu, the parameter
# menu, then the main menu.
run "$nodata"
shows "DOUBLE COUPLE MODEL MENU" "first pass"
run "$nodata\x1b"
shows "INVERSION PARAMETER MENU" "first pass"
run "$nodata\x1b\x1bi1 d$work/run/first\r0\rqy"
[ "$status" -eq 0 ] || fail "first pass: status $status"
[ -f "$work/run/first.inv" ] || fail "first pass: no inversion run, no synthetics written"
echo "first pass: model menu, parameter menu, main menu, an inversion, its synthetics, quit"

# The summary and the arrival times, each back at the main menu.
run "${setup}a\rb\rqy"
[ "$status" -eq 0 ] || fail "summary: status $status"
[ -f "$work/run/ocean.sum" ] || fail "no ocean.sum"
grep -q '^-- Source number 1 --$' "$work/run/ocean.sum" || fail "ocean.sum has no source section"
[ "$(wc -l <"$work/run/KRVFPS.HDR")" -eq 3 ] || fail "KRVFPS.HDR: $(cat "$work/run/KRVFPS.HDR")"
[ "$(wc -l <"$work/run/OCEAN.atd")" -eq 6 ] || fail "OCEAN.atd: $(cat "$work/run/OCEAN.atd")"
echo "summary: ocean.sum, three lines of KRVFPS.HDR and OCEAN.atd of five arrivals"

# The station data menu, the spheres and the response display.
run "${setup}l\x1bf1 v     qy"
[ "$status" -eq 0 ] || fail "views: status $status"
run "${setup}f1"
[ "$status" -eq 3 ] || fail "spheres: status $status"
shows "Focal spheres (P Wave)" "spheres"
shows "Str  130" "spheres"
run "${setup}v"
shows "ST01 WWLP d  Crustal response functions and seismograms" "responses"
echo "views: station data, focal spheres, responses, and back"

# Synthetics only after a run.
run "${setup}d"
shows "Synthetics not yet calculated." ".INV output"
echo ".INV output: refused before any run"
