#!/usr/bin/env bash
# Cross-builds the program and its tests for Windows x86-64 with MinGW-w64 and
# runs every test under Wine, in a Wine prefix of its own; the install test
# packs the portable ZIP and starts the program from an unpacked copy.
# Qt for MinGW comes from ../shared/windows beside the project: unpacked from
# qt-mingw-6.4.2.tar.xz, or built by build-qt-mingw.sh (about 28 minutes);
# libxml2 likewise from libxml2-mingw-2.9.14.tar.xz or build-libxml2-mingw.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$(pwd)
shared=$(realpath -m "$project/../shared/windows")
out=$project/build-win
qt=$out/qt-mingw
libxml2=$out/libxml2-mingw-2.9.14
build=$out/project

scripts/install-deps.sh \
    cmake ninja-build xz-utils g++-mingw-w64-x86-64-posix mingw-w64-tools \
    qt6-base-dev-tools qt6-translations-l10n fonts-dejavu-core wine wine64 \
    libqt6svg6  # its copyright file goes into the ZIP

if [[ ! -f $qt/lib/cmake/Qt6/qt.toolchain.cmake ]]; then
    rm -rf "$qt"
    mkdir -p "$out"
    if [[ -f $shared/qt-mingw-6.4.2.tar.xz ]]; then
        tar xf "$shared/qt-mingw-6.4.2.tar.xz" -C "$out"
    else
        bash "$shared/build-qt-mingw.sh" "$out/qt-source" "$qt"
    fi
fi

# Qt's licence texts, which the ZIP carries.
qtLicenses=$out/qt-licenses-6.4.2
if [[ ! -d $qtLicenses ]]; then
    mkdir -p "$out"
    tar xf "$shared/qt-licenses-6.4.2.tar.xz" -C "$out"
fi

if [[ ! -f $libxml2/lib/cmake/libxml2-2.9.14/libxml2-config.cmake ]]; then
    rm -rf "$libxml2"
    mkdir -p "$out"
    archive=$shared/libxml2-mingw-2.9.14.tar.xz
    if [[ ! -f $archive ]]; then
        archive=$(bash "$shared/build-libxml2-mingw.sh" "$out/libxml2-source" | tail -n 1)
    fi
    tar xf "$archive" -C "$out"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSEITENLOTSE_QT_LICENSES_DIR="$qtLicenses" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr \
    -DLibXml2_DIR="$libxml2/lib/cmake/libxml2-2.9.14"
cmake --build "$build" --parallel "$(nproc)"

# A fresh prefix for every run; the first test makes it. Whatever the tests
# leave running in it ends before the script does.
export WINEPREFIX=$build/wineprefix
rm -rf "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
