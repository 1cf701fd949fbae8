#!/usr/bin/env bash
# Types random keys at each entry program through the pipe, run after run,
# in a scratch KRV_ROOT with a configuration and input files in the working
# folder, so that the keys reach the file dialogues, the plots and the chain.
# A run fails on a crash, a hang, a sanitizer report, or an exit status
# other than 0 (quit) and 3 (keys ran out).
#
#   random_keys.sh BIN_DIR [SECONDS_PER_PROGRAM [SEED [PROGRAM...]]]
#
# KEYS_TIMEOUT (s, default 60) is the time one run may take. A failing run's
# keys and last screen are kept in KEYS_FAILURES (default ./random-keys-failures)
# and can be played again with
#   KRV_ROOT=... KRV_DISPLAY=pipe BIN_DIR/PROGRAM <keys
set -uo pipefail
bin="$(cd "$1" && pwd)"
seconds="${2:-3}"
seed="${3:-1}"
shift $(($# < 3 ? $# : 3))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(krv krvint krvdig krvgdsn krvlist krvprev)
here="$(cd "$(dirname "$0")" && pwd)"
limit="${KEYS_TIMEOUT:-60}"
failures="${KEYS_FAILURES:-$PWD/random-keys-failures}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The template of every run: a configuration, and the demonstration event with
# its trace files and retrieval files under the names that the programs offer.
template="$work/template"
mkdir -p "$template/root/tmp" "$template/work"
printf '%s/\n%s/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n' "$bin" "$work/run/root/tmp" \
  >"$template/root/krv.set"
cp "$here/../../data/krvtest.inv" "$here/../../data/krvtest.prm" "$template/work/"
cp "$here/data/krvtest.dig" "$here/data/krvtest.dsn" "$template/work/"
for c in lpz lpn lpe; do cp "$here/data/retrv.lpz" "$template/work/retrv.$c"; done

# Keys as a printf format. Menu letters, digits and Enter come most often;
# the shell key x is never typed, and q and Esc, which end runs early, seldom.
letters=abcdefghijklmnoprstuvwyz
capitals=ABCDEFGHIJKLMNOPRSTUVWYZ
others="0123456789 .,-+:/*'"
scans=(110 120 113 115 107 117 111 121 122 123 073 074 075 076 077 100 101 102 103 104)
random_keys() {  # seed count
  RANDOM=$1
  local out="" r k
  for ((k = 0; k < $2; k++)); do
    r=$((RANDOM % 1000))
    if ((r < 470)); then out+="${letters:RANDOM%${#letters}:1}"
    elif ((r < 520)); then out+="${capitals:RANDOM%${#capitals}:1}"
    elif ((r < 670)); then out+="${others:RANDOM%${#others}:1}"
    elif ((r < 820)); then out+='\r'
    elif ((r < 925)); then out+="\\000\\${scans[RANDOM % ${#scans[@]}]}"
    elif ((r < 955)); then out+='\010'
    elif ((r < 985)); then out+='\\'
    elif ((r < 997)); then out+='\033'
    else out+='q'
    fi
  done
  printf '%s' "$out"
}

# Keys that take each program past its first menu on every other run.
prologue() {
  case "$1" in
    krv) printf ' ikrvtest\\rr' ;;
    krvint) printf ' 1' ;;
    krvdig) printf ' f' ;;
    krvgdsn) printf ' b' ;;
    krvlist) printf ' b' ;;
    krvprev) printf ' p' ;;
  esac
}

status=0
for program in "${programs[@]}"; do
  runs=0 keys=0 quit=0
  start=$SECONDS
  while ((SECONDS - start < seconds)); do
    runs=$((runs + 1))
    run_seed=$((seed * 10000 + runs))
    rm -rf "$work/run" && cp -r "$template" "$work/run"
    # Runs grow longer, to go deeper, up to 5000 keys.
    count=$((200 * runs < 5000 ? 200 * runs : 5000))
    format=$( ((runs % 2 == 0)) && prologue "$program"; random_keys "$run_seed" "$count")
    # shellcheck disable=SC2059  # the keys are a format of escapes
    printf -- "$format" >"$work/run/keys"
    keys=$((keys + $(wc -c <"$work/run/keys")))
    (
      cd "$work/run/work" &&
        SHELL=/bin/false KRV_ROOT="$work/run/root" KRV_DISPLAY=pipe \
          ASAN_OPTIONS="detect_leaks=0:exitcode=86" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
          timeout -k 5 "$limit" "$bin/$program" <"$work/run/keys" >"$work/run/screen" 2>"$work/run/errors"
    )
    code=$?
    [ "$code" -eq 0 ] && quit=$((quit + 1))
    fault=""
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then fault="no end within $limit s"
    elif [ "$code" -ne 0 ] && [ "$code" -ne 3 ]; then fault="exit status $code"
    elif grep -q 'runtime error\|Sanitizer' "$work/run/errors"; then fault="sanitizer report"
    fi
    if [ -n "$fault" ]; then
      kept="$failures/$program-$run_seed"
      mkdir -p "$kept" && cp "$work/run/keys" "$work/run/screen" "$work/run/errors" "$kept/"
      echo "FAIL: $program, seed $run_seed: $fault; keys and screen in $kept"
      status=1
    fi
  done
  echo "$program: $runs runs ($quit quit, the others ran out of keys), $keys keys in $((SECONDS - start)) s"
done
exit "$status"
