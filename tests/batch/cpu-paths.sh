#!/usr/bin/env bash
# The batch tool under LUMAFORGE_CPU: every path gives the same file, and a path that cannot be
# had is said on standard error while the tool goes on with the best one.
# Usage: cpu-paths.sh BATCH-TOOL PICTURE
set -euo pipefail
batch=$1 picture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
steps=(FindEdgesMenu IncreaseSharpnessMenu DrawnMenu LeftMenu)
"$batch" "$picture" "$work/best.bmp" "${steps[@]}"
for path in plain avx2 avx512; do
  LUMAFORGE_CPU=$path "$batch" "$picture" "$work/$path.bmp" "${steps[@]}" 2>"$work/$path.err"
  cmp "$work/best.bmp" "$work/$path.bmp"
done
LUMAFORGE_CPU=sse9 "$batch" "$picture" "$work/wrong.bmp" "${steps[@]}" 2>"$work/wrong.err"
cmp "$work/best.bmp" "$work/wrong.bmp"
grep -q "LUMAFORGE_CPU=sse9 is not plain, avx2 or avx512; using " "$work/wrong.err" || {
  echo "no word of the unknown path:"; cat "$work/wrong.err"; exit 1; }
echo "every path gives the same picture"
