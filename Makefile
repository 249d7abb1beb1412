# The developer's entry points. Each installs what is missing, configures once and builds.
JOBS ?= $(shell nproc)
CMAKE_FLAGS := -G Ninja

.PHONY: deps run build test bench fuzz clean

deps:
	@scripts/install-deps

build/release/build.ninja:
	cmake -S . -B build/release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQLX_TESTS=OFF

build/asan/build.ninja:
	cmake -S . -B build/asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQLX_SANITIZE=ON

build/bench/build.ninja:
	cmake -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQLX_TESTS=OFF -DQLX_BENCH=ON

build/fuzz/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQLX_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"

build: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

run: build
	build/release/ui/quillora $(ARGS)

test: deps build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps build/bench/build.ninja
	cmake --build build/bench -j $(JOBS)
	build/bench/bench/quillora_bench

fuzz:
	@scripts/install-deps --fuzz
	$(MAKE) build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
