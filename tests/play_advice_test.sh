#!/usr/bin/env bash
# Checks the advice the launcher gives in a UTF-8 terminal where luit or its
# encoding tables are missing: it says so in Chinese, then in English, each
# line under the command it was started by, with how the game goes on
# (garbled, and Ctrl+C quits it), and that this command is to be run again
# after the one below; that one names what brings them, apt-get carries it
# out without removing any package, and the game starts.
# Tried on this machine as it is and on the same machine without x11-utils,
# without xfonts-encodings, and without all that depends on them (Chromium
# among them), worked out from dpkg's status file. apt only simulates (-s):
# nothing is installed. The launcher runs under script(1), on a terminal,
# with a stand-in game beside it; luit is hidden from its PATH, the tables by
# an empty folder mounted over them in a namespace of its own.
# Usage: play_advice_test.sh LAUNCHER
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/childhood-play-advice.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The launcher under both its names: play in the source tree, childhood-play
# installed. Either finds the stand-in game beside it. The folder is on PATH
# in every case, as an installed launcher's is.
cp "$1" "$work/childhood-play"
cp "$1" "$work/play"
printf '#!/bin/sh\necho the game ran\n' >"$work/childhood"
chmod +x "$work/childhood-play" "$work/play" "$work/childhood"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# A PATH without luit: every other program of /usr/bin, and the sbin folders.
mkdir "$work/bin"
for program in /usr/bin/*; do
  [ "${program##*/}" = luit ] || ln -s "$program" "$work/bin/"
done
no_luit=$work/bin:/usr/sbin:/sbin

# The machine without the packages named and all that depends on them.
without() {
  local drop
  drop=$(apt-cache rdepends --installed --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "$@" 2>/dev/null |
    sed -n 's/^\([a-z0-9][^ ]*\)$/\1/p' | sort -u | tr '\n' ' ')
  awk -v drop=" $drop " 'BEGIN { RS = ""; ORS = "\n\n" }
    { split($0, field, "\n"); sub(/^Package: /, "", field[1]) }
    index(drop, " " field[1] " ") == 0' /var/lib/dpkg/status
}
without x11-utils >"$work/without-x11-utils"
without x11-utils xfonts-encodings >"$work/without-both"

# The advice's first two lines from the launcher started as TYPED, written
# out here in UTF-8; the command follows.
advice() {
  echo "$1: 缺少 luit 或它所需的编码表，游戏里的中文会显示成乱码。游戏照样会开始，按 Ctrl+C 可以退出。要正常显示中文，请用下面的命令安装，然后重新运行 $1："
  echo "$1: luit or the encoding tables it needs are missing, so the game's Chinese will look garbled. The game starts anyway; press Ctrl+C to quit. To see the Chinese, install them with the command below, then run $1 again:"
}

# CASE: TYPED STATUS LUIT TABLES NEEDED...
# Types TYPED in the launchers' folder on a terminal, luit and the encoding
# tables each hidden or kept, apt reading dpkg's status file STATUS. The
# advice must name TYPED as typed, the command it advises must name every
# NEEDED (a|b: either), and apt must carry it out removing nothing.
check_case() {
  local typed=$1 status=$2 luit=$3 tables=$4
  shift 4
  local label="$typed, ${status##*/}, luit $luit, tables $tables" path=$PATH
  local run="cd '$work' && $typed"
  [ "$luit" = kept ] || path=$no_luit
  [ "$tables" = kept ] || run="mount -t tmpfs none /usr/share/fonts/X11 && $run"
  printf 'Dir::State::status "%s";\n' "$status" >"$work/apt.conf"
  local screen exit_status=0 command words needed
  screen=$(APT_CONFIG=$work/apt.conf PATH=$work:$path \
    unshare --map-root-user --mount script -qec "$run" /dev/null </dev/null | tr -d '\r') ||
    exit_status=$?
  command=$(sed -n '3s/^  //p' <<<"$screen")
  if [ "$(head -n2 <<<"$screen")" != "$(advice "$typed")" ] || [ -z "$command" ] ||
    ! grep -qx 'the game ran' <<<"$screen" || [ "$exit_status" != 0 ]; then
    echo "$label: not the advice in Chinese and English then the command, or the game did not start after it, or status $exit_status:" >&2
    echo "$screen" >&2
    exit 1
  fi
  read -ra words <<<"$command"
  if [ "${words[*]:0:3}" != "sudo apt-get install" ]; then
    echo "$label: the advice is not an apt-get install: $command" >&2
    exit 1
  fi
  for needed in "$@"; do
    if ! grep -qwE "$needed" <<<"${words[*]:3}"; then
      echo "$label: the advice does not name $needed: $command" >&2
      exit 1
    fi
  done
  local plan
  plan=$(APT_CONFIG=$work/apt.conf "${words[@]:1}" -s 2>&1) ||
    { echo "$label: apt cannot carry out '$command':" >&2; echo "$plan" >&2; exit 1; }
  if grep -q '^Remv' <<<"$plan"; then
    echo "$label: '$command' would remove packages:" >&2
    grep '^Remv' <<<"$plan" >&2
    exit 1
  fi
  echo "$label: $command"
}

cp /var/lib/dpkg/status "$work/this-machine"
check_case ./play "$work/this-machine" hidden kept 'luit|x11-utils'
check_case childhood-play "$work/this-machine" kept hidden xfonts-encodings
check_case childhood-play "$work/without-x11-utils" hidden kept 'luit|x11-utils'
check_case childhood-play "$work/without-both" hidden hidden 'luit|x11-utils' xfonts-encodings
echo "the launcher's advice installs what luit needs and removes nothing"
