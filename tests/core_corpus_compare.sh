#!/bin/bash
# Usage: core_corpus_compare.sh REFERENCE COMMAND...
# Runs two builds of core_corpus, REFERENCE and COMMAND, and fails unless they
# write the same bytes; on a difference, shows the first lines that differ.
set -u
reference=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$reference" >"$work/reference" || { echo "reference run failed: $reference"; exit 1; }
"$@" >"$work/other" || { echo "run failed: $*"; exit 1; }

if cmp -s "$work/reference" "$work/other"; then
    echo "same bytes: $(wc -l <"$work/reference") lines, $(wc -c <"$work/reference") bytes"
    tail -n 1 "$work/reference"
    exit 0
fi
echo "the outputs differ:"
diff "$work/reference" "$work/other" | head -n 40
exit 1
