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
# What was started: the program's path and its bytes.
[ -z "${FAKE_STARTED:-}" ] || { echo "$1"; cat "$1"; } >"$FAKE_STARTED"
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
# A private case runs in a copy of the program in a folder of its own under
# the prefix's temporary folder; the folder is gone when the launch ends and
# the program itself is left as it was.
temp="$work/prefix/drive_c/users/$(id -un)/Temp"
mkdir -p "$temp"
echo "program bytes" >"$work/prog.exe"
rm -f "$work/count"
rc=0
FAKE_PLAN=pass FAKE_COUNT="$work/count" FAKE_STARTED="$work/started" MELVAR_WINE="$work/fake-wine" \
  WINEPREFIX="$work/prefix" MELVAR_PRIVATE_PROGRAM=1 "$launcher" "$work/prog.exe" --gtest_filter=Case >/dev/null 2>&1 || rc=$?
started=$(head -n 1 "$work/started")
case $started in
  "$temp"/*/private_tests.exe) ;;
  *) echo "the private case started $started, not a copy under $temp"; failures=$((failures + 1)) ;;
esac
[ "$(sed -n 2p "$work/started")" = "program bytes" ] || { echo "the copy does not hold the program"; failures=$((failures + 1)); }
[ $rc -eq 0 ] || { echo "the private case's launch ended with $rc"; failures=$((failures + 1)); }
[ -z "$(ls -A "$temp")" ] || { echo "the private folder was left: $(ls "$temp")"; failures=$((failures + 1)); }
[ -f "$work/prog.exe" ] || { echo "the program itself went"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "launcher: all plans behaved"
exit $((failures > 0))
