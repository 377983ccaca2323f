#!/usr/bin/env bash
# The run summary that closes scripts/test: it runs in the exit trap of a
# shell with errexit and pipefail, so it must leave the run's exit status as
# it found it, however long the ctest output it reads.
set -u
phase_times=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# ctest entries in the output | the status the run ended with
while IFS='|' read -r entries status; do
  log="$work/ctest.log"
  : >"$log"
  for ((i = 1; i <= entries; i++)); do
    printf '%d/%d Test #%d: Suite%05d.ACaseWithTheLongNameTestsHaveHere ............................ Passed %d.%02d sec\n' \
      "$i" "$entries" "$i" "$i" $((i % 97)) $((i % 100)) >>"$log"
  done
  echo "tests 1.0 1.0" >"$work/phases"
  rc=0
  out=$(bash -c '
    set -euo pipefail
    . "$1"
    MELVAR_PHASE_LOG=$2
    trap "phase_summary \"$3\"" EXIT
    exit "$4"' summary "$phase_times" "$work/phases" "$log" "$status") || rc=$?
  slowest=$(grep -c '^  *[0-9.]*  Suite' <<<"$out")
  want=$((entries < 10 ? entries : 10))
  if [ "$rc" != "$status" ] || [ "$slowest" != "$want" ]; then
    echo "FAILED: $entries entries, run status $status: the summary ended with $rc and listed $slowest slowest (want $want)"
    failures=$((failures + 1))
  fi
done <<'CASES'
3|0
5000|0
5000|8
CASES
[ $failures -eq 0 ] && echo "PASSED"
exit $failures
