# Front door of the project. `make` builds dist/, `make check` installs what
# is missing and runs every test (and says how long it took), `make demo`
# shows the launcher at work.

WIN_BUILD  := build/win
HOST_BUILD := build/host
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# The Wine suite picks its workers from the cores unless JOBS is given.
WINE_JOBS  := $(if $(filter command line environment,$(origin JOBS)),-j $(JOBS))

# CMake runs JOBS jobs; under `make -jN` it joins make's job server instead,
# so no -j reaches the inner make (which would leave the server).
CMAKE_BUILD = if echo "$$MAKEFLAGS" | grep -q -- --jobserver; then set -- cmake --build $(1); \
              else set -- cmake --build $(1) --parallel $(JOBS); fi; echo "$$*"; "$$@"

.PHONY: all deps win tools java install-maven windows-kit host check host-check java-check kit-packages-check buildtools-check \
        fuzz-smoke fuzz wine-check format-check docs docs-check demo bench clean

all: win java windows-kit

deps:
	@tools/install-deps.sh

$(WIN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=MinSizeRel

win: $(WIN_BUILD)/CMakeCache.txt
	+@$(call CMAKE_BUILD,$(WIN_BUILD))

# The same tools for x86-64 (build/win/tools64): the 64-bit prefix's Java
# double and the tool that writes its 64-bit registry view.
WIN64_BUILD := build/win64
$(WIN64_BUILD)/CMakeCache.txt:
	cmake -S tests/support -B $(WIN64_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=MinSizeRel -DTOOLS_OUTPUT_DIR=$(CURDIR)/$(WIN_BUILD)/tools64

# javad.exe, testkit.exe and barestart.exe (build/win/tools): only the Wine
# tests, the demo and the bench use them.
tools: win $(WIN64_BUILD)/CMakeCache.txt
	+@$(call CMAKE_BUILD,$(WIN_BUILD) --target test_tools)
	+@$(call CMAKE_BUILD,$(WIN64_BUILD) --target test_tools)

# The splash library for Java applications (build/java/strix-splash.jar) and the
# kit (build/java/strix-kit.jar, the cross-built launchers inside as its bases),
# copied to dist/ beside dist/strix-kit, the script that runs it. Then the
# build-tool entry points around the kit's library (the Maven plugin, the Ant
# task, the Gradle task type), published with it into the Maven repository
# dist/maven (and, for the plugin's own build, into build/m2).
java: win
	java/build.sh
	kit/build.sh
	cp kit/strix-kit.sh dist/strix-kit
	chmod 755 dist/strix-kit
	buildtools/build.sh

# What `make` wrote into dist/maven, installed into a Maven local repository as
# `mvn install` would: ~/.m2/repository, or MVN_FLAGS=-Dmaven.repo.local=DIR.
install-maven: java
	buildtools/install-maven.sh $(MVN_FLAGS)

# The kit for Windows, made by the kit: the console launcher with the kit's jar inside.
windows-kit: java
	@mkdir -p dist/windows
	java -jar build/java/strix-kit.jar build kit/windows/strix-kit.ini -o dist/windows/strix-kit.exe

# With the Java library's tests, the JDK reads a launcher holding a jar, signed
# and unsigned; dist/strix-kit finds Java and passes everything through.
java-check: java kit-packages-check
	java/build.sh test
	kit/build.sh test
	tests/kit/single_file_java.sh
	tests/kit/strix_kit_script.sh dist/strix-kit

# The kit's packages stay on their floors and no files loop (tools/kit_packages.py).
kit-packages-check:
	python3 tests/tools/test_kit_packages.py
	python3 tools/kit_packages.py

# Maven, Ant and Gradle build the consumer projects of examples/, offline.
buildtools-check: java tools
	python3 tests/buildtools/run.py

$(HOST_BUILD)/CMakeCache.txt:
	cmake -S tests/host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Debug

host: $(HOST_BUILD)/CMakeCache.txt
	+@$(call CMAKE_BUILD,$(HOST_BUILD))

# The kit's tests start from the cross-built launcher.
host-check: win host
	cd $(HOST_BUILD) && ctest --output-on-failure

# A few seconds per target in every check; `make fuzz SECONDS=600` for real runs.
fuzz-smoke:
	+tests/fuzz/run.sh 3

fuzz:
	+tests/fuzz/run.sh $(or $(SECONDS),60)

# In parallel workers, each with a Wine prefix and a display of its own;
# K=pattern runs a subset, JOBS=n sets the number of workers.
# Then again in 64-bit (WoW64) prefixes, the groups a 64-bit Windows changes;
# WINE_ARCHS=win32 leaves that out.
WINE_ARCHS ?= win32 win64
wine-check: win windows-kit tools
	@for arch in $(WINE_ARCHS); do \
	    python3 tests/wine/run.py --arch $$arch $(WINE_JOBS) $(if $(K),-k $(K)) || exit 1; done

# Every C and C++ file of the tree as .clang-format has it.
format-check:
	git ls-files -co --exclude-standard -- '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# The users' reference of items and messages is made from the table; the
# check fails while the committed one differs (`make docs` writes it).
REFERENCE := docs/user/items.md

docs:
	python3 tools/config_table.py --reference $(REFERENCE)

docs-check:
	python3 tools/config_table.py --check-reference $(REFERENCE)

check:
	@began=$$(date +%s); \
	$(MAKE) deps && $(MAKE) format-check && $(MAKE) docs-check && $(MAKE) host-check && $(MAKE) java-check && \
	$(MAKE) buildtools-check && $(MAKE) fuzz-smoke && $(MAKE) wine-check; status=$$?; \
	echo "make check: $$(( $$(date +%s) - began )) s wall time, $$([ $$status -eq 0 ] && echo passed || echo FAILED)"; \
	exit $$status

# Everything the README's quick starts use (dist/, the kit, dist/maven) as well.
demo: deps all tools
	python3 tools/demo.py

bench: deps win tools windows-kit
	python3 tools/bench.py

clean:
	rm -rf build dist
