# Front door of the project. `make play` and `make test` do all set-up on a fresh Debian 12 machine.

PACKAGES := build-essential cmake pkg-config \
  libsdl2-dev libsdl2-mixer-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
  libglm-dev nlohmann-json3-dev libssl-dev libcli11-dev libstb-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev libbullet-dev fonts-dejavu-core lld

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR ?= build
TEST_DIR ?= build-test
BENCH_DIR ?= build-bench
PLAY_ARGS ?=
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 8
WEB_DIR ?= build-web
WEB_TEST_DIR ?= build-web-test
WEB_PORT ?= 8080
# More CMake settings for the web builds, e.g. WEB_ARGS=-DKELVANA_STORE_ADDRESS=https://...
WEB_ARGS ?=
# Debian's emscripten needs Debian's own node modules when another node is first on the PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: deps build play test bench fuzz clean web web-serve playable web-test

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then echo "deps: all packages present"; exit 0; fi; \
	echo "deps: installing$$missing"; \
	if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; echo "deps: not root, using sudo"; fi; \
	$$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$missing

# The game only: tests and benchmarks have their own targets and folders.
build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANA_TESTS=OFF -DKELVANA_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	$(BUILD_DIR)/kelvana play $(PLAY_ARGS)

# The test build compiles the code layers in batches of files, which halves their build on a small
# machine; `make build` and the browser build still compile file by file, so both forms stay checked.
# Line tables are all the sanitizers' reports need; full debug info would double the build's
# output and its link time (configure another folder with -g to debug a test in gdb).
test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKELVANA_SANITIZE=ON -DKELVANA_TESTS=ON -DKELVANA_BENCH=OFF -DKELVANA_UNITY=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANA_TESTS=OFF -DKELVANA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/*; do echo "== $$b"; $$b || exit 1; done

# The fuzz targets need clang with libFuzzer; the packages are fetched only for this command.
fuzz: PACKAGES += clang libclang-rt-14-dev
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVANA_SANITIZE=ON -DKELVANA_FUZZ=ON -DKELVANA_TESTS=OFF -DKELVANA_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	fuzz/run-all.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The browser build (emscripten, which compiles with clang 14: this keeps the tree clang-clean).
web playable web-test: PACKAGES += emscripten python3-fonttools nodejs
# npm comes with some node builds, and Debian's npm package conflicts with those.
web-test: PACKAGES += chromium $(if $(shell command -v npm),,npm)
web: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release -DKELVANA_TESTS=OFF -DKELVANA_BENCH=OFF $(WEB_ARGS)
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS) --target kelvana_web

playable: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release -DKELVANA_TESTS=OFF -DKELVANA_BENCH=OFF $(WEB_ARGS)
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS) --target playable_web

web-serve: web
	node web/tests/serve.js $(WEB_DIR) $(WEB_PORT)

# Both pages built once with the test hooks, then driven in headless Chromium.
web-test: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_TEST_DIR) -DCMAKE_BUILD_TYPE=Release -DKELVANA_TESTS=OFF -DKELVANA_BENCH=OFF \
	  -DKELVANA_WEB_TEST_HOOKS=ON
	$(WEB_ENV) cmake --build $(WEB_TEST_DIR) -j $(JOBS)
	cd web/tests && npm ci --no-audit --no-fund --silent
	node web/tests/run.js $(WEB_TEST_DIR)

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(WEB_DIR) $(WEB_TEST_DIR)
