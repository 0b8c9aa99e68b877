# Cuts one face down to the characters the page draws in it, as woff2, under
# a family name of its own: the faces' licences let a changed face be shipped
# only under a name that is not theirs. The copyright and licence records of
# the face stay as they are.
# - Implements: the cut faces the page draws in.
# - Departs: the desktop draws in the installed faces themselves.
#
# python3 subset_face.py PAGE.css SOURCE.ttf OUT.woff2
# The page's style sheet says, in the @font-face rule that names OUT, which
# characters the cut holds (its unicode-range, or the range of a "cut:" note)
# and under what family and weight, so that the cut and the page never disagree.

import logging
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

css_file, source, out = sys.argv[1:]


def rule_of(css, url):
    for rule in re.findall(r"@font-face\s*{([^}]*)}", css):
        if f'url("{url}")' in rule:
            cut = re.search(r"/\*\s*cut:\s*([^*]+?)\s*\*/", rule)
            descriptors = dict(re.findall(r"([\w-]+)\s*:\s*([^;]+);", re.sub(r"/\*.*?\*/", "", rule, flags=re.S)))
            if cut:
                descriptors["cut"] = cut.group(1)
            return descriptors
    sys.exit(f"{css_file} has no @font-face for {url}")


with open(css_file, encoding="utf-8") as f:
    rule = rule_of(f.read(), f"fonts/{os.path.basename(out)}")
family = rule["font-family"].strip().strip('"')
style = {"400": "Regular", "700": "Bold"}[rule.get("font-weight", "400").strip()]
unicodes = re.sub(r"\s", "", rule.get("cut", rule["unicode-range"]))

options = subset.Options()
options.flavor = "woff2"
# Everything that shapes and spaces the kept glyphs stays, so that a text is
# laid out as the whole face lays it out. The faces' own hinting goes: it is
# two thirds of a cut, and under the slight hinting that Debian's fontconfig
# sets, browsers never run it: the windows draw pixel for pixel as with it.
# Under full hinting the cuts' glyphs are drawn unhinted, not as the whole
# faces' are.
options.layout_features = ["*"]
options.legacy_kern = True
options.hinting = False
options.notdef_outline = True
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.name_legacy = True

# Tables the subsetter cannot cut (a font editor's timestamp) are dropped: not news.
logging.getLogger("fontTools.subset").setLevel(logging.ERROR)

# The cut keeps the whole face's dates: stamped with the hour it was cut,
# every build would give other bytes, and so other file names.
face = TTFont(source, recalcTimestamp=False)
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=subset.parse_unicodes(unicodes))
subsetter.subset(face)

full = f"{family} {style}" if style != "Regular" else family
postscript = f"{family.replace(' ', '')}-{style}"
names = {
    1: family,  # family
    2: style,  # subfamily
    3: f"{postscript};subset",  # unique identifier
    4: full,  # full name
    6: postscript,  # PostScript name
    16: family,  # typographic family
    17: style,  # typographic subfamily
    # The changed file says that it was changed, and how, as the GPL asks.
    10: f"Cut down for the Keldora page to the characters {unicodes} and renamed; "
        "see the licence beside it.",
}
table = face["name"]
for record in list(table.names):
    if record.nameID in names:
        table.removeNames(nameID=record.nameID)
for name_id, text in names.items():
    table.setName(text, name_id, 3, 1, 0x409)
    table.setName(text, name_id, 1, 0, 0)
face.flavor = options.flavor
face.save(out)
