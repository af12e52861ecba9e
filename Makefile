# The README's two commands are `make play` and `make test`; both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
# Our own builds treat warnings as errors; a plain `cmake` build does not.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMF_WERROR=ON
SMOKE_DIR  := $(BUILD)/smoke

.PHONY: all setup configure build play test unit asan asan-build checks gallery bench fuzz fuzz-build format format-check deb clean \
        web serve web-check

all: build

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/mergefront

# Unit and smoke tests, the same suites under ASan + UBSan, the game's own checks, then the browser build
# played in headless chromium.
test: format-check unit asan checks web-check

unit: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The window's tests too: the renderer on software GL off screen, sound into a dummy card.
asan-build: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMF_SANITIZE=ON -DMF_WITH_SDL=ON -DMF_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

asan: asan-build
	SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

checks: build asan-build
	@rm -rf $(SMOKE_DIR) && mkdir -p $(SMOKE_DIR)
	./$(BUILD)/mergefront --headless --frames 600 --prefs $(SMOKE_DIR)/fresh.json
	@printf 'not json {{{' > $(SMOKE_DIR)/garbage.json
	./$(BUILD)/mergefront --headless --frames 600 --prefs $(SMOKE_DIR)/garbage.json
	@ls $(SMOKE_DIR)/garbage.json.bad-* >/dev/null 2>&1 || { echo "prefs: the corrupt file was not kept aside"; exit 1; }
	@./$(BUILD)/mergefront --headless --frames 1 --data $(SMOKE_DIR)/nowhere 2>/dev/null; \
	  test $$? -eq 2 || { echo "a data root without the levels must be a usage error"; exit 1; }
	./$(BUILD)/mergefront --validate
	./$(BUILD)/mergefront --headless --autoplay --levels 1 --seed 1 --prefs $(SMOKE_DIR)/autoplay.json
	@grep -q '"level": 1' $(SMOKE_DIR)/autoplay.json || { echo "autoplay: the win was not stored"; exit 1; }
	bash scripts/campaign_check ./$(BUILD)/mergefront $(SMOKE_DIR)
	bash scripts/analytics_check ./$(BUILD)/mergefront $(SMOKE_DIR)
	bash scripts/replay_check ./$(BUILD)/mergefront $(SMOKE_DIR)
	bash scripts/kill_check ./$(BUILD)/mergefront $(SMOKE_DIR) 20
	# The optimised build and the debug + sanitizer build play the same game: world fingerprints agree.
	./$(BUILD)/mergefront --headless --autoplay --levels 2 --seed 1 --hash-every 60 \
	  --prefs $(SMOKE_DIR)/hash-release.json | grep -v '^campaign' > $(SMOKE_DIR)/hash-release.txt
	./$(ASAN_BUILD)/mergefront --headless --autoplay --levels 2 --seed 1 --hash-every 60 \
	  --prefs $(SMOKE_DIR)/hash-debug.json | grep -v '^campaign' > $(SMOKE_DIR)/hash-debug.txt
	@grep -q '^hash ' $(SMOKE_DIR)/hash-release.txt || { echo "determinism: no fingerprints printed"; exit 1; }
	@diff -u $(SMOKE_DIR)/hash-release.txt $(SMOKE_DIR)/hash-debug.txt || \
	  { echo "determinism: the release and debug builds play differently"; exit 1; }
	@for i in 0 1 2 3 4 5 6 7; do ./$(BUILD)/mergefront --headless --dump-level $$i > $(SMOKE_DIR)/level$$i.json || exit 1; done
	# The real renderer on software GL, no display needed, its pictures judged: level 1 played by the bot
	# for 300 frames, and the busiest fight.
	SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./$(BUILD)/mergefront --autoplay --frames 300 \
	  --screenshot $(SMOKE_DIR)/shot.png --prefs $(SMOKE_DIR)/shot-prefs.json --report-fps
	./$(BUILD)/mergefront_shot_check $(SMOKE_DIR)/shot.png
	SDL_VIDEODRIVER=offscreen ./$(BUILD)/mergefront_render_bench --screenshot $(SMOKE_DIR)/fight.png
	./$(BUILD)/mergefront_shot_check $(SMOKE_DIR)/fight.png
	bash scripts/gallery $(BUILD)

# The moments of the game as pictures under $(BUILD)/gallery/, each checked to be a real picture.
gallery: build
	bash scripts/gallery $(BUILD)

# The browser build: build-web/mergefront.html with its .js, .wasm and .data (emscripten from Debian).
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: setup
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DMF_WERROR=ON >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the browser build on this machine only; SERVE_ADDRESS=0.0.0.0 opens it to the network.
SERVE_ADDRESS ?= 127.0.0.1
SERVE_PORT    ?= 8080
serve: web
	python3 scripts/serve_web.py --root $(WEB_BUILD) --bind $(SERVE_ADDRESS) --port $(SERVE_PORT)

# The browser build played in headless chromium by tests/web (puppeteer-core, installed by scripts/setup).
web-check: web build
	node tests/web/browser_test.js --build $(WEB_BUILD) --shot-check $(BUILD)/mergefront_shot_check \
	  --out $(SMOKE_DIR)/web

# The level and chunk reader (with the validator and the level build) and the prefs reader under
# libFuzzer, FUZZ_SECONDS each, seeded from data/. Needs clang: `scripts/setup fuzz` installs it.
fuzz-build:
	@bash scripts/setup fuzz
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMF_FUZZ=ON -DMF_WITH_SDL=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target mergefront_fuzz_level mergefront_fuzz_prefs

fuzz: fuzz-build
	bash scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	./$(BUILD)/mergefront_bench --benchmark_min_time=0.05

FORMAT_SOURCES = find src tests bench tools cmake fuzz -name '*.cpp' -o -name '*.hpp'

format:
	@$(FORMAT_SOURCES) | xargs clang-format -i

format-check: setup
	@$(FORMAT_SOURCES) | xargs clang-format --dry-run -Werror

# A Debian package of the game, from the build above.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(FUZZ_BUILD)
