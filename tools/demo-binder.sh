#!/bin/sh
# Set up, build and open the binder program on a demo binder of three pages.
# Without a display it runs under a virtual one (xvfb-run). Usage:
# tools/demo-binder.sh
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bin/folvane-demo"
fi
exec "$BUILD_DIR/bin/folvane-demo"
