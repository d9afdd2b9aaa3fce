#!/usr/bin/env bash
# Plays the game through its launcher in a real UTF-8 terminal (tmux), as a
# Linux player would: types a Chinese name and the answers, and checks that the
# screen shows the prompts, the years and an ending as readable Chinese, and
# that the shell's prompt comes back on a line of its own after an ending.
# Usage: play_in_terminal.sh LAUNCHER BUILD_DIR
set -euo pipefail
launcher=$1
export CHILDHOOD_BUILD_DIR=$2
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Each terminal has a socket of its own: a new server on the socket of one
# just killed may find it still shutting down and exit at once, under load.
socket=
terminals=0
work=$(mktemp -d "${TMPDIR:-/tmp}/childhood-play-terminal.XXXXXX")
tmux_() { tmux -u -L "$socket" "$@"; }
# Ends the terminal, if any; tmux leaves its socket behind when its server
# is killed.
end_terminal() {
  [ -n "$socket" ] || return 0
  tmux_ kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
}
trap 'end_terminal; rm -rf "$work"' EXIT

# The pane's text, a line wrapped at the pane's edge joined whole again.
screen() { tmux_ capture-pane -p -J -S -100 | sed 's/ *$//'; }

# Waits until the screen shows TEXT; fails after ten seconds.
wait_for() {
  for _ in $(seq 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "the screen never showed: $1" >&2
  screen >&2
  exit 1
}

# Fails unless the screen has a line that is exactly TEXT.
expect_line() {
  if ! screen | grep -qxF -- "$1"; then
    echo "missing line: $1" >&2
    screen >&2
    exit 1
  fi
}

type_line() { tmux_ send-keys -l -- "$1"; tmux_ send-keys Enter; }

# Starts the launcher in a fresh terminal, as a shell would: after it ends,
# the pane's shell records its status and writes a prompt. (tmux itself
# does not always reap the pane's process here, so its own record of the
# status may never come.)
start() {
  end_terminal
  terminals=$((terminals + 1))
  socket=childhood-test-$$-$terminals
  rm -f "$work/status"
  tmux_ new-session -d -x 100 -y 50 \
    "$(printf '%q' "$launcher"); echo \$? >$(printf '%q' "$work/status"); printf 'prompt\$ '; sleep 60"
}

# Waits for the launcher to end and checks that it ended with status 0.
# (luit exits 0 whatever the game returns; the other suites check the game's.)
expect_status_0() {
  for _ in $(seq 100); do
    [ -s "$work/status" ] && break
    sleep 0.1
  done
  local status
  status=$(cat "$work/status" 2>/dev/null || true)
  if [ "$status" != 0 ]; then
    echo "the launcher ended with status '$status'" >&2
    exit 1
  fi
}

# A whole childhood, ending on a line.
start
wait_for '输入你的姓名：'; type_line '李明'
wait_for '输入你的力量：'; type_line 6
wait_for '输入你的敏捷：'; type_line 7
wait_for '输入你的智力：'; type_line 7
wait_for '（吃输入1，否则0）'; type_line 0
wait_for '有人向你索要嘟嘟怪，给吗？'; type_line 0
wait_for '你在上幼儿园，是否逃学？'; type_line 0
wait_for '是否反击？'; type_line 1
wait_for 'prompt$'
expect_status_0
for expected in '输入你的姓名：李明' '你1岁了' '无事发生' '你没吃，智力+1' '很好，智力+1' \
  '你认真学习，体力透支，力量-1，智力+2' '你反击，嘟嘟怪炸了，智力+1' '你度过了童年' 'prompt$'; do
  expect_line "$expected"
done

# An ending that is a bare text: the prompt still starts a line of its own.
# rule: budget: the over-budget game, one point over
start
wait_for '输入你的姓名：'; type_line '李明'
wait_for '输入你的力量：'; type_line 7
wait_for '输入你的敏捷：'; type_line 7
wait_for '输入你的智力：'; type_line 7
wait_for 'prompt$'
expect_status_0
expect_line '你的能力过于雷霆，游戏结束'
expect_line 'prompt$'
echo "played two games in a UTF-8 terminal; the prompt came back on its own line"
