#!/usr/bin/env bash
# Runs scripts/install-deps of a small missing package while another process
# holds one of apt's locks the way apt and dpkg take them: it says that it
# waits, up to ten minutes, for which lock and which process, and installs the
# package once the lock is let go, saying so without dpkg's line for each
# package. With its bound set to a few seconds, a lock held longer makes it
# fail naming the lock. Needs root (it asks sudo) and Debian's mirror; the
# package is purged again, so the machine is left as it was found.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
cd "$(dirname "$0")/.."
scripts/install-deps python3
unset CHILDHOOD_APT_WAIT

# Purges the package, waiting for dpkg's locks if another process holds them.
purge() {
  apt-get purge -y -qq -o DPkg::Lock::Timeout=600 "$package" >/dev/null
}

# Succeeds when the package named is installed.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

package=''
for candidate in hello sl; do
  if ! installed "$candidate" && ! type -P "$candidate" >/dev/null; then
    package=$candidate
    break
  fi
done
[ -n "$package" ] || {
  echo "hello and sl are both installed: this test needs one it may install and remove" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/childhood-locks.XXXXXX")
holder=''

# Lets go of the lock, waits for install-deps, and removes what it installed.
finish() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  wait || true
  if installed "$package"; then
    purge
  fi
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

# Stops the test with the reason given and what install-deps said.
fail() {
  echo "FAIL: $*" >&2
  sed 's/^/  install-deps: /' "$scratch/err" >&2
  exit 1
}

# Starts a process that takes a write lock on the file named, as apt does,
# holds it until killed, and returns once it holds it.
hold() {
  rm -f "$scratch/held"
  python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(3600)
' "$1" >"$scratch/held" &
  holder=$!
  until [ -s "$scratch/held" ]; do
    kill -0 "$holder" || fail "could not take $1"
    sleep 0.1
  done
}

# Ends the process holding the lock, which lets go of it.
release() {
  kill "$holder"
  wait "$holder" || true
  holder=''
}

# Each lock as one step of install-deps meets it.
locks=(
  /var/lib/apt/lists/lock      # updating the package lists
  /var/lib/dpkg/lock-frontend  # installing
  /var/cache/apt/archives/lock # downloading what it installs
)
for lock in "${locks[@]}"; do
  echo "-- $package installed while $lock is held"
  started=$SECONDS
  : >"$scratch/err"
  rm -f "$scratch/status"
  hold "$lock"
  (
    status=0
    scripts/install-deps "$package" 2>"$scratch/err" || status=$?
    echo "$status" >"$scratch/status"
  ) &
  until grep -qF "waiting up to 600 s for $lock, held by process $holder (" "$scratch/err"; do
    [ ! -e "$scratch/status" ] || fail "it ended without saying it waits for $lock"
    [ $((SECONDS - started)) -lt 300 ] || fail "it did not say in 300 s that it waits for $lock"
    sleep 0.2
  done
  for _ in {1..100}; do
    [ ! -e "$scratch/status" ] || fail "it ended while $lock was held"
    sleep 0.2
  done
  release
  wait
  [ "$(cat "$scratch/status")" = 0 ] || fail "it failed after $lock was let go"
  installed "$package" || fail "$package is not installed"
  grep -qx "installed: $package" "$scratch/err" || fail "it did not say it installed $package"
  ! grep -q '^Unpacking ' "$scratch/err" || fail "it showed dpkg's lines of an install that worked"
  purge
  echo "   waited, then installed it: $((SECONDS - started)) s"
done

echo "-- a lock held beyond CHILDHOOD_APT_WAIT"
hold /var/lib/apt/lists/lock
if CHILDHOOD_APT_WAIT=3 scripts/install-deps "$package" 2>"$scratch/err"; then
  fail "it succeeded while the lock was held"
fi
grep -qF "gave up after 3 s: /var/lib/apt/lists/lock is still held by process $holder (" \
  "$scratch/err" || fail "it did not say which lock it gave up on"
! installed "$package" || fail "$package was installed"
release
echo "   gave up, naming the lock"
