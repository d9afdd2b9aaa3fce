#!/usr/bin/env bash
# Plays the Windows launcher play.cmd in a real console, as a Windows player
# does: wine's cmd in a UTF-8 tmux pane runs under wine's own console host,
# where chcp, pause and code pages are real. In that console it asks chcp,
# starts play.cmd, types a whole game key by key, presses a key after the
# ending and asks chcp again; then the same with a stand-in game that shows
# the code page it runs under, the bytes a typed Chinese name reaches it as,
# and exits with 7. Everything is checked on the captured pane.
# Usage: windows_console_test.sh PLAY_CMD GAME_EXE FAKE_GAME_EXE WORK_DIR
set -euo pipefail
launcher=$1 game=$2 fake_game=$3 work=$4
export LANG=C.UTF-8 LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work/real" "$work/fake"
cp "$launcher" "$game" "$work/real/"
cp "$launcher" "$work/fake/"
cp "$fake_game" "$work/fake/childhood.exe"

# Each try has a socket of its own: a new server on the socket of one just
# killed may find it still shutting down and exit at once, under load.
socket=
tmux_() { tmux -u -L "$socket" "$@"; }
# Ends the console's terminal, if any; tmux leaves its socket behind when
# its server is killed.
end_terminal() {
  [ -n "$socket" ] || return 0
  tmux_ kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
}
trap end_terminal EXIT

# The pane's text, a line wrapped at the pane's edge joined whole again.
screen() { tmux_ capture-pane -p -J -S -200 | sed 's/ *$//'; }

# Waits until the screen shows TEXT after the line where the current step
# began; fails after SECONDS (20).
step_start=0
wait_for() {
  for _ in $(seq $((${2:-20} * 10))); do
    if screen | tail -n +"$step_start" | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "the console never showed: $1" >&2
  screen >&2
  exit 1
}

# Types TEXT into the console key by key, then Enter.
type_line() { tmux_ send-keys -l -- "$1"; tmux_ send-keys Enter; }

# Starts a step: what it waits for must come below the last line written.
next_step() { step_start=$(($(screen | awk 'NF { last = NR } END { print last + 0 }') + 1)); }

# Runs a command at cmd's prompt and waits for it to come back.
run() {
  next_step
  type_line "$1"
  wait_for "$2"
}

# The console's code page as chcp reports it now.
code_page() {
  run chcp "Active code page:"
  screen | tail -n +"$step_start" | sed -n 's/^Active code page: \([0-9]*\).*/\1/p' | tail -1
}

# After the ending the launcher waits for a key: its request stays on screen,
# with no prompt of cmd after it, until a key comes; then cmd's prompt
# returns and %errorlevel% is the game's status.
expect_key_then_status() {
  wait_for "Press any key to continue"
  sleep 1
  if screen | tail -n +"$step_start" | grep -q '^Z:.*>$'; then
    echo "the launcher did not wait for a key" >&2
    screen >&2
    exit 1
  fi
  tmux_ send-keys k
  run "echo status %errorlevel%" "status $1"
  if ! screen | tail -n +"$step_start" | grep -qx "status $1"; then
    echo "the launcher did not end with status $1" >&2
    screen >&2
    exit 1
  fi
}

# Wine now and then starts nothing at all: then the console is started again.
for try in 1 2 3; do
  end_terminal
  socket=childhood-console-$$-$try
  tmux_ new-session -d -x 120 -y 60 -c "$work" "wine cmd; sleep 600"
  for _ in $(seq 300); do
    screen | grep -q '>$' && break 2
    sleep 0.1
  done
  echo "wine's console did not start (try $try)" >&2
done
wait_for ">" 1

before=$(code_page)
[ "$before" != 936 ] || { echo "the console starts on 936 already: nothing to prove" >&2; exit 1; }

# A whole game, typed key by key, read in Chinese.
run 'real\play.cmd' "输入你的姓名："
for line in 小明 6 7 7 0 0 0; do
  type_line "$line"
  sleep 0.3
done
type_line 0
wait_for "你度过了童年"
wait_for "从天而降嘟嘟怪，他要撞死你，你手上有一把美工刀，是否反击？"
expect_key_then_status 0
after=$(code_page)
[ "$after" = "$before" ] ||
  { echo "code page $before before play.cmd, $after after it" >&2; screen >&2; exit 1; }

# The stand-in: the code page while the game runs, the bytes of a typed
# Chinese name, and its status.
run 'fake\play.cmd' "a line, please:"
wait_for "code page: 936"
type_line 小明
wait_for "bytes: d0 a1 c3 f7"
expect_key_then_status 7
after=$(code_page)
[ "$after" = "$before" ] ||
  { echo "code page $before before play.cmd, $after after it" >&2; screen >&2; exit 1; }

screen | sed -e '/^$/d'
echo "play.cmd in a real console: Chinese on screen, code page $before - 936 - $before, a key, the game's status"
