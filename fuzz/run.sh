#!/usr/bin/env bash
# Runs every fuzz target (or those named) for a while, a few at once:
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# Seeds come from the repository's data files and from fuzz_make_seeds; the
# grown corpora stay in BUILD_DIR/fuzz/corpus, crashing inputs in
# BUILD_DIR/fuzz/crashes/<target>.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"; seconds="$2"; shift 2
jobs="${FUZZ_JOBS:-6}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(prm inv response dig dsn retrieval event_line station_list
                                     travel_time letter_set krv_set dig_set tablet_log)
out="$build/fuzz"
seeds="$out/seeds"
rm -rf "$seeds"
"$out/fuzz_make_seeds" "$seeds" "$src"/data/*.inv "$src"/tests/setup/data/*.inv
mkdir -p "$seeds"/{prm,inv,station_list,travel_time,letter_set,event_line}
for f in "$src"/data/*.prm "$src"/tests/setup/data/*.prm; do p="${f#"$src"/}"; cp "$f" "$seeds/prm/${p//\//_}"; done
for f in "$src"/data/*.inv "$src"/tests/setup/data/*.inv; do p="${f#"$src"/}"; cp "$f" "$seeds/inv/${p//\//_}"; done
cp "$src"/data/krstatio.dat "$seeds/station_list/"
cp "$src"/data/kriasp91.dat "$src"/data/krj-b.dat "$seeds/travel_time/"
cp "$src"/data/krletset.txt "$seeds/letter_set/"
[ -f "$build/bin/krletset.raf" ] && cp "$build/bin/krletset.raf" "$seeds/letter_set/"
head -n 1 "$src"/data/krvtest.inv >"$seeds/event_line/krvtest.txt"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
run_one() {
  local t="$1"
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
  # Station lists and tables are a few kilobytes; the data files more.
  "$out/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" "$seeds/$t" >"$out/$t.log" 2>&1
}
status=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" & pids+=("$!:$t")
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait || true
for p in "${pids[@]}"; do
  t="${p#*:}"
  runs=$(grep -o 'Done [0-9]* runs' "$out/$t.log" | tail -1 || true)
  if ls "$out/crashes/$t"/* >/dev/null 2>&1; then
    echo "$t: FOUND $(ls "$out/crashes/$t" | wc -l) input(s) in $out/crashes/$t"; status=1
  else
    echo "$t: ${runs:-see $out/$t.log}"
  fi
done
exit "$status"
