#!/usr/bin/env bash
# Builds the tests with a sanitizer in a build folder of their own and runs
# them; any report fails the run.
#
#   scripts/sanitize.sh [KIND [TEST_REGEX [TARGET...]]]
#
# KIND is what -fsanitize= takes: "address,undefined" (the default, folder
# build-asan) or "thread" (folder build-tsan); any other kind gets
# build-<kind>. TEST_REGEX limits the tests run (ctest -R); TARGETs limit what
# is built (default: everything but the benchmarks). BREVAN_TEST_EXCLUDE,
# when set, is a pattern of tests left out (ctest -E).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kind=${1:-address,undefined}
regex=${2:-}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")

case "$kind" in
  address,undefined|undefined,address) dir=build-asan ;;
  thread) dir=build-tsan ;;
  *) dir=build-${kind//,/-} ;;
esac

# GCC leaves the check of a double converted to an integer it cannot hold
# out of "undefined": it is asked for by name.
sanitize=$kind
case "$kind" in
  *undefined*) sanitize="$kind,float-cast-overflow" ;;
esac
# Line tables are all a report's stack needs (-g1): the full debug
# information of every Qt type would double the build's time.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=$sanitize"
case "$kind" in
  *undefined*) flags="$flags -fno-sanitize-recover=undefined,float-cast-overflow" ;;
esac

# Reports end the program with a failing status. The suppressions: a leak
# inside Qt's font set-up (fontconfig), listed in .ci/lsan.supp, and for
# ThreadSanitizer the memory calls made inside Qt and GLib, which are not
# built with it (.ci/tsan.supp).
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/.ci/tsan.supp"
export QT_QPA_PLATFORM=offscreen
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

# The font families the tests lay the windows out with (fetched once).
bash scripts/test-fonts.sh

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitize" \
  -DBREVAN_TESTS_UNOPTIMIZED=ON -DBREVAN_BENCH=OFF >/dev/null
if ((${#targets[@]})); then
  cmake --build "$dir" --target "${targets[@]}"
else
  cmake --build "$dir"
fi

args=(--test-dir "$dir" --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}")
if [ -n "$regex" ]; then args+=(-R "$regex"); fi
# Test programs left unbuilt on purpose are not failures.
exclude=${BREVAN_TEST_EXCLUDE:-}
if ((${#targets[@]})); then exclude=${exclude:+$exclude|}_NOT_BUILT; fi
if [ -n "$exclude" ]; then args+=(-E "$exclude"); fi
ctest "${args[@]}"
