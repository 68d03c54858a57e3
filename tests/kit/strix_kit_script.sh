#!/bin/sh
# dist/strix-kit, the script that runs the kit's jar, against stand-ins for
# java: which Java it picks, what it says when there is none or an old one,
# and that arguments and exit codes pass through unchanged.
#   tests/kit/strix_kit_script.sh [SCRIPT]   (default: kit/strix-kit.sh)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
script=${1:-$root/kit/strix-kit.sh}
work=$(mktemp -d "${TMPDIR:-/tmp}/strix-kit-script.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# The kit as a user unpacks it: the script and a jar beside it, in a folder
# whose name has a blank and non-ASCII characters.
kit="$work/the kit ü"
mkdir -p "$kit"
cp "$script" "$kit/strix-kit"
chmod +x "$kit/strix-kit"
: >"$kit/strix-kit.jar"

# Only what the script may use, so "no java on the PATH" holds.
tools=$work/tools
mkdir -p "$tools"
for tool in sed readlink; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done

# A stand-in java in DIR/bin: `-version` prints SAID on standard error, any
# other start records its arguments (one a line) in DIR/args and ends with
# the code in DIR/code.
fake_java() {
    mkdir -p "$1/bin"
    printf '%s\n' "$2" >"$1/said"
    cat >"$1/bin/java" <<EOF
#!/bin/sh
if [ "\$1" = -version ]; then /bin/cat '$1/said' >&2; exit 0; fi
printf '%s\n' "\$@" >'$1/args'
read code <'$1/code'
exit \$code
EOF
    chmod +x "$1/bin/java"
    echo 0 >"$1/code"
}

fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# kit PROGRAM ARGS...: PROGRAM with PATH=$kpath, and JAVA_HOME=$khome (unset when empty).
kit() {
    (
        PATH=$kpath
        if [ -n "$khome" ]; then export JAVA_HOME="$khome"; else unset JAVA_HOME; fi
        exec "$@"
    )
}

# run NAME EXPECTED-CODE EXPECTED-STDERR [ARGS...]
run() {
    name=$1 code=$2 err=$3
    shift 3
    got_err=$(kit "$kit/strix-kit" "$@" 2>&1 >/dev/null)
    got=$?
    [ "$got" = "$code" ] || fail "$name: exit code $got, expected $code"
    case $got_err in
    $err) ;;
    *) fail "$name: standard error was '$got_err', expected '$err'" ;;
    esac
}

# expect_args NAME JAVA-DIR ARGS...: the stand-in got -jar, the jar, then ARGS.
expect_args() {
    name=$1 dir=$2
    shift 2
    expected=$(printf '%s\n' -jar "$kit/strix-kit.jar" "$@")
    got=$(cat "$dir/args" 2>/dev/null) || got="(not started)"
    [ "$got" = "$expected" ] || fail "$name: java got '$got', expected '$expected'"
    rm -f "$dir/args"
}

new=$work/jdk17
fake_java "$new" 'openjdk version "17.0.2" 2022-01-18
OpenJDK Runtime Environment (build 17.0.2+8-86)'
old=$work/jre8
fake_java "$old" 'java version "1.8.0_292"
Java(TM) SE Runtime Environment (build 1.8.0_292-b10)'

# No Java at all.
khome= kpath=$tools
run "no java" 1 "strix-kit: no Java found: JAVA_HOME is not set and there is no java on the PATH; install Java 11 or later" build x.ini

# The java on the PATH, by its version line; a note the JVM prints first
# (JAVA_TOOL_OPTIONS) does not hide it.
for said in 'openjdk version "11" 2018-09-25' 'openjdk version "11.0.20" 2023-07-18' \
    'openjdk version "21-ea" 2023-09-19' 'openjdk version "17.0.2" 2022-01-18' \
    'Picked up JAVA_TOOL_OPTIONS: -Dx=1
openjdk version "25" 2025-09-16'; do
    onpath=$work/onpath
    rm -rf "$onpath"
    fake_java "$onpath" "$said"
    kpath=$onpath/bin:$tools
    run "java on the path: $said" 0 "" show app.exe
    expect_args "java on the path: $said" "$onpath" show app.exe
done

