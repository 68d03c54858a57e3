#!/usr/bin/env bash
# Builds the build-tool entry points around the kit's library, offline:
#   build/java/strix-kit-ant.jar     the Ant task (javac against Debian's ant.jar)
#   build/java/strix-kit-gradle.jar  the Gradle task type (against Debian's Gradle API)
#   org.strix:strix-maven-plugin     built by Maven from Debian's repository
# and publishes them, with the library, their sources and javadoc, into the
# Maven repository dist/maven (buildtools/repository.py). The Maven local
# repository build/m2 holds what the plugin's own build needs and is internal.
# Everything is at the version in the VERSION file. STRIX_KIT_JAR names
# another kit library than build/java/strix-kit.jar.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
here=$root/buildtools
version=$(tr -d ' \n' < "$root/VERSION")
kit=${STRIX_KIT_JAR:-$root/build/java/strix-kit.jar}
out=$root/build/java
work=$root/build/buildtools
m2=$root/build/m2
ant_jar=/usr/share/java/ant.jar
gradle_lib=/usr/share/gradle/lib
group_dir=$m2/org/strix
publish=$work/publish

if [ ! -f "$kit" ]; then
    echo "$kit is missing: the kit's library is built first (make java)" >&2
    exit 1
fi
pom_version=$(sed -n 's|^  <version>\(.*\)</version>$|\1|p' "$here/maven/pom.xml" | head -n 1)
if [ "$pom_version" != "$version" ]; then
    echo "buildtools/maven/pom.xml is at version '$pom_version', VERSION says '$version': make them agree" >&2
    exit 1
fi

# compile NAME CLASSPATH: the sources under buildtools/NAME/src (and the files
# of buildtools/NAME/resources, if any) into build/java/strix-kit-NAME.jar
compile() {
    local name=$1 classpath=$2 classes=$work/$1/classes resources=()
    rm -rf "$classes"
    mkdir -p "$classes" "$out"
    javac --release 11 -Xlint:all -Werror -encoding UTF-8 -cp "$classpath" -d "$classes" \
        $(find "$here/$name/src" -name '*.java')
    [ ! -d "$here/$name/resources" ] || resources=(-C "$here/$name/resources" .)
    jar --create --file "$out/strix-kit-$name.jar" -C "$classes" . "${resources[@]}"
}

# install ARTIFACT FILE: FILE as org.strix:ARTIFACT:VERSION, with the POM
# that buildtools/repository.py wrote for dist/maven
install() {
    local artifact=$1 file=$2 dir=$group_dir/$1/$version
    mkdir -p "$dir"
    cp "$file" "$dir/$artifact-$version.jar"
    cp "$publish/$artifact.pom" "$dir/$artifact-$version.pom"
}

# The Gradle API as Debian packages it: the plugin compiles against these jars
# (without gradle-model, extensions.create cannot see TypeOf).
gradle_api=
for part in core-api core base-services base-services-groovy logging model; do
    found=$(ls "$gradle_lib"/gradle-$part-[0-9]*.jar 2>/dev/null | head -n 1)
    if [ -z "$found" ]; then
        echo "$gradle_lib/gradle-$part-*.jar is missing: apt-get install gradle" >&2
        exit 1
    fi
    gradle_api=$gradle_api:$found
done
# DefaultTask's own supertypes are Groovy's, its logger is an SLF4J one.
groovy=/usr/share/java/groovy-all.jar:/usr/share/java/slf4j-api.jar

compile ant "$kit:$ant_jar"
compile gradle "$kit$gradle_api:$groovy"
python3 "$here/repository.py" --poms-only
install strix-kit "$kit"
install strix-kit-ant "$out/strix-kit-ant.jar"
install strix-kit-gradle "$out/strix-kit-gradle.jar"

# Offline: nothing but Debian's repository (the settings' mirror) and the
# local repository is read; -o alone would refuse the file: mirror too.
mvn -B -q -Dstyle.color=never -o -Daether.offline.protocols=file -s "$here/maven/settings.xml" \
    -Dmaven.repo.local="$m2" -f "$here/maven/pom.xml" install

# publish ARTIFACT SOURCE-FOLDERS CLASSPATH: ARTIFACT's sources jar and javadoc
# jar, for dist/maven (the JDK's tools: Debian packages neither Maven plugin).
publish() {
    local artifact=$1 sources=$2 classpath=$3 docs=$work/javadoc/$1 folder
    local contents=()
    for folder in ${sources//:/ }; do contents+=(-C "$folder" .); done
    jar --create --file "$publish/$artifact-sources.jar" "${contents[@]}"
    rm -rf "$docs"
    javadoc -quiet -Xdoclint:none -encoding UTF-8 --release 11 -sourcepath "$sources" -cp "$classpath" \
        -subpackages org.strix -d "$docs" -windowtitle "$artifact $version" > "$work/javadoc-$artifact.log" 2>&1 \
        || { cat "$work/javadoc-$artifact.log" >&2; exit 1; }
    jar --create --file "$publish/$artifact-javadoc.jar" -C "$docs" .
}

# The Maven API the plugin compiled against, as Maven resolved it into build/m2.
maven_api=$(find "$m2" -name '*.jar' -not -path "$group_dir/*" | sort | tr '\n' :)
publish strix-kit "$root/kit/src:$out/gen" ""
publish strix-kit-ant "$here/ant/src" "$kit:$ant_jar"
publish strix-kit-gradle "$here/gradle/src" "$kit$gradle_api:$groovy"
publish strix-maven-plugin "$here/maven/src/main/java" "$kit:$maven_api"
python3 "$here/repository.py"

echo "built $out/strix-kit-ant.jar, $out/strix-kit-gradle.jar and org.strix:strix-maven-plugin:$version; installed into $m2"
