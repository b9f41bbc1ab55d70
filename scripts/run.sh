#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Brevan. On a machine
# without a display the application runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/app/brevan
else
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/src/app/brevan
fi
