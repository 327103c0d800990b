#!/usr/bin/env bash
# The test command's run of one fuzz target: a fixed seed and number of inputs over the committed
# seeds. New inputs go to a scratch folder that starts empty, so every run tries the same inputs.
set -euo pipefail
target=$1 seeds=$2 dict=$3 scratch=$4 runs=$5
rm -rf "$scratch"
mkdir -p "$scratch/corpus"
exec "$target" -seed=1 -runs="$runs" -dict="$dict" -timeout=60 -print_final_stats=1 \
  -artifact_prefix="$scratch/" "$scratch/corpus" "$seeds"
