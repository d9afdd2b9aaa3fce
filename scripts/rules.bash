# rules.bash: where the code states each rule, for scripts/rule-places and
# scripts/rule-check, which source it. A rule is named budget (main.cpp's
# line marked "rule: budget") or survival-limit (character.cpp's lines
# marked "rule: survival limit").

# Sets `file` and `mark` for the rule NAME: the file whose marked lines
# state it, and their mark. Exits with the usage for any other NAME.
rule_lines() {
  case $1 in
  budget) file=main.cpp mark='rule: budget' ;;
  survival-limit) file=character.cpp mark='rule: survival limit' ;;
  *)
    echo "usage: $0 budget|survival-limit" >&2
    exit 2 ;;
  esac
}

# Prints the value the code holds for the rule NAME: the first number on the
# first line of its file that carries its mark.
rule_value() {
  local file mark number
  rule_lines "$1"
  number=$(sed -n "/$mark/{s/^[^0-9]*\([0-9][0-9]*\).*/\1/p;q}" "$file")
  [ -n "$number" ] || { echo "$0: no line of $file marked '$mark' holds a number" >&2; exit 1; }
  echo "$number"
}
