#!/usr/bin/env bash
# The test launcher with a stand-in for wine that follows a plan, one word per
# start; each word ends a start as Wine 8 does in that event, its messages
# word for word. The launcher starts a program again only when Wine could not
# start it, never one that ran.
set -u
launcher=$1
# The run's own launch log is not for these launches.
unset MELVAR_LAUNCH_LOG
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/fake-wine" <<'FAKE'
#!/usr/bin/env bash
n=$(($(cat "$FAKE_COUNT" 2>/dev/null || echo 0) + 1))
echo $n >"$FAKE_COUNT"
read -r -a plan <<<"$FAKE_PLAN"
# A program that runs first marks that it reached its main, as the test
# programs do.
ran() { [ -z "${MELVAR_STARTED_MARK:-}" ] || : >"${MELVAR_STARTED_MARK#Z:}"; }
# What was started: the program's path and its bytes.
[ -z "${FAKE_STARTED:-}" ] || { echo "$1"; cat "$1"; } >"$FAKE_STARTED"
case ${plan[$((n - 1))]:-pass} in
  # Wine could not start the program.
  notfound) echo "wine: failed to open \"$1\": c0000135" >&2; exit 53 ;;
  nokernel) echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 53 ;;
  noserver)
    echo "wine: a wine server seems to be running, but I cannot connect to it." >&2
    echo "   You probably need to kill that process (it might be pid 4242)." >&2
    exit 1 ;;
  # Wine failed the start saying nothing: the program never reached its main.
  unstarted) exit 1 ;;
  # The program ran.
  silent) ran; exit 1 ;;
  crash)
    echo "wine: Unhandled page fault on write access to 0000000000000000 at address 0000000140001549 (thread 0138), starting debugger..." >&2
    exit 5 ;;
  exception)
    ran
    echo "wine: Unhandled exception 0xe0000001 in thread 148 at address 000000007B013D7E (thread 0148), starting debugger..." >&2
    exit 1 ;;
  # The program's own words on the error output only.
  complains) ran; echo "Assertion failed: ok, file Case.cpp, line 12" >&2; exit 3 ;;
  # A program it started could not be started, after the program's crash.
  crashthenchild)
    ran
    echo "wine: Unhandled page fault on read access to 0000000000000008 at address 0000000140001600 (thread 0140), starting debugger..." >&2
    echo "wine: failed to open \"child.exe\": c0000135" >&2
    exit 5 ;;
  # The same, after the program's first line.
  printsthenchild) ran; echo "[==========] Running 1 test from 1 test suite."; echo "wine: failed to open \"child.exe\": c0000135" >&2; exit 1 ;;
  # Ends only when killed.
  hang) ran; exec tail -f /dev/null ;;
  # Leaves a process behind that keeps the output it inherited, as a Wine
  # service does, until the hold file goes.
  linger) ran; (while [ -e "$FAKE_HOLD" ]; do sleep 0.1; done) & echo "[  PASSED  ] 1 test."; exit 0 ;;
  fail) ran; echo "[  FAILED  ] Case"; exit 1 ;;
  *) ran; echo "[  PASSED  ] 1 test."; exit 0 ;;
esac
FAKE
chmod +x "$work/fake-wine"

failures=0
# plan | expected exit code | expected starts | whether the second start is named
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
notfound pass|0|2|yes
notfound notfound|53|2|yes
notfound fail|1|2|yes
nokernel pass|0|2|yes
noserver pass|0|2|yes
silent pass|1|1|no
unstarted pass|0|2|yes
unstarted fail|1|2|yes
unstarted unstarted|1|2|yes
crash pass|5|1|no
exception pass|1|1|no
complains pass|3|1|no
crashthenchild pass|5|1|no
printsthenchild pass|1|1|no
CASES
# What Wine said comes through, and the note of the second start gives it as
# the reason; the second start's output comes through.
rm -f "$work/count"
FAKE_PLAN="notfound fail" FAKE_COUNT="$work/count" MELVAR_WINE="$work/fake-wine" \
  "$launcher" prog.exe >"$work/out" 2>"$work/err"
[ "$(grep -c 'wine: failed to open "prog.exe": c0000135' "$work/err")" = 2 ] ||
  { echo "Wine's reason was not passed on and named: $(cat "$work/err")"; failures=$((failures + 1)); }
grep -qF "[  FAILED  ] Case" "$work/out" || { echo "the last program's output did not come through"; failures=$((failures + 1)); }
# A program that failed without a word is not started again, but its exit
# code is told: ctest would show nothing else of it.
rm -f "$work/count"
FAKE_PLAN="silent pass" FAKE_COUNT="$work/count" MELVAR_WINE="$work/fake-wine" \
  "$launcher" prog.exe >"$work/out" 2>"$work/err"
grep -qx "wine-launch: prog.exe ended with code 1, without a word on either output" "$work/err" ||
  { echo "a silent failure's code was not told: $(cat "$work/err")"; failures=$((failures + 1)); }
rm -f "$work/count"
FAKE_PLAN="unstarted unstarted" FAKE_COUNT="$work/count" MELVAR_WINE="$work/fake-wine" \
  "$launcher" prog.exe >"$work/out" 2>"$work/err"
