#!/usr/bin/env bash
# Runs the Windows launcher play.cmd under wine, as a double-click would, but
# with piped input: the game's exact GBK bytes come first, then the launcher
# waits for a key on a line of its own, and it exits with the game's status.
# Wine's cmd has no real console here (chcp reports 0 and switches nothing),
# so the code page itself is not seen.
# Usage: windows_launcher_test.sh PLAY_CMD GAME_EXE FAKE_GAME_EXE WORK_DIR
set -euo pipefail
export LC_ALL=C  # lengths in bytes
launcher=$1 game=$2 fake_game=$3 work=$4
expected=$(cd "$(dirname "$0")" && pwd)/fixtures/over-budget.gbk

# The launcher starts the game beside it, whatever the current folder.
rm -rf "$work"
mkdir -p "$work/real" "$work/fake"
cp "$launcher" "$game" "$work/real/"
cp "$launcher" "$work/fake/"
cp "$fake_game" "$work/fake/childhood.exe"
cd "$work"
trap '' PIPE

# Starts the launcher in FOLDER reading a FIFO; the test writes to it on fd 3.
start() {
  rm -f input output status
  mkfifo input
  (code=0
   wine cmd /c "Z:${work//\//\\}\\$1\\play.cmd" <input >output 2>/dev/null || code=$?
   echo "$code" >status) &
  exec 3>input
}

# Waits until the file output holds at least BYTES bytes; fails after 20 s.
# Returns 1 when wine started nothing at all (it does, once in a few hundred
# starts: status 1 and no output), so that the caller can start again.
wait_for_output() {
  for _ in $(seq 200); do
    [ "$(stat -c %s output)" -ge "$1" ] && return 0
    if [ -s status ] && [ ! -s output ]; then
      exec 3>&-
      echo "wine started nothing; starting again" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "the launcher wrote only: $(od -c output)" >&2
  exit 1
}

# Presses a key every half second (pause drops what was typed before it
# asked) until the launcher has exited; prints its status.
press_keys_until_exit() {
  for _ in $(seq 40); do
    printf 'k' >&3 2>/dev/null || true  # the launcher may have just exited
    for _ in 1 2 3 4 5; do
      [ -s status ] && cat status && return 0
      sleep 0.1
    done
  done
  echo "the launcher did not exit" >&2
  exit 1
}

# The four prompts, then the over-budget ending, a bare text.
game_bytes=$(cat "$expected")

# The game's bytes, a line break, and then pause's request for a key.
for try in 1 2 3; do
  start real
  # rule: budget: the over-budget game, one point over
  printf 'Ming\n7\n7\n7\n' >&3
  wait_for_output $((${#game_bytes} + 3)) && break
done
sleep 1
if [ -s status ]; then
  echo "the launcher exited without waiting for a key" >&2
  exit 1
fi
expected_start=$(printf '%s\r\n' "$game_bytes" | od -An -tx1)
actual_start=$(head -c $((${#game_bytes} + 2)) output | od -An -tx1)
if [ "$expected_start" != "$actual_start" ]; then
  echo "expected the game's bytes and a line break:$expected_start" >&2
  echo "got:$actual_start" >&2
  exit 1
fi
status=$(press_keys_until_exit)
exec 3>&-
[ "$status" = 0 ] || { echo "the launcher exited with $status, not 0" >&2; exit 1; }

# A game that exits with 7: the launcher, after its key, exits with 7 too.
for try in 1 2 3; do
  start fake
  printf 'Ming\n' >&3
  wait_for_output 3 && break
done
status=$(press_keys_until_exit)
exec 3>&-
[ "$status" = 7 ] || { echo "the launcher exited with $status, not the game's 7" >&2; exit 1; }
echo "play.cmd: the game's bytes, a key read on a line of its own, the game's status"
