#!/bin/sh
# Runs every fuzz target of a build for a while, several at once, and sums up each run.
#   fuzz/run-all.sh BUILD_DIR SECONDS JOBS
# Each target starts from its seed corpus (fuzz/corpus/<name>) plus what earlier runs found
# (BUILD_DIR/fuzz-work/<name>/corpus); an input that breaks a target is kept in
# BUILD_DIR/fuzz-work/<name>/artifacts/, to be copied into fuzz/crashes/<name>/ once understood.
set -eu
build=$1
seconds=$2
jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$build/fuzz-work

names=""
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  names="$names ${exe##*/fuzz_}"
done
[ -n "$names" ] || { echo "fuzz: no targets in $build/fuzz" >&2; exit 1; }

for name in $names; do mkdir -p "$work/$name/corpus" "$work/$name/artifacts"; done
echo "fuzz: running$names for ${seconds}s each, $jobs at a time"
printf '%s\n' $names | xargs -P "$jobs" -I{} sh -c '
  name={}
  crashes="'"$here"'/crashes/$name"; [ -d "$crashes" ] || crashes=""
  "'"$build"'/fuzz/fuzz_$name" -max_total_time='"$seconds"' -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="'"$work"'/$name/artifacts/" \
    "'"$work"'/$name/corpus" "'"$here"'/corpus/$name" $crashes > "'"$work"'/$name.log" 2>&1
  echo $? > "'"$work"'/$name.rc"' || true

failed=0
for name in $names; do
  rc=$(cat "$work/$name.rc")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -1)
  cov=$(grep -E '^#[0-9]+' "$work/$name.log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1, features \2/p')
  if [ "$rc" = 0 ]; then status=ok; else status="FAILED (see $work/$name.log)"; failed=1; fi
  echo "fuzz: $name: ${execs:-?} executions, ${cov:-coverage unknown}: $status"
done
exit $failed
