#!/usr/bin/env bash
# Installs the artifacts of dist/maven into a Maven local repository as
# `mvn install` would: ~/.m2/repository, or the one -Dmaven.repo.local=DIR
# names (any argument is passed on to Maven). Each artifact goes in with its
# POM, sources and javadoc jars, and the Gradle plugin's marker with it, by
# maven-install-plugin's install-file, so that the local repository's own
# records (maven-metadata-local.xml) are Maven's. Offline against Debian's
# repository, where the install plugin comes from.
#   buildtools/install-maven.sh [-Dmaven.repo.local=DIR] [MAVEN-ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(tr -d ' \n' < "$root/VERSION")
repository=$root/dist/maven
work=$root/build/buildtools/install
if [ ! -d "$repository/org/strix/strix-kit/$version" ]; then
    echo "$repository holds no strix-kit $version: make writes it" >&2
    exit 1
fi

# execution GROUP-FOLDER ARTIFACT: an install-file execution of ARTIFACT's files in dist/maven
# (a jar with its sources and javadoc, or the POM alone, as the plugin marker is)
execution() {
    local folder=$repository/$1/$2/$version stem=$2-$version files
    if [ -f "$folder/$stem.jar" ]; then
        files="<file>$folder/$stem.jar</file>
              <pomFile>$folder/$stem.pom</pomFile>
              <sources>$folder/$stem-sources.jar</sources>
              <javadoc>$folder/$stem-javadoc.jar</javadoc>"
    else
        files="<file>$folder/$stem.pom</file>
              <pomFile>$folder/$stem.pom</pomFile>"
    fi
    cat <<XML
          <execution>
            <id>$2</id>
            <phase>initialize</phase>
            <goals><goal>install-file</goal></goals>
            <configuration>
              $files
            </configuration>
          </execution>
XML
}

mkdir -p "$work"
{
    cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by buildtools/install-maven.sh: installs dist/maven's artifacts. -->
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>org.strix.build</groupId>
  <artifactId>install-maven</artifactId>
  <version>$version</version>
  <packaging>pom</packaging>
  <build>
    <plugins>
      <plugin>
        <groupId>org.apache.maven.plugins</groupId>
        <artifactId>maven-install-plugin</artifactId>
        <version>3.1.0</version>
        <executions>
XML
    for artifact in strix-kit strix-maven-plugin strix-kit-ant strix-kit-gradle; do
        execution org/strix "$artifact"
    done
    execution org/strix/kit org.strix.kit.gradle.plugin
    cat <<XML
        </executions>
      </plugin>
    </plugins>
  </build>
</project>
XML
} > "$work/pom.xml"
mvn -B -q -Dstyle.color=never -o -Daether.offline.protocols=file -s "$root/buildtools/maven/settings.xml" -f "$work/pom.xml" \
    "$@" initialize
where=$(printf '%s\n' "$@" | sed -n 's/^-Dmaven\.repo\.local=//p' | tail -n 1)
echo "installed org.strix:strix-kit, strix-maven-plugin, strix-kit-ant, strix-kit-gradle and" \
     "org.strix.kit:org.strix.kit.gradle.plugin $version into ${where:-the local repository (~/.m2/repository)}"
