#!/bin/sh
# A fuzz target that works in a folder of its own, started from another folder
# with a relative corpus path: it reads the seeds there and writes the inputs
# it finds back there, not into its own folder.
# Usage: relative_corpus.sh <fuzz target> <seed folder> <scratch folder> [flags...]
set -eu
target=$1
seeds=$2
scratch=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch/corpus"
cp "$seeds"/* "$scratch/corpus/"
before=$(ls "$scratch/corpus" | wc -l)
cd "$scratch"
"$target" "$@" corpus
after=$(ls corpus | wc -l)
echo "corpus files: $before before, $after after"
if [ "$after" -le "$before" ]; then
    echo "no new input reached the relative corpus folder" >&2
    exit 1
fi
