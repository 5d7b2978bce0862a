# Two entry points: `make run` starts the program, `make test` builds everything and runs every
# suite. The Makefile only delegates to scripts/.
.PHONY: run test build bench bootstrap format clean fuzz

BUILD_DIR ?= build

bootstrap:
	@bash scripts/bootstrap

build: bootstrap
	@bash scripts/build $(BUILD_DIR)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to open the window on (try: xvfb-run -a make run)"; exit 1; fi
	@./$(BUILD_DIR)/quillmere $(ARGS)

test: bootstrap
	@bash scripts/test

# `make bench PEERS=1` measures this program side by side with ghostwriter and apostrophe
# (installed from Debian when missing) instead of running bench/*.mjs.
bench: build
	@PEERS=$(PEERS) bash scripts/bench

# Each libFuzzer harness for FUZZ_SECONDS (default 60).
fuzz: bootstrap
	@bash scripts/fuzz $(FUZZ_SECONDS)

format:
	@clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'package/*.cpp' 'package/*.h' 'tests/host/*.cpp' 'tests/host/*.h')
	@npx prettier --write --log-level warn "web/**/*.{ts,tsx,css,html}" "tests/**/*.mjs" "bench/**/*.mjs" \
	  "package/*.mjs" "scripts/*.mjs" eslint.config.js

clean:
	rm -rf build build-asan build-fuzz dist
