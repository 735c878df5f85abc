#!/usr/bin/env bash
# scripts/test on a copy of scripts/, with stand-ins for id, dpkg-query,
# apt-get, cmake and ctest on the PATH: what it installs as root, what it
# names as untested otherwise, and its exit status.
#   test_script_test.sh SCRIPTS_DIR WORK
set -euo pipefail
scripts=$1 work=$2
rm -rf "$work"
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$scripts/test" "$scripts/setup" "$work/tree/scripts/"
state=$work/state
mkdir -p "$state"

# id -u prints $STUB_UID; dpkg-query calls a package installed unless it is
# in $STUB_MISSING and apt-get has not installed it; apt-get records what it
# installs; cmake records its calls; ctest exits with $STUB_CTEST_STATUS.
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo "$STUB_UID"
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
for missing in $STUB_MISSING; do
  if [ "$missing" = "$package" ] && ! grep -qx "$package" "$STUB_STATE/installed" 2>/dev/null; then
    printf 'un '
    exit 0
  fi
done
printf 'ii '
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
for arg; do case $arg in -*|install|update) ;; *) echo "$arg" >>"$STUB_STATE/installed" ;; esac; done
STUB
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >>"$STUB_STATE/calls"
STUB
cat >"$work/bin/ctest" <<'STUB'
#!/bin/sh
echo "ctest $*" >>"$STUB_STATE/calls"
echo "100% tests passed"
exit "${STUB_CTEST_STATUS:-0}"
STUB
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" STUB_STATE="$state"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Runs scripts/test with UID, MISSING and CTEST_STATUS; sets `status`,
# `last` (the last line of standard error) and `err`.
run() {
  rm -f "$state/installed" "$state/calls"
  status=0
  STUB_UID=$1 STUB_MISSING=$2 STUB_CTEST_STATUS=$3 "$work/tree/scripts/test" >"$work/out" 2>"$work/err" || status=$?
  err=$(cat "$work/err")
  last=$(tail -n 1 "$work/err")
}

# Without root, two optional parts missing: everything that can run runs,
# nothing is installed, and the last line names both parts and one install
# line for their packages.
run 1000 "pybind11-dev libosmium2-dev" 0
[ "$status" = 0 ] || fail "non-root with parts missing: status $status"
[ ! -e "$state/installed" ] || fail "non-root installed $(cat "$state/installed")"
grep -q '^ctest --preset release' "$state/calls" || fail "non-root did not run ctest"
expected="scripts/test: not tested: the Python module, the OpenStreetMap import; to test them: sudo apt-get install -y pybind11-dev libosmium2-dev"
[ "$last" = "$expected" ] || fail "non-root last line: '$last'"
[ "$(grep -c 'not tested' "$work/err")" = 1 ] || fail "more than one line names untested parts: $err"

# Without root, nothing missing: no such line.
run 1000 "" 0
[ "$status" = 0 ] || fail "non-root, complete: status $status"
! grep -q 'not tested' "$work/err" || fail "non-root, complete: $err"

# As root: every optional group is installed first, then everything is
# tested.
run 0 "pybind11-dev gnuplot-nox python3-pandas libbenchmark-dev libosmium2-dev" 0
[ "$status" = 0 ] || fail "root: status $status"
for package in pybind11-dev gnuplot-nox python3-pandas libbenchmark-dev libosmium2-dev; do
  grep -qx "$package" "$state/installed" || fail "root did not install $package"
done
! grep -q 'not tested' "$work/err" || fail "root: $err"

# A failing test fails the run, and the untested parts are still named.
run 1000 "gnuplot-nox" 8
[ "$status" = 8 ] || fail "failing ctest: status $status"
[ "$last" = "scripts/test: not tested: the plot scripts; to test them: sudo apt-get install -y gnuplot-nox" ] ||
  fail "failing ctest, last line: '$last'"

# Without root and without the build group nothing can be built: status 1
# and the install line of scripts/setup, before any cmake.
run 1000 "libgtest-dev" 0
[ "$status" = 1 ] || fail "build group missing: status $status"
[ ! -e "$state/calls" ] || fail "build group missing, yet: $(cat "$state/calls")"
[ "$last" = "sudo apt-get install -y libgtest-dev" ] || fail "build group missing, last line: '$last'"
echo "scripts/test: all cases pass"
