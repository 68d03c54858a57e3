#!/usr/bin/env bash
# Installs what the build and the tests need on Debian (bookworm). Runs only
# the missing parts; as a non-root user it prints the command instead.
set -euo pipefail

packages=(cmake make python3 g++ libgtest-dev clang libclang-rt-14-dev
          g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
          wine wine32:i386 wine64 xvfb xauth x11-utils imagemagick
          g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
          junit5 default-jdk-headless osslsigncode openssl binutils zip unzip
          maven libmaven-plugin-tools-java libmaven3-core-java libplexus-utils2-java
          libmaven-compiler-plugin-java libmaven-resources-plugin-java
          libmaven-jar-plugin-java libmaven-install-plugin-java libsurefire-java
          libmaven-clean-plugin-java libmaven-invoker-plugin-java ant gradle
          wixl msitools)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
i386_ready=0
dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386 && i386_ready=1
[ ${#missing[@]} -eq 0 ] && [ $i386_ready -eq 1 ] && exit 0

command="dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root: $command" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
