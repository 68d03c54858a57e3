#!/bin/sh
# strix-kit: runs strix-kit.jar, found beside this script, with the Java of
# JAVA_HOME, else the java on the PATH. Arguments, standard handles and the
# exit code are the kit's own; only a missing or too old Java is said here,
# in one line, with exit code 1.
# POSIX sh and sed only, so it runs on every system a Java build runs on.
need=11

fail() {
    printf 'strix-kit: %s\n' "$1" >&2
    exit 1
}

# resolve PATH: PATH followed through links, in $resolved.
resolve() {
    resolved=$1
    while [ -L "$resolved" ]; do
        target=$(readlink -- "$resolved") || fail "cannot read the link $resolved"
        case $target in
        /*) resolved=$target ;;
        *) case $resolved in */*) resolved=${resolved%/*}/$target ;; *) resolved=$target ;; esac ;;
        esac
    done
}

# Through links (say /usr/local/bin/strix-kit) to the folder that holds the jar.
resolve "$0"
case $resolved in */*) here=${resolved%/*} ;; *) here=. ;; esac
jar=$here/strix-kit.jar
[ -f "$jar" ] || fail "$jar is missing: it belongs beside this script"

if [ -n "${JAVA_HOME:-}" ]; then
    java=$JAVA_HOME/bin/java
    [ -f "$java" ] && [ -x "$java" ] ||
        fail "JAVA_HOME is $JAVA_HOME, which holds no bin/java: point it at Java $need or later, or unset it"
else
    java=$(command -v java) ||
        fail "no Java found: JAVA_HOME is not set and there is no java on the PATH; install Java $need or later"
fi

# The major version of $1 in $major: "1.8.0_292" is 8; "11", "17.0.2" and "21-ea"
# are 11, 17 and 21; empty when $1 is no version.
major_of() {
    case $1 in
    1.*) major=${1#1.} ;;
    *) major=$1 ;;
    esac
    major=${major%%[!0-9]*}
}

# The version its home's release file names spares a start of Java (Java 8
# and later write one); else the first quoted version of `java -version`.
resolve "$java"
version=
case $resolved in
*/bin/java) [ -f "${resolved%/bin/java}/release" ] &&
    version=$(sed -n '/^JAVA_VERSION="/{s/^JAVA_VERSION="\([^"]*\)".*/\1/p;q;}' "${resolved%/bin/java}/release") ;;
esac
major_of "$version"
if [ -z "$major" ]; then
    said=$("$java" -version 2>&1)
    version=$(printf '%s\n' "$said" | sed -n '/version "/{s/^[^"]*version "\([^"]*\)".*/\1/p;q;}')
    major_of "$version"
    first=$(printf '%s\n' "$said" | sed -n '1p')
    [ -n "$major" ] ||
        fail "$java gives no Java version (it said: ${first:-nothing}); strix-kit needs Java $need or later"
fi
[ "$major" -ge "$need" ] ||
    fail "$java is Java $version; strix-kit needs Java $need or later (set JAVA_HOME to one)"

exec "$java" -jar "$jar" "$@"
