#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The font families the tests lay the windows out with, in a folder of their own.
bash scripts/test-fonts.sh
# Test discovery runs the test programs during the build: no display needed.
export QT_QPA_PLATFORM=offscreen
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
