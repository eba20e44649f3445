#!/usr/bin/env bash
# Checks the layout of the sources, builds Orvane with its tests and benchmarks and runs every
# test headless, then builds the tests again with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them there. Its builds are build-tests/ and build-asan/; the README's run command
# builds build/, which this script leaves alone.
# ORVANE_WERROR=ON in the environment makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
werror=${ORVANE_WERROR:-OFF}

# At the end, also after a failure: the wall time and the CPU time (user and system, of this
# script and every program it ran).
report_times() {
    local cpu
    cpu=$(mktemp)
    times >"$cpu"
    awk -v wall="$SECONDS" '
        { for (i = 1; i <= NF; ++i) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] } }
        END { printf "Test command: %dm%02ds wall time, %dm%02ds CPU time\n",
                     wall / 60, wall % 60, total / 60, total % 60 }' "$cpu"
    rm -f "$cpu"
}
trap report_times EXIT

# The sources keep the layout of .clang-format.
echo "Checking the format of the sources (clang-format)"
find app core theme acoustics fileformats ui plots drivers entry enclosure report tests benchmarks \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR="$werror"
cmake --build build-tests -j"$jobs"
ctest --test-dir build-tests --output-on-failure -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCHMARKS=OFF \
    -DORVANE_WERROR="$werror"
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$jobs"
