#!/usr/bin/env python3
"""Writes dist/maven, an ordinary Maven repository of the kit's artifacts, as
a deploy to a remote repository leaves it:

  org/strix/<artifact>/<version>/<artifact>-<version>.jar, .pom, -sources.jar,
      -javadoc.jar, each with its .sha1 and .md5
  org/strix/<artifact>/maven-metadata.xml (with .sha1 and .md5)
  org/strix/maven-metadata.xml            the plugin prefix `strix`
  org/strix/kit/org.strix.kit.gradle.plugin/<version>/...pom, the marker
      through which Gradle finds the plugin id org.strix.kit

for org.strix:strix-kit, strix-maven-plugin, strix-kit-ant and
strix-kit-gradle. The jars, sources and javadoc come from buildtools/build.sh
(build/java, build/buildtools/publish); the POMs are written here, with the
project's facts that Maven Central asks of every POM, and the plugin's POM is
its buildtools/maven/pom.xml with those facts added.

  repository.py [--poms-only]   --poms-only writes the POMs into
                                build/buildtools/publish alone (build.sh
                                installs them into build/m2 before Maven
                                builds the plugin)
"""

import argparse
import hashlib
import os
import re
import shutil
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
VERSION = (ROOT / "VERSION").read_text().strip()
PUBLISH = ROOT / "build" / "buildtools" / "publish"
REPOSITORY = ROOT / "dist" / "maven"
GROUP = "org.strix"
PLUGIN_ID = "org.strix.kit"
PLUGIN_PREFIX = "strix"
MARKER = f"{PLUGIN_ID}.gradle.plugin"

# What Maven Central asks of every POM besides its name and description; one
# place for all of them, the plugin's included.
FACTS = """  <url>https://strix.example/</url>
  <licenses>
    <license>
      <name>Apache License, Version 2.0</name>
      <url>https://www.apache.org/licenses/LICENSE-2.0.txt</url>
      <distribution>repo</distribution>
    </license>
  </licenses>
  <developers>
    <developer>
      <name>strix maintainers</name>
      <email>maintainers@users.noreply.c-seed-fdb3a5ca.example</email>
      <organization>strix</organization>
      <organizationUrl>https://strix.example/</organizationUrl>
    </developer>
  </developers>
  <scm>
    <connection>scm:git:https://strix.example/strix.git</connection>
    <developerConnection>scm:git:https://strix.example/strix.git</developerConnection>
    <url>https://strix.example/strix</url>
  </scm>
"""

KIT_DEPENDENCY = f"""    <dependency>
      <groupId>{GROUP}</groupId>
      <artifactId>strix-kit</artifactId>
      <version>{VERSION}</version>
    </dependency>
"""

# artifact id: (name, description, dependencies); the plugin's POM is its own.
WRITTEN = {
    "strix-kit": ("strix-kit", "Makes a Windows launcher (.exe) for a Java application from an INI file: "
                  "the library behind the strix-kit command and the build-tool plugins.", ""),
    "strix-kit-ant": ("strix-kit Ant task", "An Ant task that makes a Windows launcher from a strix-kit INI file.",
                      KIT_DEPENDENCY + """    <dependency>
      <groupId>org.apache.ant</groupId>
      <artifactId>ant</artifactId>
      <version>1.10.13</version>
      <scope>provided</scope>
    </dependency>
"""),
    # Gradle's API is no Maven artifact: the Gradle running the build provides it.
    "strix-kit-gradle": ("strix-kit Gradle plugin", "The Gradle plugin org.strix.kit: makes a Windows "
                         "launcher for the project from a strix-kit INI file.", KIT_DEPENDENCY),
}
PLUGIN = "strix-maven-plugin"
ARTIFACTS = ("strix-kit", PLUGIN, "strix-kit-ant", "strix-kit-gradle")


