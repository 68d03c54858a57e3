# Front door of the project. `make` builds dist/, `make check` installs what
# is missing and runs every test, `make demo` shows the launcher at work.

WIN_BUILD  := build/win
HOST_BUILD := build/host
KIT_BUILD  := build/kit
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps win kit java host check host-check java-check fuzz-smoke fuzz wine-check demo bench \
        clean

all: win kit

deps:
	@tools/install-deps.sh

$(WIN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=MinSizeRel

win: $(WIN_BUILD)/CMakeCache.txt
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The kit runs where the launcher is made, so it is built for this machine.
$(KIT_BUILD)/CMakeCache.txt:
	cmake -S kit -B $(KIT_BUILD) -DCMAKE_BUILD_TYPE=Release

kit: $(KIT_BUILD)/CMakeCache.txt
	cmake --build $(KIT_BUILD) -j $(JOBS)

# The splash library for Java applications: build/java/strix-splash.jar.
java:
	java/build.sh

java-check:
	java/build.sh test

$(HOST_BUILD)/CMakeCache.txt:
	cmake -S tests/host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Debug

host: $(HOST_BUILD)/CMakeCache.txt
	cmake --build $(HOST_BUILD) -j $(JOBS)

# The kit's tests start from the cross-built launcher.
host-check: win host
	cd $(HOST_BUILD) && ctest --output-on-failure

# A few seconds per target in every check; `make fuzz SECONDS=600` for real runs.
fuzz-smoke:
	tests/fuzz/run.sh 3

fuzz:
	tests/fuzz/run.sh $(or $(SECONDS),60)

wine-check: win kit
	python3 tests/wine/run.py $(if $(K),-k $(K))

check: deps
	$(MAKE) host-check
	$(MAKE) java-check
	$(MAKE) fuzz-smoke
	$(MAKE) wine-check

demo: deps win
	python3 tools/demo.py

bench: deps win
	python3 tools/bench.py

clean:
	rm -rf build dist
