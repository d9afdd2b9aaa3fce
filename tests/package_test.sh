#!/usr/bin/env bash
# Checks the Debian package as Debian would and as a player gets it: lintian
# reports no error and no warning; unpacked into a scratch folder, the game
# is linked against the system's libraries and plays a game to its exact
# bytes, both directly and through its launcher on a pipe.
# Usage: package_test.sh DEB
set -euo pipefail
deb=$1
expected=$(cd "$(dirname "$0")" && pwd)/fixtures/over-budget.gbk

verdict=0
report=$(lintian --fail-on error,warning "$deb" 2>&1) || verdict=$?
if [ "$verdict" != 0 ]; then
  echo "lintian reports an error or a warning on $deb:" >&2
  echo "$report" >&2
  exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/childhood
file -b "$game" | grep -q 'dynamically linked' ||
  { echo "the packaged game is not linked dynamically: $(file -b "$game")" >&2; exit 1; }

for program in childhood childhood-play; do
  status=0
  printf 'Ming\n7\n7\n7\n' | "$root/usr/games/$program" >"$root/out" || status=$?
  if [ "$status" != 0 ] || ! cmp -s "$expected" "$root/out"; then
    echo "the packaged $program wrote other bytes, or exited with $status" >&2
    exit 1
  fi
done
echo "the package is lintian-clean and its game plays from /usr/games"