# Too old or unreadable: one line, exit 1, the kit never started.
for case in '1.8|java version "1.8.0_292"|* is Java 1.8.0_292; strix-kit needs Java 11 or later (set JAVA_HOME to one)' \
    '10|openjdk version "10.0.2" 2018-07-17|* is Java 10.0.2; strix-kit needs Java 11 or later (set JAVA_HOME to one)' \
    'garbage|Error: could not open jvm.cfg|* gives no Java version (it said: Error: could not open jvm.cfg); strix-kit needs Java 11 or later'; do
    label=${case%%|*} rest=${case#*|}
    said=${rest%%|*} err=${rest#*|}
    onpath=$work/onpath
    rm -rf "$onpath"
    fake_java "$onpath" "$said"
    kpath=$onpath/bin:$tools
    run "java $label on the path" 1 "strix-kit: $err" build x.ini
    [ -e "$onpath/args" ] && fail "java $label on the path: the kit was started"
done

# JAVA_HOME comes before the PATH, whatever the PATH's java is.
kpath=$old/bin:$tools khome=$new
run "JAVA_HOME first" 0 "" build x.ini -o y.exe
expect_args "JAVA_HOME first" "$new" build x.ini -o y.exe
kpath=$new/bin:$tools khome=$old
run "old JAVA_HOME" 1 "strix-kit: $old/bin/java is Java 1.8.0_292; strix-kit needs Java 11 or later (set JAVA_HOME to one)" build x.ini
khome="$work/nothing here"
run "JAVA_HOME without java" 1 "strix-kit: JAVA_HOME is $work/nothing here, which holds no bin/java: point it at Java 11 or later, or unset it" build x.ini

# A release file in the home names the version without a start of Java, also
# for a java on the PATH that is a link into its home; one that names none
# leaves it to `java -version`.
liar=$work/jdk-release
fake_java "$liar" 'java version "1.8.0_292"'
for case in 'JAVA_VERSION="17.0.2"|0|' 'IMPLEMENTOR="x"|1|strix-kit: * is Java 1.8.0_292; *' \
    'JAVA_VERSION="1.8.0_292"|1|strix-kit: * is Java 1.8.0_292; *'; do
    release=${case%%|*} rest=${case#*|}
    code=${rest%%|*} err=${rest#*|}
    printf 'IMPLEMENTOR="Someone"\n%s\n' "$release" >"$liar/release"
    kpath=$tools khome=$liar
    run "release file $release, JAVA_HOME" "$code" "$err" build x.ini
    rm -f "$liar/args"
    mkdir -p "$work/links"
    ln -sf "$liar/bin/java" "$work/links/java"
    kpath=$work/links:$tools khome=
    run "release file $release, a link on the path" "$code" "$err" build x.ini
    [ "$code" = 0 ] && expect_args "release file $release, a link on the path" "$liar" build x.ini
done
fake_java "$work/silent" ''
kpath=$tools khome=$work/silent
run "java that says nothing" 1 "strix-kit: * gives no Java version (it said: nothing); strix-kit needs Java 11 or later" build x.ini

# Arguments pass unchanged: blanks, non-ASCII, empty, quotes, globs, options.
khome=$new
run "arguments" 0 "" build "$work/a folder/My App.ini" -o "Gästebuch 港口.exe" "" \
    "it's \"quoted\"" '*' '$HOME' --base -x
expect_args "arguments" "$new" build "$work/a folder/My App.ini" -o "Gästebuch 港口.exe" "" \
    "it's \"quoted\"" '*' '$HOME' --base -x

# The kit's exit code comes back, whatever it is.
for code in 0 1 2 3 130; do
    echo "$code" >"$new/code"
    run "exit code $code" "$code" "" build x.ini
done
echo 0 >"$new/code"

# Started through a link in another folder, it still finds the jar beside itself.
mkdir -p "$work/bin"
ln -s "$kit/strix-kit" "$work/bin/strix-kit"
ln -s ../bin/strix-kit "$work/bin/relative"
for link in "$work/bin/strix-kit" "$work/bin/relative"; do
    got_err=$(kit "$link" show app.exe 2>&1 >/dev/null) || fail "through $link: $got_err"
    expect_args "through $link" "$new" show app.exe
done

# Without its jar it says so and starts nothing.
rm "$kit/strix-kit.jar"
run "no jar" 1 "strix-kit: $kit/strix-kit.jar is missing: it belongs beside this script" build x.ini

if [ "$failures" -ne 0 ]; then
    echo "strix-kit script: $failures failure(s)"
    exit 1
fi
echo "strix-kit script: passed"
