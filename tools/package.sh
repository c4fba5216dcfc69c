#!/bin/sh
# Builds the Debian package valto-client_<version>_amd64.deb (into
# build-package/, or $BUILD_DIR) from a build of only what the package
# installs (BUILD_TESTING off): no tests, benchmarks or sanitizers; clang and
# lld, each target's sources in batches, -O2, no debug information. CPack's
# DEB generator makes the package, dpkg-shlibdeps its dependencies on the
# libraries it links.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVALTO_LINKER=lld \
    -DVALTO_UNITY=ON -DVALTO_DEBUG_INFO=none -DVALTO_OPTIMIZE=-O2 -DVALTO_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"
rm -f "$BUILD_DIR"/valto-client_*.deb
(cd "$BUILD_DIR" && cpack -G DEB)
ls "$BUILD_DIR"/valto-client_*.deb
