# The two commands a newcomer types: `make run` and `make test`.
# Each installs the Debian packages it needs that are missing, then builds
# what it needs: `make run` the desktop program alone, `make test` everything.

BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

# The desktop program: the compiler, Qt and fast_float for reading numbers,
# and the faces its windows are drawn in.
RUN_PACKAGES := cmake make g++ pkg-config qt6-base-dev libgl-dev qt6-qpa-plugins libfast-float-dev \
                fonts-liberation fonts-dejavu-core
# The page: emscripten and node; its faces are cut down with fontTools,
# which writes woff2 through brotli, and its script, which stands inside the
# page, is bundled from its modules by esbuild and shortened by terser, as
# is the program's glue; its pictures go as lossless WebP (webp's cwebp),
# a quarter smaller than the desktop's PNGs and the same pixels.
WEB_PACKAGES := cmake make g++ libfast-float-dev emscripten nodejs node-terser esbuild \
                python3-fonttools python3-brotli fonts-liberation fonts-dejavu-core webp
# Everything the build and the tests need on a fresh Debian 12.
# The tests also build the core to wasm (GoogleTest from its sources) and
# run it under node. The second Liberation Sans and the desktop themes are
# there so that every run shows the window tests draw alike on a desktop
# that has them (tests/users_desktop.sh). poppler-utils counts and draws the
# sheets the page prints (tests/web/print.test.mjs).
PACKAGES := $(RUN_PACKAGES) $(WEB_PACKAGES) \
            libgtest-dev libgmock-dev libbenchmark-dev locales poppler-utils \
            fonts-liberation2 qt6ct qt6-gtk-platformtheme gnome-themes-extra \
            desktop-file-utils appstream dpkg-dev file lintian man-db \
            weston qt6-wayland libweston-10-dev xvfb xauth dbus-daemon at-spi2-core openbox \
            googletest
# What each build asks for (cmake/parts.cmake): a part asked for that cannot
# be built stops the configure, naming the package that is missing.
ALL_PARTS := -DKELDORA_GUI=ON -DKELDORA_WEB=ON -DKELDORA_WASM_CORE=ON
# Only for fuzzing: clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev
# Only for looking at the windows as a person does.
SCREEN_PACKAGES := xvfb xauth x11-utils imagemagick
# Only for looking at the windows under dark and high-contrast desktop themes.
THEME_PACKAGES := qt6-gtk-platformtheme qt6ct
# Only for listening with Orca, the screen reader, as its users do.
LISTEN_PACKAGES := orca openbox xvfb xauth xdotool x11-utils dbus-daemon dbus-bin \
                   at-spi2-core libglib2.0-bin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
# Only for measuring start-up: an X server to show the window, libxcb to watch it from outside.
BENCH_PACKAGES := xvfb xauth libxcb1-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Installs those of the named Debian packages that are missing.
define install-missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${db:Status-Status}\n' $$p 2>/dev/null | grep -qx installed || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing: $$missing"; \
	    $(SUDO) apt-get update && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
endef

.PHONY: web web-run web-deps bench-web web-test-deps web-test-debs all deps run-deps bench-deps fuzz-deps fuzz screen-deps build run test sanitize bench screenshots themed-screenshots listen listen-web package clean

all: build

run-deps:
	$(call install-missing,$(RUN_PACKAGES))

web-deps:
	$(call install-missing,$(WEB_PACKAGES))

deps:
	$(call install-missing,$(PACKAGES))
	@# A comma-decimal locale, so the tests can show that it changes no result.
	@if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$$'; then \
	    $(SUDO) sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen && $(SUDO) locale-gen; \
	fi

fuzz-deps: deps
	$(call install-missing,$(FUZZ_PACKAGES))

screen-deps: deps
	$(call install-missing,$(SCREEN_PACKAGES))

# Configured again each time, so that what was installed since is found.
build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(ALL_PARTS)
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: no tests, no page, no wasm core.
run: run-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKELDORA_GUI=ON
	cmake --build $(BUILD) -j $(JOBS) --target Keldora
	$(BUILD)/app/Keldora

# The build makes the page too; the browser tests drive it with their own
# modules, which configure looks for.
test: deps web-test-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(ALL_PARTS) -DKELDORA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (default 60) seconds; fails on any finding.
FUZZ_BUILD ?= $(BUILD)-fuzz
fuzz: fuzz-deps
	bash fuzz/run.sh $(FUZZ_BUILD)

# Every test, the window tests included, under AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer; any report fails the run.
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDORA_SANITIZE=ON \
	    -DKELDORA_GUI=ON -DKELDORA_TESTS=ON -DKELDORA_WASM_CORE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

bench-deps: deps
	$(call install-missing,$(BENCH_PACKAGES))

# Start-up is timed against an empty window, alternating the two in one run.
bench: bench-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKELDORA_GUI=ON -DKELDORA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	$(BUILD)/bench/core_bench
	xvfb-run -a -s "-screen 0 1280x800x24" $(BUILD)/bench/startup_bench $(BUILD)/app/Keldora $(BUILD)/bench/floor_window
	$(BUILD)/bench/solve_press_bench
	$(BUILD)/bench/window_memory_bench

# The Debian package, keldora_<version>_<arch>.deb in the build directory.
package: build
	cd $(BUILD) && cpack -G DEB

