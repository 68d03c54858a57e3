#!/usr/bin/env bash
# Builds build/java/strix-splash.jar with the JDK's javac; with "test" also
# compiles and runs the JUnit 5 tests (Debian's junit5 console launcher).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/java
rm -rf "$out/classes" "$out/test-classes"
mkdir -p "$out/classes"
# Java 8 class files, so the library runs on old runtimes too.
javac --release 8 -Xlint:all,-options -Werror -d "$out/classes" \
    $(find "$root/java/src" -name '*.java')
jar --create --file "$out/strix-splash.jar" -C "$out/classes" .
echo "built $out/strix-splash.jar"
[ "${1:-}" = test ] || exit 0

junit=/usr/share/java/junit-platform-console-standalone.jar
if [ ! -f "$junit" ]; then
    echo "$junit is missing: apt-get install junit5" >&2
    exit 1
fi
mkdir -p "$out/test-classes"
javac -Xlint:all -Werror -d "$out/test-classes" -cp "$out/classes:$junit" \
    $(find "$root/java/test" -name '*.java')
java -Dsplash.testData="$root/java/test-data" -jar "$junit" --disable-banner --details=tree \
    --class-path "$out/classes:$out/test-classes" --select-package org.strix.splash
