#!/usr/bin/env bash
# The text tool commands of varnel: output, exit status, standard input and
# ill-formed UTF-8.
set -u
varnel="$1"
fails=0
passes=0

check() {  # name, input (printf format), expected output, expected status, args...
  local name="$1" input="$2" expected="$3" status="$4"
  shift 4
  local got code
  got="$(printf "$input" | "$varnel" "$@" 2>/dev/null; echo "x$?")"
  code="${got##*x}"
  got="${got%x*}"
  if [ "$got" == "$expected" ] && [ "$code" == "$status" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL $name: expected [$expected] ($status) got [$got] ($code)"
    fails=$((fails + 1))
  fi
}

check "words" '' $'এক কোটি তেইশ লক্ষ পঁয়তাল্লিশ হাজার ছয়শো আটাত্তর\n' 0 words 12345678
check "words in Bengali digits" '' $'একশো তেইশ\n' 0 words ১২৩
check "words too large" '' '' 2 words 18446744073709551616
check "words negative" '' '' 2 words -5
check "taka" '' $'এক হাজার দুইশো চৌত্রিশ টাকা পাঁচ পয়সা মাত্র\n৳ ১,২৩৪.০৫\n' 0 taka "1,234.05"
check "not an amount" '' '' 1 taka abc
check "numbers" '' $'১৪/০৪/২০২৪\n\n১৪ এপ্রিল ২০২৪ · ১ বৈশাখ ১৪৩১ বঙ্গাব্দ · রবিবার\n' 0 numbers 14/04/2024
check "numbers from standard input" '12-05-2024' $'১২-০৫-২০২৪\n\n১২ মে ২০২৪ · ২৯ বৈশাখ ১৪৩১ বঙ্গাব্দ · রবিবার\n' 0 numbers
check "date" '' $'১৩ এপ্রিল ২০২৪ · ৩০ চৈত্র ১৪৩০ বঙ্গাব্দ · শনিবার\n' 0 date 13/04/2024
check "not a date" '' '' 1 date 29/02/2023
check "clean from standard input" '  আমি  ভাত   খাই ।  \n' $'আমি ভাত খাই।\n' 0 clean
check "how-to-type words" '' $'bangla\n\nboR\n' 1 how-to-type বাংলা xyz বড়
check "how-to-type lines" 'কলম\nআয়না\n' $'kolom\nayona\n' 0 how-to-type
check "keys" '' $'আমি 5\n' 0 keys "ami 5"
check "keys with options" '' $'আমি ৫ আ..:\n' 0 keys ami 5 a..: --bangla-digits --no-dari --no-visarga
check "emoji" '' $'🐈\n' 0 emoji biRal
check "emoji in English" '' $'☕\n' 0 emoji TEA
check "no emoji" '' '' 1 emoji qqqqxxxxqqqq

# Ill-formed UTF-8 is a one-line error naming the byte offset.
for args in "clean" "how-to-type" "numbers"; do
  err="$(printf 'ab\xffc' | "$varnel" $args 2>&1 >/dev/null)"; code=$?
  if [ $code -eq 1 ] && [[ "$err" == *"byte 2"* ]] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ]; then
    passes=$((passes + 1))
  else
    echo "FAIL invalid UTF-8 for $args: code $code, [$err]"; fails=$((fails + 1))
  fi
done
err="$("$varnel" keys $'a\xff' 2>&1 >/dev/null)"; code=$?
if [ $code -eq 1 ] && [[ "$err" == *"byte 1"* ]]; then passes=$((passes + 1)); else
  echo "FAIL invalid UTF-8 keys: code $code, [$err]"; fails=$((fails + 1)); fi

# Inputs of several blocks (read 1 MiB at a time from a file) give what the
# whole text gives, and a fault far in still writes nothing of what it spoils.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
same() {  # name, expected file, got file
  if cmp -s "$2" "$3"; then passes=$((passes + 1)); else
    echo "FAIL $1: output differs"; fails=$((fails + 1)); fi
}
yes '  আমি  ভাত   খাই ।  ' | head -n 150000 > "$tmp/clean.in"
yes 'আমি ভাত খাই।' | head -n 150000 > "$tmp/clean.want"
"$varnel" clean < "$tmp/clean.in" > "$tmp/clean.got"
same "clean of 4 MB" "$tmp/clean.want" "$tmp/clean.got"
"$varnel" clean "$tmp/clean.in" > "$tmp/clean.got"
same "clean of a 4 MB file" "$tmp/clean.want" "$tmp/clean.got"
# A date across the first block's end, after a near miss.
{ head -c 1048570 /dev/zero | tr '\0' 'a'; printf ' 29/02/2023 12/05/2024\n'; } > "$tmp/numbers.in"
{ head -c 1048570 /dev/zero | tr '\0' 'a'
  printf ' ২৯/০২/২০২৩ ১২/০৫/২০২৪\n\n\n১২ মে ২০২৪ · ২৯ বৈশাখ ১৪৩১ বঙ্গাব্দ · রবিবার\n'; } > "$tmp/numbers.want"
"$varnel" numbers < "$tmp/numbers.in" > "$tmp/numbers.got"
same "numbers with a date across blocks" "$tmp/numbers.want" "$tmp/numbers.got"
# A carriage return that ends the first block, then one 3 MB line.
{ head -c 1048575 /dev/zero | tr '\0' '-'; printf '\r\n'
  yes 'ami' | head -n 750000 | tr '\n' ' '; printf '\nami\r'; } > "$tmp/phonetic.in"
{ head -c 1048575 /dev/zero | tr '\0' '-'; echo
  yes 'আমি' | head -n 750000 | tr '\n' ' '; printf '\nআমি\n'; } > "$tmp/phonetic.want"
"$varnel" phonetic < "$tmp/phonetic.in" > "$tmp/phonetic.got"
same "phonetic of long lines" "$tmp/phonetic.want" "$tmp/phonetic.got"
for args in "clean" "numbers" "phonetic"; do
  { head -c 3000000 /dev/zero | tr '\0' '-'; printf '\nab\xffc\n'; } > "$tmp/bad.in"
  out="$("$varnel" $args < "$tmp/bad.in" 2>"$tmp/bad.err" | wc -c)"
  want=0
  [ "$args" == phonetic ] && want=3000001  # the good line before it
  if [[ "$(cat "$tmp/bad.err")" == *"(byte 3000003)"* ]] && [ "$out" -eq $want ]; then
    passes=$((passes + 1))
  else
    echo "FAIL late ill-formed byte for $args: $out bytes out, [$(cat "$tmp/bad.err")]"
    fails=$((fails + 1))
  fi
done

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
