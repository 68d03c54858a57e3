#!/usr/bin/env bash
# Builds the kit: build/java/strix-kit.jar (bytecode for Java 11, the JDK only), with the
# cross-built launchers inside as its default bases, copied to dist/strix-kit.jar. With
# "test" also compiles and runs its JUnit 5 tests (Debian's junit5 console launcher).
#   kit/build.sh [test [JUNIT-SELECTOR-ARGS...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/java
classes=$out/kit-classes
version=$(tr -d ' \n' < "$root/VERSION")
for base in launcher.exe launcher-console.exe; do
    [ -f "$root/dist/$base" ] || { echo "dist/$base is missing: make win first" >&2; exit 1; }
done
rm -rf "$classes" "$out/kit-test-classes" "$out/gen"
mkdir -p "$classes/org/strix/kit/bases" "$out/gen"
python3 "$root/tools/config_table.py" --java "$out/gen"
# The kit's own version, for what it writes (the import's Maven plugin block).
mkdir -p "$out/gen/org/strix/kit"
cat > "$out/gen/org/strix/kit/KitVersion.java" <<JAVA
package org.strix.kit;

/** The kit's version: the VERSION file's, written by kit/build.sh. */
public final class KitVersion {
    public static final String VERSION = "$version";

    private KitVersion() {
    }
}
JAVA
javac --release 11 -Xlint:all -Werror -encoding UTF-8 -d "$classes" \
    $(find "$root/kit/src" "$out/gen" -name '*.java')
cp "$root/dist/launcher.exe" "$root/dist/launcher-console.exe" "$classes/org/strix/kit/bases/"
printf 'Main-Class: org.strix.kit.cli.Main\nImplementation-Title: strix-kit\nImplementation-Version: %s\n' \
    "$version" > "$out/kit-manifest.txt"
jar --create --file "$out/strix-kit.jar" --manifest "$out/kit-manifest.txt" -C "$classes" .
cp "$out/strix-kit.jar" "$root/dist/strix-kit.jar"
echo "built $out/strix-kit.jar and dist/strix-kit.jar"
[ "${1:-}" = test ] || exit 0
shift

junit=/usr/share/java/junit-platform-console-standalone.jar
if [ ! -f "$junit" ]; then
    echo "$junit is missing: apt-get install junit5" >&2
    exit 1
fi
mkdir -p "$out/kit-test-classes"
javac -Xlint:all -Werror -encoding UTF-8 -d "$out/kit-test-classes" -cp "$classes:$junit" \
    $(find "$root/kit/test" -name '*.java')
# The tests' folders (JUnit's temporary ones) lie where real projects do: outside the checkout,
# deep, with blanks, a name longer than a comment line and a character that Windows-1252 lacks,
# in a path of over 200 characters.
deep=$(mktemp -d "${TMPDIR:-/tmp}/strix-kit-tests.XXXXXX")
top=$deep
trap 'rm -rf "$top"' EXIT
for part in harbor-ledger-release-builds-for-windows-with-the-installer-and-its-runtime \
        "Harbor Ledger ∞ release builds" "Client projects of Dana's team" \
        "a folder of a real project, as deep as many" "with blanks and ∞ in its name" \
        "and one more level of folders"; do
    deep=$deep/$part
done
mkdir -p "$deep"
selectors=("$@")
[ ${#selectors[@]} -gt 0 ] || selectors=(--select-package org.strix.kit)
STRIX_ROOT=$root STRIX_TEST_CLASSPATH="$classes:$out/kit-test-classes" java "-Djava.io.tmpdir=$deep" -jar "$junit" --disable-banner --details=tree --fail-if-no-tests \
    --class-path "$classes:$out/kit-test-classes" "${selectors[@]}"
