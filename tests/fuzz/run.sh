#!/usr/bin/env bash
# Builds the fuzz targets into build/fuzz and runs each for SECONDS (default
# 5), starting from a copy of its seed corpus in build/fuzz/corpus-<target>.
# The committed corpus is never written. Exits non-zero when a target fails.
set -euo pipefail

seconds=${1:-5}
root=$(cd "$(dirname "$0")/../.." && pwd)
source_dir=$root/tests/fuzz
build=$root/build/fuzz
targets=(comm_fuzz route_fuzz list_fuzz version_fuzz number_fuzz modern_fuzz archive_fuzz options_fuzz split_fuzz
    bitmap_fuzz manifest_fuzz)

# The configure step's chatter is dropped; the build and its warnings are shown.
cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# Under `make -jN` the build joins make's job server rather than leave it.
if [[ "${MAKEFLAGS:-}" == *--jobserver* ]]; then
    cmake --build "$build"
else
    cmake --build "$build" --parallel "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
fi

# The communication buffer holds 8191 bytes; longer inputs reach its limit.
max_len() {
    case $1 in
    comm_fuzz | options_fuzz) echo 10000 ;;
    archive_fuzz) echo 70000 ;;
    # A few headers and pixels; more only slows the scaling that follows.
    bitmap_fuzz) echo 20000 ;;
    *) echo 4096 ;;
    esac
}

failed=0
summary=()
for target in "${targets[@]}"; do
    corpus=$build/corpus-$target
    artifacts=$build/artifacts-$target
    log=$build/$target.log
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    cp "$source_dir/corpus/$target"/* "$corpus"/

    echo "== $target: ${seconds}s"
    status=0
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
        "$build/$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
    found=$(find "$artifacts" -type f | head -n 1)
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        failed=1
        result="FOUND a failure (exit $status): ${found:-see $log}"
        grep -E "ERROR:|runtime error|check failed|SUMMARY" "$log" | head -n 5 || true
    else
        result="nothing found"
    fi
    summary+=("$(printf '%-14s %12s executions  %s' "$target" "${runs:-?}" "$result")")
done

echo
printf '%s\n' "${summary[@]}"
exit "$failed"
