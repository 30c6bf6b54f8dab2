# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/pc-diagnosis.bz
# WERROR=ON (as CI sets it) makes every compiler warning an error; once given, a
# build folder keeps it.
CMAKE_OPTIONS = $(if $(WERROR),-DBRIVEL_WERROR=$(WERROR))

.PHONY: deps configure build run install package test test-sanitize bench clean format format-check chm fuzz-build fuzz fuzz-replay

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds the program alone (not the tests nor the benchmark), then opens the example.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brivel
	$(BUILD)/src/brivel "$(CURDIR)/$(EXAMPLE)"

# The program as a desktop program, under PREFIX (DESTDIR, when given, is put before it).
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same tree, in $(BUILD); scripts/check-package.sh tries it out.
package: build
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Sanitizer and fuzz reports name their functions through llvm-symbolizer:
# without it they would say where nothing happened, so the run stops first.
NEED_SYMBOLIZER = @command -v llvm-symbolizer >/dev/null 2>&1 || { \
  echo "$@: llvm-symbolizer not found (Debian package llvm): reports would name no function" >&2; \
  exit 1; }

# The test suite under AddressSanitizer and UBSan, in a build folder of its own.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	$(NEED_SYMBOLIZER)
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVEL_SANITIZE=ON -DBRIVEL_BENCH=OFF $(CMAKE_OPTIONS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/brivel_bench

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)

# Fuzzing with clang's libFuzzer in a build of its own. `make fuzz` runs each
# target for FUZZ_TIME seconds (new finds go to $(FUZZ_BUILD)/corpus, the seeds
# stay as committed); `make fuzz-replay` runs each target over its seeds only.
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_TARGETS = knowfile session diagram help import companion

# The copy of libmspack that fuzz_help builds is checked against its sums first.
fuzz-build: deps
	$(NEED_SYMBOLIZER)
	@cd fuzz/libmspack-0.11 && sha256sum --quiet -c SHA256SUMS
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRIVEL_FUZZ=ON -DBRIVEL_TESTS=OFF -DBRIVEL_BENCH=OFF $(CMAKE_OPTIONS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: fuzz-build
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/findings; \
	  echo "fuzz_$$t: $(FUZZ_TIME) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_TIME) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t; \
	done

fuzz-replay: fuzz-build
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/findings; \
	  echo "fuzz_$$t: replaying fuzz/corpus/$$t"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -runs=0 -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- \
	    fuzz/corpus/$$t; \
	done

# Recompiles docs/help/brivel.chm from the help pages; needs chmcmd (fp-utils-3.2.2).
chm:
	@bash docs/help/build-chm.sh

# The house style: one .clang-format for every source.
# The vendored copy under fuzz/ keeps its upstream form.
SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h' \
  ':!:fuzz/libmspack-0.11/*')

format:
	@clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES)
