# Usage: python3 face_cut_characters.py PAGE.css WHOLE.ttf CUT.woff2
# A cut holds exactly the characters that its @font-face rule names (its
# "cut:" note, or else its unicode-range) and that the whole face has: one
# missing is drawn in the next face down, one too many only weighs.
# The rule is read here on its own, not by the cutter's reading of it.
import os
import re
import sys

from fontTools.ttLib import TTFont

css_file, whole, cut = sys.argv[1:]
url = f'url("fonts/{os.path.basename(cut)}")'
with open(css_file, encoding="utf-8") as f:
    rules = [r for r in re.findall(r"@font-face\s*{([^}]*)}", f.read()) if url in r]
if len(rules) != 1:
    sys.exit(f"{len(rules)} @font-face rules name {url}")
named = re.search(r"/\*\s*cut:\s*([^*]+?)\s*\*/", rules[0]) or re.search(r"unicode-range:\s*([^;]+);", rules[0])


def characters(ranges):
    for part in re.sub(r"\s", "", ranges).split(","):
        first, _, last = part.removeprefix("U+").partition("-")
        yield from range(int(first, 16), int(last or first, 16) + 1)


expected = set(characters(named.group(1))) & set(TTFont(whole).getBestCmap())
held = set(TTFont(cut).getBestCmap())
missing, extra = sorted(expected - held), sorted(held - expected)
for what, chars in (("missing", missing), ("not named", extra)):
    if chars:
        print(f"{os.path.basename(cut)}: {len(chars)} {what}, from U+{chars[0]:04X}")
sys.exit(1 if missing or extra else 0)
