# make run   builds the window program alone, for the Windows architecture
#            this machine's Wine runs (the 64-bit twin where 32-bit Wine
#            cannot run), and starts it under Wine with removable drive A:
#            mapped to build/drive-a (LOCALE=default for en_US)
# make test  builds everything and runs every test: native, sanitizer, Wine
# make dist  builds the Windows zip and the Debian package into dist/
BUILD ?= build
JOBS ?= 2
LOCALE ?= ja
RUN_ARCH = $(shell /usr/lib/wine/wine --version >/dev/null 2>&1 && echo i686 || echo x86_64)
RUN_BUILD = $(BUILD)/run-$(RUN_ARCH)

.PHONY: run test dist build configure deps clean

run: deps
	cmake -S . -B $(RUN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-$(RUN_ARCH).cmake \
	      -DCMAKE_BUILD_TYPE=Release -DVELLISK_PROGRAM_ONLY=ON
	cmake --build $(RUN_BUILD) --target Vellisk --parallel $(JOBS)
	mkdir -p $(BUILD)
	tools/wine/start-vellisk.sh $(BUILD) $(LOCALE) $(abspath $(RUN_BUILD))/app/Vellisk.exe

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

dist: deps
	JOBS=$(JOBS) tools/dist/make-dist.sh --work $(BUILD)-dist --out dist

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -DVELLISK_SANITIZE=ON -DVELLISK_WINDOWS=ON

deps:
	@.ci/install-deps --check || .ci/install-deps

clean:
	rm -rf $(BUILD) $(BUILD)-dist dist
