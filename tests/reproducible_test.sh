#!/usr/bin/env bash
# Builds the release artifacts twice from the commit at HEAD, each in a fresh
# clone, and checks that both give the same bytes. The two builds differ in
# everything that must not matter: the path, the umask, the time zone, the
# locale, the wall clock (the second runs three days later, under faketime)
# and, when run as root, the user. Neither has SOURCE_DATE_EPOCH set.
# On a difference it names the artifact and shows diffoscope's report.
# Usage: reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps faketime diffoscope-minimal

work=$(mktemp -d /tmp/childhood-reproducible.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/first"
git clone -q . "$work/second/at/another/path"
second=$work/second/at/another/path

# Runs a command in the second clone as another user where we can.
as_other=()
if [ "$(id -u)" -eq 0 ]; then
  id childhood-builder >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent childhood-builder
  chown -R childhood-builder "$work/second"
  as_other=(runuser -u childhood-builder --)
fi

echo "first build: $work/first, umask 022, TZ=UTC, LANG=C.UTF-8, as $(id -un)"
(umask 022 && cd "$work/first" &&
  env -u SOURCE_DATE_EPOCH TZ=UTC LANG=C.UTF-8 LC_ALL= scripts/package >"$work/first.log" 2>&1) ||
  { cat "$work/first.log" >&2; exit 1; }

echo "second build: $second, umask 077, TZ=Asia/Shanghai, LANG=zh_CN.UTF-8," \
  "three days later, as ${as_other[2]:-$(id -un)}"
(umask 077 && cd "$second" &&
  "${as_other[@]}" env -u SOURCE_DATE_EPOCH HOME="$work/second" TZ=Asia/Shanghai \
    LANG=zh_CN.UTF-8 LC_ALL= faketime -f +3d scripts/package >"$work/second.log" 2>&1) ||
  { cat "$work/second.log" >&2; exit 1; }

cat "$work/first/dist/SHA256SUMS"
if cmp -s "$work/first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
  echo "both builds gave the same bytes"
  exit 0
fi
echo "the two builds differ:" >&2
diff "$work/first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" >&2 || true
for file in "$work"/first/dist/childhood*; do
  name=$(basename "$file")
  cmp -s "$file" "$second/dist/$name" && continue
  echo "== $name differs" >&2
  diffoscope --text - "$file" "$second/dist/$name" >&2 || true
done
exit 1
