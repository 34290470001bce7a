#!/usr/bin/env bash
# An exam printed as HTML, as a browser shows and prints it: headless Chromium without a network
# prints it to PDF (questions on page 1, the key on page 2) and saves a screenshot beside it.
# Arguments: the kovbank program, the sample bank CSV, the directory for the test's output.
set -euo pipefail
kovbank=$1 sample=$2 out=$3

fail() { echo "FAIL: $*"; exit 1; }
if ! command -v chromium >/dev/null || ! command -v pdftotext >/dev/null; then
  echo "SKIP: chromium or poppler-utils is not installed; scripts/bootstrap installs them"
  exit 77
fi

rm -rf "$out"
mkdir -p "$out"
"$kovbank" build "$sample" "$out/kovdata" >/dev/null
exam=("$kovbank" exam "$out/kovdata" --subjects ccas,fuel --count 4 --seed 7)
"${exam[@]}" --format html >"$out/exam.html"
"${exam[@]}" --format text >"$out/exam.txt"

# A network namespace of its own leaves the browser nothing to reach; the file needs nothing.
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
browser=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$out/profile")
# Chromium's sandbox refuses to start as root.
if [ "$(id -u)" -eq 0 ]; then browser+=(--no-sandbox); fi
run_browser() { timeout 60 "${isolate[@]}" "${browser[@]}" "$@" "file://$out/exam.html" >>"$out/chromium.log" 2>&1; }
run_browser --no-pdf-header-footer --print-to-pdf="$out/exam.pdf" || fail "chromium could not print; see $out/chromium.log"
run_browser --hide-scrollbars --window-size=900,1400 --screenshot="$out/exam.png" ||
  fail "chromium could not take a screenshot; see $out/chromium.log"

pages=$(pdfinfo "$out/exam.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" = 2 ] || fail "the printed exam has $pages pages; expected the questions on one and the key on the next"
page1=$(pdftotext -layout -f 1 -l 1 "$out/exam.pdf" -)
page2=$(pdftotext -layout -f 2 -l 2 "$out/exam.pdf" -)
grep -q "KOV 55 Study Guide: written exam" <<<"$page1" || fail "page 1 has no exam title"
grep -q "answer key" <<<"$page1" && fail "the key begins on page 1"
grep -q "KOV 55 Study Guide: answer key" <<<"$page2" || fail "page 2 has no answer key"
# Every question is on page 1 and none on page 2: the first words of each, from the text form.
questions=0
while IFS= read -r words; do
  questions=$((questions + 1))
  grep -qF "$words" <<<"$page1" || fail "page 1 lacks question \"$words\""
  grep -qF "$words" <<<"$page2" && fail "page 2 holds question \"$words\""
done < <(sed -n '1,/\f/ s/^ *[0-9]\+\. \(\([^ ]\+ \)\{3\}\).*/\1/p' "$out/exam.txt" | sed 's/ $//')
[ "$questions" = 4 ] || fail "found $questions questions in the text form; expected 4"
[ "$(head -c 8 "$out/exam.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG screenshot"
echo "ok: 2 pages, 4 questions on page 1, the key on page 2; screenshot $out/exam.png"
