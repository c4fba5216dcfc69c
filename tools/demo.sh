#!/bin/sh
# The main job: set up, build, start the demo school server on 127.0.0.1 and
# open the folder client on it. Usage: tools/demo.sh [--pupil]
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/dokubox-demo" ]; then
    exec "$BUILD_DIR/bin/dokubox-demo" "$@"
fi
echo "Everything is built in $BUILD_DIR/bin; the folder client cannot start yet."