grep -qxF "wine-launch: Wine did not start prog.exe (code 1: nothing said, and the program never reached its main); starting it once more" "$work/err" &&
  grep -qx "wine-launch: prog.exe ended with code 1, without a word on either output, and never reached its main" "$work/err" ||
  { echo "a start Wine failed in silence was not told as such: $(cat "$work/err")"; failures=$((failures + 1)); }
# The launcher's own output closes when the program ends, though a process
# the program started lives on (the bound is only a hang guard).
rm -f "$work/count"
touch "$work/hold"
rc=0
FAKE_PLAN=linger FAKE_COUNT="$work/count" FAKE_HOLD="$work/hold" MELVAR_WINE="$work/fake-wine" \
  timeout 120 bash -c '"$0" prog.exe 2>&1 | cat >/dev/null' "$launcher" 2>&1 || rc=$?
rm -f "$work/hold"
[ $rc -eq 0 ] || { echo "a process the program left running held the launcher's output open"; failures=$((failures + 1)); }

# A private case runs in a copy of the program in a folder of its own under
# the prefix's temporary folder; the folder is gone when the launch ends,
# whatever way the case ended, and the program itself is left as it was.
temp="$work/prefix/drive_c/users/$(id -un)/Temp"
mkdir -p "$temp"
echo "program bytes" >"$work/prog.exe"
private_launch() {
  FAKE_PLAN=$1 FAKE_COUNT="$work/count" FAKE_STARTED="$work/started" MELVAR_WINE="$work/fake-wine" \
    WINEPREFIX="$work/prefix" MELVAR_PRIVATE_PROGRAM=1 "$launcher" "$work/prog.exe" --gtest_filter=Case
}
# plan | expected exit code
while IFS='|' read -r plan code; do
  rm -f "$work/count" "$work/started"
  rc=0
  private_launch "$plan" >/dev/null 2>&1 || rc=$?
  started=$(head -n 1 "$work/started")
  case $started in
    "$temp"/*/private_tests.exe) ;;
    *) echo "plan '$plan': the private case started $started, not a copy under $temp"; failures=$((failures + 1)) ;;
  esac
  [ "$(sed -n 2p "$work/started")" = "program bytes" ] || { echo "plan '$plan': the copy does not hold the program"; failures=$((failures + 1)); }
  [ $rc -eq "$code" ] || { echo "plan '$plan': the private case's launch ended with $rc, not $code"; failures=$((failures + 1)); }
  [ -z "$(ls -A "$temp")" ] || { echo "plan '$plan': the private folder was left: $(ls "$temp")"; failures=$((failures + 1)); }
  [ -f "$work/prog.exe" ] || { echo "plan '$plan': the program itself went"; failures=$((failures + 1)); }
done <<'CASES'
pass|0
fail|1
crash|5
notfound notfound|53
CASES
# ctest kills a case that outlives its time limit, the launcher and all it
# started, with SIGKILL; the folder goes all the same (the bound is only a
# hang guard). The stand-in says through a pipe when it has started.
rm -f "$work/count" "$work/started"
mkfifo "$work/started"
FAKE_PLAN=hang FAKE_COUNT="$work/count" FAKE_STARTED="$work/started" MELVAR_WINE="$work/fake-wine" \
  WINEPREFIX="$work/prefix" MELVAR_PRIVATE_PROGRAM=1 setsid "$launcher" "$work/prog.exe" >/dev/null 2>&1 &
launch=$!
started=$(cat "$work/started" | head -n 1)
[ -d "$(dirname "$started")" ] || { echo "the hanging private case had no folder: $started"; failures=$((failures + 1)); }
kill -KILL -- "-$launch"
wait "$launch" 2>/dev/null
timeout 60 bash -c 'while [ -e "$0" ]; do sleep 0.1; done' "$(dirname "$started")" ||
  { echo "a killed private case left its folder: $(ls "$temp")"; failures=$((failures + 1)); }
# Real Wine, where the run has its prefix (scripts/test gives it): a program
# Wine cannot find is started again, and the note gives Wine's words; a
# program that ran and failed with words on the error output only is not.
if command -v wine >/dev/null && [ -f "${WINEPREFIX:-}/system.reg" ]; then
  rc=0
  MELVAR_LAUNCH_LOG="$work/real-missing" "$launcher" "$work/missing.exe" >/dev/null 2>&1 || rc=$?
  grep -q "^wine-launch: Wine did not start $work/missing.exe (code $rc: wine: " "$work/real-missing" 2>/dev/null ||
    { echo "real Wine, a missing program (code $rc) was not started again"; failures=$((failures + 1)); }
  rc=0
  MELVAR_LAUNCH_LOG="$work/real-ran" "$launcher" cmd /c "echo ran 1>&2 & exit 3" >/dev/null 2>&1 </dev/null || rc=$?
  [ $rc -eq 3 ] && [ ! -e "$work/real-ran" ] ||
    { echo "real Wine, a program that ran ended with $rc or was started again"; failures=$((failures + 1)); }
else
  echo "launcher: no Wine prefix in WINEPREFIX, real Wine not tried"
fi
[ $failures -eq 0 ] && echo "launcher: all plans behaved"
exit $((failures > 0))
