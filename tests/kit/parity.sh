#!/usr/bin/env bash
# The Java kit against the native one (tests/kit/parity.py) on the runs the
# tests recorded in build/kit-corpus; with none recorded (run alone), the host
# tests' runs are recorded first. The fuzz seeds' images join as bases when
# the fuzz targets are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
corpus=${STRIX_KIT_CORPUS:-$root/build/kit-corpus}
if [ -z "$(ls -A "$corpus/cases" 2>/dev/null)" ]; then
    [ -x "$root/build/host/host_tests" ] || { echo "build/host is missing: make host" >&2; exit 1; }
    echo "kit parity: recording the host tests' runs of the kit"
    # From their own folder, as ctest runs them: a run in the current folder
    # would record the whole tree, dist/ with it.
    (cd "$root/build/host" && STRIX_KIT_CORPUS=$corpus STRIX_KIT_CORPUS_DIST=$root/dist \
        ./host_tests --gtest_brief=1 >/dev/null)
fi
images=$root/build/kit-seed-images
rm -rf "$images"
mkdir -p "$images"
if [ -x "$root/build/fuzz/pe_fuzz" ]; then
    STRIX_KIT_CORPUS_IMAGES=$images "$root/build/fuzz/pe_fuzz" "$root"/tests/fuzz/corpus/pe_fuzz/* \
        >/dev/null 2>&1
fi
python3 "$root/tests/kit/parity.py" "$corpus" --native "$root/build/kit/strix-kit" \
    --jar "$root/dist/strix-kit.jar" --dist "$root/dist" \
    --ini-seeds "$root/tests/fuzz/corpus/ini_fuzz" --images "$images" "$@"
