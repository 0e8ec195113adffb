#!/usr/bin/env bash
# `varnel type` with standard input that is not a terminal, and `varnel phonetic`.
set -u
varnel="$1"
fails=0
passes=0

check() {  # name, input (printf format), expected output, [extra args]
  local name="$1" input="${2:-}" expected="$3"
  shift 3
  local got
  got="$(printf "$input" | "$varnel" "$@"; echo x)"
  got="${got%x}"
  if [ "$got" == "$expected" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL $name: expected [$expected] got [$got]"
    fails=$((fails + 1))
  fi
}

check "words and return" 'ami tOmay bhalObasi\n' $'আমি তোমায় ভালোবাসি\n' type --no-dictionary
check "return accepts while rows exist" 'ami tOmay bhalObasi\n' 'আমি তোমায় ভালোবাসি' type
check "number pick from settings" 'kolom1' 'কলম ' type --settings '{"typing.number_pick": true}'
check "jatiya layout" 'jh' 'কা' type --layout jatiya
check "backspace removes a key" 'amix\x7f\n' $'আমি\n' type --no-dictionary
check "backspace past the word deletes text" 'a \x7f\x7fb' 'ব' type --no-dictionary
check "escape discards the word" 'ami\x1bkor' 'কর' type --no-dictionary
check "arrows without rows end the word" 'ami\x1b[Akor' 'আমিকর' type --no-dictionary
check "tab ends the word" 'ami\tkor' $'আমি\tকর' type --no-dictionary
check "danda" 'ami.' 'আমি।' type --no-dictionary
check "end of input commits" 'kor' 'কর' type --no-dictionary
# Loose typing (on in `varnel type` unless --no-loose): every word end commits
# the selected row; the exact spelling otherwise.
check "loose word ends commit the selection" 'kormo, ami bhalobashi? ' 'কর্ম, আমি ভালোবাসি? ' type
check "no-loose commits the exact spelling" 'kormo, ' 'করম, ' type --no-loose
check "settings may turn loose typing off" 'kormo ' 'করম ' type --settings '{"typing.loose": false}'

# varnel suggest: the word, then its rows, the preselected one marked.
got="$("$varnel" suggest kormo 12)"
if [[ "$got" == $'kormo\t*কর্ম\t'*$'\n12' ]] && [[ "$got" == *$'\tকরম'* ]]; then
  passes=$((passes + 1)); else echo "FAIL suggest: [$got]"; fails=$((fails + 1)); fi
got="$(printf 'kormo\n' | "$varnel" suggest --no-loose)"
if [[ "$got" == $'kormo\t*করম'* ]]; then passes=$((passes + 1)); else
  echo "FAIL suggest --no-loose: [$got]"; fails=$((fails + 1)); fi

check "phonetic arguments" '' $'আমার সোনার বাংলা\n' phonetic amar sOnar bangla
check "phonetic lines" 'ami\ntumi\n' $'আমি\nতুমি\n' phonetic

# Ill-formed UTF-8 is an error naming the byte offset.
err="$(printf 'ab\xffc' | "$varnel" type 2>&1 >/dev/null)"; code=$?
if [ $code -ne 0 ] && [[ "$err" == *"byte 2"* ]]; then passes=$((passes + 1)); else
  echo "FAIL invalid UTF-8: code $code, [$err]"; fails=$((fails + 1)); fi

# Bad arguments: one line, exit code 2.
err="$("$varnel" phonetic --nope 2>&1)"; code=$?
if [ $code -eq 2 ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ]; then passes=$((passes + 1)); else
  echo "FAIL bad argument: code $code, [$err]"; fails=$((fails + 1)); fi

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
