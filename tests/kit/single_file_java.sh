#!/usr/bin/env bash
# A launcher with the application's jar inside is a class path archive for
# this machine's JDK, before and after `strix-kit sign` with osslsigncode and
# a certificate made for the run; the signature verifies.
#   tests/kit/single_file_java.sh [KIT] [BASE]   (defaults: dist/strix-kit, dist/launcher.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
kit=${1:-$root/dist/strix-kit}
base=${2:-$root/dist/launcher.exe}
for tool in java javac jar osslsigncode openssl; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: make deps" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/strix-single-file.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p src/org/example
cat > src/org/example/Main.java <<'JAVA'
package org.example;

public class Main {
    public static void main(String[] args) {
        System.out.println("read from " + Main.class.getProtectionDomain().getCodeSource()
                .getLocation().getPath().replaceAll(".*/", ""));
    }
}
JAVA
javac -d classes src/org/example/Main.java
jar --create --file app.jar -C classes .
printf '[launcher]\nappName = Single\nmainClass = org.example.Main\njar = app.jar\n' > app.ini
"$kit" build app.ini -o App.exe --base "$base"

expect_runs() {
    local got
    got=$(java -cp "$1" org.example.Main)
    [ "$got" = "read from $1" ] || { echo "java -cp $1 printed '$got'" >&2; exit 1; }
    echo "java -cp $1 org.example.Main: $got"
}
expect_runs App.exe

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
    -subj "/CN=strix single-file check" 2>/dev/null
"$kit" sign App.exe -- osslsigncode sign -certs cert.pem -key key.pem -n Single \
    -in {in} -out {out} >/dev/null
verified=$(osslsigncode verify -CAfile cert.pem App.exe 2>&1) || {
    echo "$verified" >&2
    exit 1
}
grep -q "Signature verification: ok" <<<"$verified" || { echo "$verified" >&2; exit 1; }
echo "osslsigncode verify App.exe: Signature verification: ok"
# A strict zip reader: the end record's comment must end at the file's end.
python3 - App.exe <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.rfind(b"PK\x05\x06")
(comment,) = struct.unpack_from("<H", data, at + 20)
assert at + 22 + comment == len(data), (at, comment, len(data))
print(f"zip end record at {at}, comment {comment} bytes, file {len(data)} bytes")
PY
expect_runs App.exe
