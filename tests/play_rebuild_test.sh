#!/usr/bin/env bash
# Checks that ./play plays the sources as they are: in a scratch copy of the
# tree it builds the game on its first start, says nothing on a start where
# nothing changed, and after a text of the game is changed its next start
# shows the new text, with no other step. The player's input is a pipe.
# Usage: play_rebuild_test.sh SOURCE_TREE
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/childhood-play-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
git -C "$1" ls-files -z | (cd "$1" && xargs -0 cp --parents -t "$work")

# Plays the copy's ./play with the input Ming 6 7 7, then the end of the
# input, and gives what it wrote, as UTF-8; what it said goes to stderr.
play() {
  printf 'Ming\n6\n7\n7\n' | "$work/play" 2>"$work/stderr" | iconv -f GBK -t UTF-8
}

fail() {
  echo "play_rebuild_test: $*" >&2
  exit 1
}

play >"$work/first" || fail "the first start failed: $(cat "$work/stderr")"
grep -q . "$work/first" || fail "the first game wrote nothing"

play >"$work/again" || fail "the second start failed"
[ ! -s "$work/stderr" ] || fail "a start with nothing changed said: $(cat "$work/stderr")"
cmp -s "$work/first" "$work/again" || fail "the same input played differently"

# The first bare text the game writes, whatever it says, now begins 改过了.
sed -i '0,/write_bare("/s//write_bare("改过了/' "$work/main.cpp"
play >"$work/changed" || fail "the start after a change failed: $(cat "$work/stderr")"
[ "$(head -c 9 "$work/changed")" = 改过了 ] || fail "the changed text is not shown: $(cat "$work/changed")"
cmp -s <(tail -c +10 "$work/changed") "$work/first" || fail "the rest of the game changed too"
echo "play_rebuild_test: passed"
