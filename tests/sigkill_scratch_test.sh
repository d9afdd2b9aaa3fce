#!/usr/bin/env bash
# Checks that what a script of this project leaves in the temporary folder
# when it is killed by SIGKILL, and so runs none of its own clean-up, is
# named childhood-*, and that scripts/clean-up removes it. Each script below
# runs in a session of its own with TMPDIR a fresh, empty folder, until it
# calls a stand-in for one of its programs, which says so and waits: by then
# its scratch is made. Then the whole session is killed, and every entry left
# in that TMPDIR, at least one, must be named childhood-*; scripts/clean-up,
# given the same TMPDIR, must leave it empty. clean-up also removes the build
# folders of the tree it lies in, so a copy of it runs in a tree of its own
# here, not in this one, where ./check may be building.
# Usage: sigkill_scratch_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d "${TMPDIR:-/tmp}/childhood-sigkill.XXXXXX")
running=
# Kills the session a failure left running, then removes the scratch.
finish() {
  [ -z "$running" ] || kill -KILL -- "-$running" 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "sigkill_scratch_test: $*" >&2
  exit 1
}

# The stand-in: marks that the script got as far as calling it, then waits
# to be killed with the rest of the session.
cat >"$scratch/stand-in" <<'EOF'
#!/bin/sh
: >"$CHILDHOOD_STARTED"
exec sleep 600
EOF
chmod +x "$scratch/stand-in"

mkdir -p "$scratch/tree/scripts"
cp scripts/clean-up "$scratch/tree/scripts/"

# A source tree whose ./play is the stand-in, for play_rebuild_test.sh.
mkdir "$scratch/game"
cp "$scratch/stand-in" "$scratch/game/play"
git -C "$scratch/game" init -q
git -C "$scratch/game" add play
# A .deb for package_test.sh, which stops at lintian before reading it.
: >"$scratch/childhood_1.0_amd64.deb"

# CASE: NAME STAND_INS COMMAND...
# Runs COMMAND with the programs named in STAND_INS replaced by the
# stand-in (package_test.sh's install-deps then finds file and unzip, and
# installs nothing; it never runs them), kills it once the stand-in has
# started, and checks what it left in its TMPDIR and that clean-up removes it.
kill_case() {
  local name=$1 program session deadline left
  local case=$scratch/$name
  mkdir -p "$case/tmp" "$case/bin"
  for program in $2; do
    ln -s "$scratch/stand-in" "$case/bin/$program"
  done
  shift 2
  # (Should a real wine run after all, its prefix is here, not in the home.)
  CHILDHOOD_STARTED=$case/started TMPDIR=$case/tmp PATH=$case/bin:$PATH \
    WINEPREFIX=$case/wine-prefix setsid "$@" >"$case/log" 2>&1 </dev/null &
  session=$!
  running=$session
  deadline=$((SECONDS + 30))
  until [ -e "$case/started" ]; do
    kill -0 "$session" 2>/dev/null ||
      fail "$name ended before its stand-in started: $(cat "$case/log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name did not start its stand-in in 30 s"
    sleep 0.05
  done
  kill -KILL -- "-$session"
  wait "$session" 2>/dev/null || true
  deadline=$((SECONDS + 10))
  # Killed processes end a moment later; a zombie, which the machine's init
  # may never reap, does nothing more.
  while ps -o stat= --sid "$session" | grep -qv '^Z'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: its session still runs after SIGKILL"
    sleep 0.05
  done
  running=
  left=$(ls -A "$case/tmp")
  [ -n "$left" ] || fail "$name, killed, left nothing in TMPDIR: its scratch is elsewhere"
  if grep -v '^childhood-' <<<"$left" >&2; then
    fail "$name, killed, left the entries above in TMPDIR, not named childhood-*"
  fi
  TMPDIR=$case/tmp "$scratch/tree/scripts/clean-up"
  [ -z "$(ls -A "$case/tmp")" ] || fail "scripts/clean-up left some of what $name left"
  echo "$name, killed, left ${left//$'\n'/ }: scripts/clean-up removed them"
}

kill_case play-rebuild "" tests/play_rebuild_test.sh "$scratch/game"
kill_case play-advice apt-cache tests/play_advice_test.sh play
kill_case package "lintian file unzip" tests/package_test.sh "$scratch/childhood_1.0_amd64.deb"
kill_case wine-run wine cmake/wine-run program.exe
