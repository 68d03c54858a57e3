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

# Through links (say /usr/local/bin/strix-kit) to the folder that holds the jar.
self=$0
while [ -L "$self" ]; do
    target=$(readlink -- "$self") || fail "cannot read the link $self"
    case $target in
    /*) self=$target ;;
    *) case $self in */*) self=${self%/*}/$target ;; *) self=$target ;; esac ;;
    esac
done
case $self in */*) here=${self%/*} ;; *) here=. ;; esac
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

# The first quoted version of `java -version`: "1.8.0_292", "11", "17.0.2", "21-ea".
said=$("$java" -version 2>&1)
version=$(printf '%s\n' "$said" | sed -n '/version "/{s/^[^"]*version "\([^"]*\)".*/\1/p;q;}')
case $version in
1.*) major=${version#1.} ;;
*) major=$version ;;
esac
major=${major%%[!0-9]*}
if [ -z "$major" ]; then
    first=$(printf '%s\n' "$said" | sed -n '1p')
    fail "$java gives no Java version (it said: ${first:-nothing}); strix-kit needs Java $need or later"
fi
[ "$major" -ge "$need" ] ||
    fail "$java is Java $version; strix-kit needs Java $need or later (set JAVA_HOME to one)"

exec "$java" -jar "$jar" "$@"
