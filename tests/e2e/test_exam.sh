#!/usr/bin/env bash
# End-to-end run of a mock exam in tmux on the sample question bank: two subjects marked, a
# timed exam of five questions started (those kovbank exam prints for the same seed), answered,
# one flagged, finished past the question about the unanswered ones, reviewed and left with Esc;
# the terminal is restored, and kovtest --stats then shows the exam and the answers given. Then
# an exam ended by a signal: its answers kept, the exam unfinished.
set -u

BUILD=$(cd "${1:?build directory}" && pwd)
SRC=${2:?source directory}
DEMO=$BUILD/kovtest
. "$(dirname "$0")/demolib.sh"

"$BUILD/kovbank" build "$SRC/data/questions.csv" "$SCRATCH/kovdata" >/dev/null || fail "the sample bank does not build"
PROG_ENV="KOVTEST_SEED=55" start_demo 80x25 "$SCRATCH"
await "the main page" shows " KOV 55 Study Guide "

# Create Exams: five Tabs from the subject list. On the exam page the focus starts on
# Finished; ELECTRICAL and FUEL are the second and third marks.
tm send-keys -t demo Tab Tab Tab Tab Tab Enter
await "the exam page" shows " Create a written exam "
await "the settings" shows "Minutes (0 = untimed)"
tm send-keys -t demo Tab Tab Tab Space Tab Space
await "two subjects marked" shows "(*) FUEL"
await "the pool line counts them" shows "questions in 2 subjects"
# The questions field is 14 Tabs on, the minutes field the next; then four Tabs to Start Exam.
for _ in $(seq 14); do tm send-keys -t demo Tab; done
tm send-keys -t demo 5 Tab 1 2 Tab Tab Tab Tab Enter
await "the first question" shows "Question 1 of 5"
await "the clock of a 12-minute exam" shows "Time left 11:5"
# The seed draws the questions kovbank exam prints for the same seed, subjects and count.
paper=$("$BUILD/kovbank" exam "$SCRATCH/kovdata" --subjects 2,3 --count 5 --seed 55) || fail "kovbank exam failed"
paper_question() { echo "$paper" | sed -n "s/^$1\. //p" | cut -c1-40; }
[ -n "$(paper_question 2)" ] || fail "kovbank exam printed no second question"
shows "$(paper_question 1)" || fail "question 1 is not kovbank exam's first for seed 55: $(paper_question 1)"

# Question 1: B. Question 2: C, then flagged (three Tabs from the choices to Flag).
tm send-keys -t demo 2
await "the answer marked" shows "(*) B."
tm send-keys -t demo PgDn
await "the second question" shows "Question 2 of 5"
shows "$(paper_question 2)" || fail "question 2 is not kovbank exam's second for seed 55: $(paper_question 2)"
tm send-keys -t demo c Tab Tab Tab Enter
await "the question flagged" shows "Flagged"
await "the answer marked" shows "(*) C."

# Finish from the last question: the unanswered and the flagged ones are listed first.
tm send-keys -t demo End
await "the last question" shows "Question 5 of 5"
tm send-keys -t demo Tab Tab Tab Tab Enter
await "the question before the end" shows "Unanswered: 3, 4, 5"
shows "Flagged: 2" || fail "the flagged question is not listed"
tm send-keys -t demo y
await "the results" shows " Exam Results "
await "the verdict" shows "Result: "
shows "Seed 55" || fail "the seed is not on the results"
shows "Whole exam" || fail "no line for the whole exam"

tm send-keys -t demo Enter
await "the review" shows " Exam Review "
await "the right answer named" shows "The right answer: "
shows "Explanation: " || fail "no explanation in the review"
tm send-keys -t demo PgDn
await "the next question reviewed" shows "Review 2 of"

tm send-keys -t demo Escape
check_ended 0

# What the store kept: the exam (five questions, finished) and the two answers.
stats=$("$DEMO" --stats "$SCRATCH/kovdata") || fail "kovtest --stats failed"
echo "$stats" | grep -qE '^[0-9-]+ [0-9:]+ +5 +[0-9]+ %  (PASS|FAIL)$' ||
    { echo "$stats"; fail "--stats does not show the finished exam of 5 questions"; }
echo "$stats" | grep -qE '^All subjects +[0-9]+ +2 ' || { echo "$stats"; fail "--stats does not show two questions seen"; }

# A signal in the middle of an exam: the terminal is given back, and the answers given so far
# stay as an unfinished exam. ELECTRICAL alone, untimed; two questions answered.
start_demo 80x25 "$SCRATCH"
await "the main page again" shows " KOV 55 Study Guide "
tm send-keys -t demo Tab Tab Tab Tab Tab Enter
await "the exam page again" shows "Minutes (0 = untimed)"
tm send-keys -t demo Tab Tab Tab Space
await "ELECTRICAL marked" shows "(*) ELECTRICAL"
for _ in $(seq 20); do tm send-keys -t demo Tab; done
tm send-keys -t demo Enter
await "an untimed exam" shows "Question 1 of "
shows "Time left" && fail "an untimed exam shows a clock"
tm send-keys -t demo a PgDn
await "the second question" shows "Question 2 of "
tm send-keys -t demo b
await "its answer marked" shows "(*) B."
kill -TERM "$(pgrep -P "$(tm display -p -t demo '#{pane_pid}')" -x kovtest)"
check_ended $((128 + $(kill -l TERM)))
stats=$("$DEMO" --stats "$SCRATCH/kovdata") || fail "kovtest --stats failed after the signal"
echo "$stats" | grep -qE '^[0-9-]+ [0-9:]+ +[0-9]+ +- +unfinished \(2 answered\)$' ||
    { echo "$stats"; fail "--stats does not show the exam ended by the signal as unfinished"; }
echo "$stats" | grep -qE '^All subjects +[0-9]+ +[34] ' || { echo "$stats"; fail "--stats lost answers given before the signal"; }
echo "PASS"