def pom(group, artifact, name, description, dependencies, packaging="jar"):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0"
         xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
         xsi:schemaLocation="http://maven.apache.org/POM/4.0.0 https://maven.apache.org/xsd/maven-4.0.0.xsd">
  <modelVersion>4.0.0</modelVersion>
  <groupId>{group}</groupId>
  <artifactId>{artifact}</artifactId>
  <version>{VERSION}</version>
  <packaging>{packaging}</packaging>
  <name>{name}</name>
  <description>{description}</description>
{FACTS}  <dependencies>
{dependencies}  </dependencies>
</project>
"""


def plugin_pom():
    """buildtools/maven/pom.xml with the facts after its description."""
    text = (ROOT / "buildtools" / "maven" / "pom.xml").read_text()
    if "<licenses>" in text:
        raise SystemExit("buildtools/maven/pom.xml holds <licenses>: the facts are added by buildtools/repository.py")
    marked, count = re.subn(r"(</description>\n)", lambda m: m.group(1) + FACTS, text, count=1)
    if count != 1:
        raise SystemExit("buildtools/maven/pom.xml has no <description>: the facts go after it")
    return marked


def write_poms():
    PUBLISH.mkdir(parents=True, exist_ok=True)
    for artifact, (name, description, dependencies) in WRITTEN.items():
        (PUBLISH / f"{artifact}.pom").write_text(pom(GROUP, artifact, name, description, dependencies))
    (PUBLISH / f"{PLUGIN}.pom").write_text(plugin_pom())
    (PUBLISH / f"{MARKER}.pom").write_text(
        pom(PLUGIN_ID, MARKER, "strix-kit Gradle plugin marker",
            f"Names the artifact of the Gradle plugin {PLUGIN_ID}.",
            KIT_DEPENDENCY.replace("strix-kit<", "strix-kit-gradle<"), packaging="pom"))


def with_checksums(path):
    data = path.read_bytes()
    path.with_name(path.name + ".sha1").write_text(hashlib.sha1(data).hexdigest())
    path.with_name(path.name + ".md5").write_text(hashlib.md5(data).hexdigest())


def put(source, target):
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    with_checksums(target)


def metadata(group, artifact, stamp):
    folder = REPOSITORY.joinpath(*group.split("."), artifact)
    path = folder / "maven-metadata.xml"
    path.write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<metadata>
  <groupId>{group}</groupId>
  <artifactId>{artifact}</artifactId>
  <versioning>
    <latest>{VERSION}</latest>
    <release>{VERSION}</release>
    <versions>
      <version>{VERSION}</version>
    </versions>
    <lastUpdated>{stamp}</lastUpdated>
  </versioning>
</metadata>
""")
    with_checksums(path)


def write_repository(jars):
    stamp = time.strftime("%Y%m%d%H%M%S", time.gmtime())
    shutil.rmtree(REPOSITORY, ignore_errors=True)
    for artifact in ARTIFACTS:
        folder = REPOSITORY.joinpath(*GROUP.split("."), artifact, VERSION)
        stem = f"{artifact}-{VERSION}"
        put(jars[artifact], folder / f"{stem}.jar")
        put(PUBLISH / f"{artifact}.pom", folder / f"{stem}.pom")
        for kind in ("sources", "javadoc"):
            put(PUBLISH / f"{artifact}-{kind}.jar", folder / f"{stem}-{kind}.jar")
        metadata(GROUP, artifact, stamp)
    marker = REPOSITORY.joinpath(*PLUGIN_ID.split("."), MARKER, VERSION)
    put(PUBLISH / f"{MARKER}.pom", marker / f"{MARKER}-{VERSION}.pom")
    metadata(PLUGIN_ID, MARKER, stamp)
    # What a deploy of a maven-plugin writes at the group: the prefix, so
    # that `mvn strix:build` finds the plugin in a plugin group.
    group = REPOSITORY.joinpath(*GROUP.split("."), "maven-metadata.xml")
    group.write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<metadata>
  <plugins>
    <plugin>
      <name>strix Maven plugin</name>
      <prefix>{PLUGIN_PREFIX}</prefix>
      <artifactId>{PLUGIN}</artifactId>
    </plugin>
  </plugins>
</metadata>
""")
    with_checksums(group)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--poms-only", action="store_true")
    args = parser.parse_args()
    write_poms()
    if args.poms_only:
        return 0
    java = ROOT / "build" / "java"
    jars = {"strix-kit": Path(os.environ.get("STRIX_KIT_JAR") or java / "strix-kit.jar"), "strix-kit-ant": java / "strix-kit-ant.jar",
            "strix-kit-gradle": java / "strix-kit-gradle.jar",
            PLUGIN: ROOT / "build" / "buildtools" / "maven" / f"{PLUGIN}-{VERSION}.jar"}
    for needed in list(jars.values()) + [PUBLISH / f"{a}-{k}.jar" for a in ARTIFACTS for k in ("sources", "javadoc")]:
        if not needed.is_file():
            print(f"{needed} is missing: buildtools/build.sh makes it", file=sys.stderr)
            return 1
    write_repository(jars)
    print(f"wrote {REPOSITORY.relative_to(ROOT)}: {', '.join(f'{GROUP}:{a}' for a in ARTIFACTS)} "
          f"and the Gradle plugin marker {PLUGIN_ID}:{MARKER}, at {VERSION}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
