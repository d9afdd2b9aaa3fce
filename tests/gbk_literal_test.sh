#!/usr/bin/env bash
# Checks scripts/gbk-literal against literals written out by hand, on the
# cases that are easy to get wrong, then compiles what it printed with the
# C++ compiler CXX and checks that the program writes iconv's GBK bytes.
# Usage: gbk_literal_test.sh SOURCE_TREE CXX SCRATCH_FOLDER
set -euo pipefail
tool=$1/scripts/gbk-literal
cxx=$2
work=$3
mkdir -p "$work"

fail() {
  echo "gbk_literal_test: $*" >&2
  exit 1
}

# Each text, then its literal by hand.
cases=(
  '你1岁了' '"\xC4\xE3" "1\xCB\xEA\xC1\xCB"'
  '乗' '"\x81\x5C"'
  '乗n' '"\x81\x5Cn"'
  '说"好"' '"\xCB\xB5\"\xBA\xC3\""'
  'a\b\' '"a\\b\\"'
  '你A你f你G' '"\xC4\xE3" "A\xC4\xE3" "f\xC4\xE3G"'
  '(⊙_⊙)？智力-3' '"(\xA1\xD1_\xA1\xD1)\xA3\xBF\xD6\xC7\xC1\xA6-3"'
  'Ming 6 7 7' '"Ming 6 7 7"'
)
texts=()
expected=()
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  texts+=("${cases[i]}")
  expected+=("${cases[i + 1]}")
done

printf '%s\n' "${expected[@]}" >"$work/expected"
"$tool" "${texts[@]}" >"$work/printed" || fail "failed on texts GBK holds"
diff -u "$work/expected" "$work/printed" >&2 || fail "printed other literals than those above"

# A text GBK cannot hold: an error that names it, nothing on stdout.
status=0
"$tool" '你好😀' >"$work/out" 2>"$work/err" || status=$?
[ "$status" != 0 ] || fail "succeeded on a text GBK cannot hold"
[ ! -s "$work/out" ] || fail "printed a literal for a text GBK cannot hold: $(cat "$work/out")"
grep -q '你好😀' "$work/err" || fail "did not name the text GBK cannot hold: $(cat "$work/err")"

# The literals as C++ reads them, one to a line.
{
  echo '#include <cstdio>'
  echo 'const char* const texts[] = {'
  sed 's/$/,/' "$work/printed"
  echo '};'
  echo 'int main() { for (const char* text : texts) std::printf("%s\n", text); }'
} >"$work/literals.cpp"
"$cxx" -o "$work/literals" "$work/literals.cpp" || fail "what it printed does not compile"
printf '%s\n' "${texts[@]}" | iconv -f UTF-8 -t GBK >"$work/gbk"
"$work/literals" | cmp - "$work/gbk" || fail "the compiled literals are not the texts' GBK bytes"
echo "gbk-literal printed the literals written by hand, and they compile to GBK"
