# make run   builds the program and starts it under Wine, with removable
#            drive A: mapped to build/drive-a (LOCALE=default for en_US)
# make test  builds everything and runs every test: native, sanitizer, Wine
# make dist  builds the Windows zip and the Debian package into dist/
BUILD ?= build
JOBS ?= 2
LOCALE ?= ja

.PHONY: run test dist build configure deps clean

run: build
	tools/wine/start-vellisk.sh $(BUILD) $(LOCALE)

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
