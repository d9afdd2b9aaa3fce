#!/usr/bin/env bash
# Checks the Debian package as Debian would and as a player gets it: lintian
# reports no error and no warning; installing it removes no package, on this
# machine and on one without x11-utils; its version is the project's, as the
# file names, the changelog and the manual pages say; unpacked into a scratch
# folder, both READMEs are in its documentation, and the game is linked
# against the system's libraries and plays a game to its exact bytes, both
# directly and through its launcher on a pipe. In the Windows zip beside it,
# as scripts/package leaves both in dist/, README.txt still begins with the
# UTF-8 BOM and ends every line in CR LF.
# Usage: package_test.sh DEB
set -euo pipefail
deb=$(realpath "$1")
tests=$(cd "$(dirname "$0")" && pwd)
expected=$tests/fixtures/over-budget.gbk
"$tests/../scripts/install-deps" lintian file unzip

root=$(mktemp -d "${TMPDIR:-/tmp}/childhood-package.XXXXXX")
trap 'rm -rf "$root"' EXIT

# lintian leaves files of its own (mldbm-*) in its temporary folder even when
# it passes: here that is a folder of the test's scratch.
verdict=0
mkdir "$root/lintian"
report=$(TMPDIR=$root/lintian lintian --fail-on error,warning "$deb" 2>&1) || verdict=$?
if [ "$verdict" != 0 ]; then
  echo "lintian reports an error or a warning on $deb:" >&2
  echo "$report" >&2
  exit 1
fi

# What apt would do to install the package, given dpkg's status file $1.
# Fails when apt would remove a package or cannot install it.
removes_nothing() {
  local plan
  plan=$(apt-get -s -o Dir::State::status="$1" install "$deb" 2>&1) ||
    { echo "apt cannot install $deb:" >&2; echo "$plan" >&2; return 1; }
  if grep -q '^Remv' <<<"$plan"; then
    echo "installing $deb would remove packages:" >&2
    grep '^Remv' <<<"$plan" >&2
    return 1
  fi
}
removes_nothing /var/lib/dpkg/status
# The same machine without x11-utils and whatever needs it (Chromium does).
without=$(apt-cache rdepends --installed --recurse --no-recommends --no-suggests x11-utils 2>/dev/null |
  sed -n 's/^\([a-z0-9][^ ]*\)$/\1/p' | sort -u | tr '\n' ' ')
awk -v drop=" $without " 'BEGIN { RS = ""; ORS = "\n\n" }
  { split($0, field, "\n"); sub(/^Package: /, "", field[1]) }
  index(drop, " " field[1] " ") == 0' /var/lib/dpkg/status >"$root/status"
removes_nothing "$root/status"

# One version everywhere: the project's, in CMakeLists.txt.
version=$(sed -n 's/^project(childhood VERSION \([^ ]*\) .*/\1/p' "$tests/../CMakeLists.txt")
dpkg-deb -x "$deb" "$root"
shown=("file name $(basename "$deb" | sed -n 's/^childhood_\(.*\)_amd64\.deb$/\1/p')"
  "package $(dpkg-deb -f "$deb" Version)"
  "changelog $(zcat "$root/usr/share/doc/childhood/changelog.gz" | sed -n '1s/^childhood (\(.*\)).*/\1/p')")
for page in "$root"/usr/share/man/man6/*.gz "$root"/usr/share/man/zh_CN/man6/*.gz; do
  shown+=("${page#"$root"} $(zcat "$page" | sed -n 's/^\.TH .*"childhood \([^"]*\)".*/\1/p')")
done
for where in "${shown[@]}"; do
  if [ "${where##* }" != "$version" ]; then
    echo "version $version in CMakeLists.txt, but the $where" >&2
    exit 1
  fi
done
for readme in README.md README.zh-CN.md; do
  cmp -s "$tests/../$readme" "$root/usr/share/doc/childhood/$readme" ||
    { echo "the package does not hold this tree's $readme in /usr/share/doc/childhood" >&2; exit 1; }
done
game=$root/usr/games/childhood
file -b "$game" | grep -q 'dynamically linked' ||
  { echo "the packaged game is not linked dynamically: $(file -b "$game")" >&2; exit 1; }

for program in childhood childhood-play; do
  status=0
  # rule: budget: the over-budget game, one point over
  printf 'Ming\n7\n7\n7\n' | "$root/usr/games/$program" >"$root/out" || status=$?
  if [ "$status" != 0 ] || ! cmp -s "$expected" "$root/out"; then
    echo "the packaged $program wrote other bytes, or exited with $status" >&2
    exit 1
  fi
done
# Windows Notepad relies on both: the BOM marks the read-me as UTF-8 rather
# than the system's code page, and Notepad before Windows 10's version 1809
# runs lines without CR together. An editor may drop either without a word.
zip=$(dirname "$deb")/childhood-$version-win64.zip
zip_readme=$root/README.txt
unzip -p "$zip" "childhood-$version-win64/README.txt" >"$zip_readme" ||
  { echo "no childhood-$version-win64/README.txt in $zip" >&2; exit 1; }
if [ "$(head -c 3 "$zip_readme" | od -An -tx1 | tr -d ' ')" != efbbbf ]; then
  echo "README.txt in $zip does not begin with the UTF-8 BOM, EF BB BF" >&2
  exit 1
fi
if LC_ALL=C grep -n -v $'\r$' "$zip_readme" >"$root/bare"; then
  echo "README.txt in $zip has lines that end in a bare LF, not CR LF:" \
    "line $(cut -d: -f1 "$root/bare" | head -n 5 | paste -sd,)" >&2
  exit 1
fi
echo "the package is lintian-clean and its game plays from /usr/games;" \
  "the zip's README.txt keeps its BOM and CR LF"