# Each window in the light palette, at scale 1 and at scale 2, drawn as the
# picture test draws it: the test compares the windows with these.
SHOTS ?= packaging/screenshots
screenshots: screen-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKELDORA_GUI=ON -DKELDORA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target keldora_screenshots
	QT_SCALE_FACTOR=1 xvfb-run -a -s "-screen 0 1280x800x24" $(BUILD)/tests/keldora_screenshots --light $(SHOTS)
	QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2560x1600x24" $(BUILD)/tests/keldora_screenshots --light $(SHOTS)/scale2

themed-screenshots: screen-deps
	$(call install-missing,$(THEME_PACKAGES))
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKELDORA_GUI=ON -DKELDORA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target keldora_screenshots
	bash tests/themed_screenshots.sh $(BUILD) $(BUILD)/themed-screenshots

# Drives the main window with the keyboard under Orca, one journey after
# another, and keeps what Orca said in $(BUILD)/listen/<journey>.log.
JOURNEYS ?= pick keys solve mistake boxes open review title
listen: build
	$(call install-missing,$(LISTEN_PACKAGES))
	@mkdir -p $(BUILD)/listen
	@for j in $(JOURNEYS); do \
	    bash tests/orca/listen.sh $(BUILD)/listen/$$j.log tests/orca/$$j.steps -- $(BUILD)/app/Keldora \
	        2>$(BUILD)/listen/$$j.stderr || exit 1; \
	    echo "== $$j"; sed -e 's/^SPEECH OUTPUT: //' $(BUILD)/listen/$$j.log; \
	done

# The same for the page in Debian's chromium, served on this computer alone;
# boxes is the desktop's journey, which the page takes alike.
WEB_JOURNEYS ?= web_task boxes web_windows
listen-web: web
	$(call install-missing,$(LISTEN_PACKAGES) chromium nodejs)
	@mkdir -p $(BUILD)/listen
	@for j in $(WEB_JOURNEYS); do \
	    bash tests/orca/listen.sh $(BUILD)/listen/$$j.log tests/orca/$$j.steps -- \
	        bash tests/orca/web_page.sh $(BUILD)/web 2>$(BUILD)/listen/$$j.stderr || exit 1; \
	    echo "== $$j"; sed -e 's/^SPEECH OUTPUT: //' $(BUILD)/listen/$$j.log; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

# --- the browser edition ----------------------------------------------------
# The same core and windows, built by emscripten into $(BUILD)/web: index.html
# with its files for any static web server, and keldora.html, one file that
# works opened from disk. The build makes it with everything else (its target
# page, in a tree of its own, $(BUILD)/web-cmake); this makes the page alone,
# with the page's packages alone.
WEB_PORT ?= 8080

web: web-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKELDORA_WEB=ON
	cmake --build $(BUILD) -j $(JOBS) --target page

# Serves the page on this computer and prints its address.
web-run: web
	node forms/web/serve.mjs $(BUILD)/web $(WEB_PORT)

# Cold first visits of the page on slow networks, against two floor pages
# without the program, in Debian's chromium, served over HTTP/2 and brotli as
# a static host serves them; openssl makes the bench's throwaway certificate.
BENCH_WEB_PACKAGES := openssl
bench-web: web web-test-deps
	$(call install-missing,$(BENCH_WEB_PACKAGES))
	node bench/web_load_bench.mjs $(BUILD)/web

# --- the browser tests ------------------------------------------------------
# The page in Debian's headless chromium and firefox-esr, driven as a person
# does through puppeteer-core and checked with axe-core (both from npm, as
# tests/web/package-lock.json pins them). No browser is ever downloaded.
# ctest's web test opens the page that the build made in $(BUILD)/web.
WEB_TEST_PACKAGES := chromium firefox-esr nodejs npm
# Stands for the modules installed from the lock file: installed again only
# when the lock file changes, so that a run needs no registry once it has them.
WEB_TEST_MODULES := tests/web/node_modules/.installed

# The browsers' driver follows them as Debian's security updates bring them:
# an older chromium or firefox-esr than the package lists offer is brought up
# to date (an old Firefox ESR refuses the driver's scripts and emulations).
BROWSERS := chromium firefox-esr

web-test-debs:
	$(call install-missing,$(filter-out npm,$(WEB_TEST_PACKAGES)))
	@stale=$$(for p in $(BROWSERS); do \
	    installed=$$(dpkg-query -W -f='$${Version}' $$p 2>/dev/null); \
	    candidate=$$(LC_ALL=C apt-cache policy $$p 2>/dev/null | sed -n 's/^ *Candidate: //p'); \
	    [ -n "$$candidate" ] && [ "$$candidate" != "(none)" ] && [ "$$installed" != "$$candidate" ] && echo $$p; \
	done); \
	if [ -n "$$stale" ]; then \
	    echo "Bringing up to date: $$stale"; \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$stale; \
	fi
	@# A node from elsewhere may bring its own npm, which Debian's would conflict with.
	@command -v npm >/dev/null || { $(SUDO) apt-get update && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends npm; }

$(WEB_TEST_MODULES): tests/web/package-lock.json tests/web/package.json | web-test-debs
	cd tests/web && npm ci --ignore-scripts --no-audit --no-fund
	touch $@

web-test-deps: web-test-debs $(WEB_TEST_MODULES)
