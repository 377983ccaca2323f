#!/usr/bin/env bash
# The test launcher with a stand-in for wine that follows a plan, one word per
# start: "silent" ends with code 1 and no output (Wine failing to start the
# program), "fail" prints and ends with code 1, "pass" prints and ends with 0.
set -u
launcher=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/fake-wine" <<'FAKE'
#!/usr/bin/env bash
n=$(($(cat "$FAKE_COUNT" 2>/dev/null || echo 0) + 1))
echo $n >"$FAKE_COUNT"
read -r -a plan <<<"$FAKE_PLAN"
case ${plan[$((n - 1))]:-pass} in
  silent) exit 1 ;;
  # Leaves a process behind that keeps the output it inherited, as a Wine
  # service does, until the hold file goes.
  linger) (while [ -e "$FAKE_HOLD" ]; do sleep 0.1; done) & echo "[  PASSED  ] 1 test."; exit 0 ;;
  fail) echo "[  FAILED  ] Case"; exit 1 ;;
  *) echo "[  PASSED  ] 1 test."; exit 0 ;;
esac
FAKE
chmod +x "$work/fake-wine"

failures=0
# plan | expected exit code | expected starts | whether the retry is named
while IFS='|' read -r plan code starts named; do
  rm -f "$work/count" "$work/launches"
  rc=0
  FAKE_PLAN=$plan FAKE_COUNT="$work/count" MELVAR_WINE="$work/fake-wine" MELVAR_LAUNCH_LOG="$work/launches" \
    "$launcher" prog.exe --gtest_filter=Case >"$work/out" 2>"$work/err" || rc=$?
  got_starts=$(cat "$work/count")
  got_named=no
  grep -q "prog.exe --gtest_filter=Case" "$work/err" && grep -q "prog.exe --gtest_filter=Case" "$work/launches" 2>/dev/null &&
    got_named=yes
  if [ "$rc" != "$code" ] || [ "$got_starts" != "$starts" ] || [ "$got_named" != "$named" ]; then
    echo "plan '$plan': exit $rc, $got_starts starts, named $got_named; expected exit $code, $starts starts, named $named"
    failures=$((failures + 1))
  fi
done <<'CASES'
pass|0|1|no
fail|1|1|no
fail pass|1|1|no
silent pass|0|2|yes
silent silent|1|2|yes
silent fail|1|2|yes
CASES
# The launcher's own output closes when the program ends, though a process
# the program started lives on (the bound is only a hang guard).
rm -f "$work/count"
touch "$work/hold"
rc=0
FAKE_PLAN=linger FAKE_COUNT="$work/count" FAKE_HOLD="$work/hold" MELVAR_WINE="$work/fake-wine" \
  timeout 120 bash -c '"$0" prog.exe 2>&1 | cat >/dev/null' "$launcher" 2>&1 || rc=$?
rm -f "$work/hold"
[ $rc -eq 0 ] || { echo "a process the program left running held the launcher's output open"; failures=$((failures + 1)); }
grep -qF "[  FAILED  ] Case" "$work/out" || { echo "the last program's output did not come through"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "launcher: all plans behaved"
exit $((failures > 0))
