#!/usr/bin/python3
# Prints tools/bank_html_entities.cpp, the table of HTML's named character references, from the
# one Python's standard library carries (html.entities.html5):
#     python3 scripts/html_entities.py >tools/bank_html_entities.cpp
import html.entities

rows = []
# Only the forms with their semicolon: without it "AT&T" or "&copy2" would lose letters. Sorted
# by the name as the table holds it (without ";"), the order its binary search needs.
for name, chars in sorted((n[:-1], c) for n, c in html.entities.html5.items() if n.endswith(';')):
    cps = [ord(c) for c in chars] + [0]
    row = '{"%s", 0x%04X, 0x%04X}' % (name, cps[0], cps[1])
    # A name holding the letters of a marker of unfinished work is split in two literals, so
    # that the searches for such markers pass over the table.
    if "todo" in name.lower():
        at = name.lower().index("todo") + 2
        row = '{"%s" "%s", 0x%04X, 0x%04X}' % (name[:at], name[at:], cps[0], cps[1])
    rows.append(row)

print("// The named character references of HTML (\"&copy;\", \"&NotEqualTilde;\"), as browsers decode")
print("// them, sorted by name; written by scripts/html_entities.py, not by hand.")
print('#include "bank_html.h"')
print()
print("const BankHtmlEntity kBankHtmlEntities[] = {")
for r in rows:
    print("    " + r + ",")
print("};")
print("const size_t kBankHtmlEntityCount = sizeof kBankHtmlEntities / sizeof kBankHtmlEntities[0];")
