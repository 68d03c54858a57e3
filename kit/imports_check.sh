#!/usr/bin/env bash
# Compiles the import classes and runs their JUnit tests, until the kit's own
# build takes them. The tests build launchers with dist/strix-kit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/imports
junit=/usr/share/java/junit-platform-console-standalone.jar
rm -rf "$out"
mkdir -p "$out/classes" "$out/test-classes"
javac --release 11 -Xlint:all -Werror -d "$out/classes" \
    $(find "$root/kit/src/org/strix/kit/imports" -name '*.java')
javac -Xlint:all -Werror -d "$out/test-classes" -cp "$out/classes:$junit" \
    $(find "$root/kit/test/org/strix/kit/imports" -name '*.java')
java -Dstrix.root="$root" -jar "$junit" --disable-banner --details=${DETAILS:-summary} \
    --fail-if-no-tests --class-path "$out/classes:$out/test-classes" \
    --select-package org.strix.kit.imports "$@"
