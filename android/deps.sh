#!/usr/bin/env bash
# The Android build's libraries, at the versions Debian 12 gives the desktop build:
# - fetches every source into android/third_party (SDL2 2.26.5, SDL2_image 2.6.3, SDL2_mixer 2.6.2 and
#   SDL2_ttf 2.20.1 are built later by the game's own CMake run, as SDL's Android template builds them);
# - builds the others for one ABI with the NDK's toolchain into android/build/prefix/ABI, static where
#   the library allows, and copies the shared ones into android/build/jniLibs/ABI for the APK.
#
#   android/deps.sh [ABI]      ABI: arm64-v8a (default), armeabi-v7a, x86_64 or x86
#
# Needs ANDROID_NDK_HOME (NDK r25c, 25.2.9519653), and on the host cmake >= 3.25, ninja, make, perl, curl,
# tar and unzip. A library already installed in the prefix is not built again (delete the prefix to redo).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ABI="${1:-arm64-v8a}"
API=24
TP="$HERE/third_party"
PREFIX="$HERE/build/prefix/$ABI"
WORK="$HERE/build/deps/$ABI"
JOBS="$(nproc 2>/dev/null || echo 2)"
: "${ANDROID_NDK_HOME:?set ANDROID_NDK_HOME to the Android NDK r25c (25.2.9519653)}"
TOOLCHAIN="$ANDROID_NDK_HOME/build/cmake/android.toolchain.cmake"
LLVM="$ANDROID_NDK_HOME/toolchains/llvm/prebuilt/linux-x86_64/bin"
case "$ABI" in
  arm64-v8a) triple=aarch64-linux-android openssl_target=android-arm64 ;;
  armeabi-v7a) triple=armv7a-linux-androideabi openssl_target=android-arm ;;
  x86_64) triple=x86_64-linux-android openssl_target=android-x86_64 ;;
  x86) triple=i686-linux-android openssl_target=android-x86 ;;
  *) echo "deps: unknown ABI $ABI" >&2; exit 2 ;;
esac
mkdir -p "$TP" "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$WORK" "$HERE/build/jniLibs/$ABI"

# fetch FOLDER URL: unpacks the archive at URL into third_party/FOLDER unless it is there.
fetch() {
  local folder="$1" url="$2" file
  [ -d "$TP/$folder" ] && return 0
  file="$TP/${url##*/}"
  echo "deps: fetching $url"
  curl -fL --retry 3 -o "$file.part" "$url"
  mv "$file.part" "$file"
  case "$file" in
    *.zip) unzip -q -o -d "$TP" "$file" ;;
    *) tar -xf "$file" -C "$TP" ;;
  esac
  rm -f "$file"
  [ -d "$TP/$folder" ] || { echo "deps: $url did not unpack into $folder" >&2; exit 1; }
}

# cmake_lib FOLDER MARKER [CMAKE ARGS...]: configures, builds and installs one CMake project unless
# MARKER (a path below the prefix) already exists.
cmake_lib() {
  local folder="$1" marker="$2"
  shift 2
  [ -e "$PREFIX/$marker" ] && return 0
  echo "deps: building $folder for $ABI"
  cmake -S "$TP/$folder" -B "$WORK/$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DANDROID_ABI="$ABI" -DANDROID_PLATFORM="android-$API" \
    -DANDROID_STL=c++_shared -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$WORK/$folder" -j "$JOBS"
  cmake --install "$WORK/$folder"
}

gh=https://github.com
fetch SDL2-2.26.5 "$gh/libsdl-org/SDL/releases/download/release-2.26.5/SDL2-2.26.5.tar.gz"
fetch SDL2_image-2.6.3 "$gh/libsdl-org/SDL_image/releases/download/release-2.6.3/SDL2_image-2.6.3.tar.gz"
fetch SDL2_mixer-2.6.2 "$gh/libsdl-org/SDL_mixer/releases/download/release-2.6.2/SDL2_mixer-2.6.2.tar.gz"
fetch SDL2_ttf-2.20.1 "$gh/libsdl-org/SDL_ttf/releases/download/release-2.20.1/SDL2_ttf-2.20.1.tar.gz"
# SDL_ttf's FreeType and HarfBuzz (SDL2TTF_VENDORED) when the archive came without them.
if [ ! -f "$TP/SDL2_ttf-2.20.1/external/freetype/CMakeLists.txt" ]; then
  (cd "$TP/SDL2_ttf-2.20.1/external" && ./download.sh)
fi
fetch box2d-2.4.1 "$gh/erincatto/box2d/archive/refs/tags/v2.4.1.tar.gz"
fetch recastnavigation-1.6.0 "$gh/recastnavigation/recastnavigation/archive/refs/tags/v1.6.0.tar.gz"
fetch tweeny-3.2.0 "$gh/mobius3/tweeny/archive/refs/tags/v3.2.0.tar.gz"
fetch json-3.11.2 "$gh/nlohmann/json/archive/refs/tags/v3.11.2.tar.gz"
fetch fmt-9.1.0 "$gh/fmtlib/fmt/archive/refs/tags/9.1.0.tar.gz"
fetch spdlog-1.10.0 "$gh/gabime/spdlog/archive/refs/tags/v1.10.0.tar.gz"
fetch bullet3-3.24 "$gh/bulletphysics/bullet3/archive/refs/tags/3.24.tar.gz"
fetch cpp-httplib-0.11.4 "$gh/yhirose/cpp-httplib/archive/refs/tags/v0.11.4.tar.gz"
fetch hiredis-0.14.1 "$gh/redis/hiredis/archive/refs/tags/v0.14.1.tar.gz"
fetch openssl-3.0.15 "$gh/openssl/openssl/releases/download/openssl-3.0.15/openssl-3.0.15.tar.gz"
fetch sqlite-amalgamation-3400100 "https://www.sqlite.org/2022/sqlite-amalgamation-3400100.zip"

cmake_lib fmt-9.1.0 lib/libfmt.a -DFMT_TEST=OFF -DFMT_DOC=OFF
cmake_lib spdlog-1.10.0 lib/libspdlog.a -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF
cmake_lib json-3.11.2 include/nlohmann/json.hpp -DJSON_BuildTests=OFF -DJSON_Install=ON
cmake_lib box2d-2.4.1 lib/libbox2d.a -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib recastnavigation-1.6.0 include/recastnavigation/Recast.h -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
cmake_lib tweeny-3.2.0 include/tweeny/tweeny.h -DTWEENY_BUILD_EXAMPLES=OFF -DTWEENY_BUILD_DOCUMENTATION=OFF
cmake_lib bullet3-3.24 lib/pkgconfig/bullet.pc -DINSTALL_LIBS=ON -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
# hiredis 0.14 builds a shared library only: it goes into the APK beside libmain.so.
cmake_lib hiredis-0.14.1 lib/pkgconfig/hiredis.pc
cp -f "$PREFIX"/lib/libhiredis.so* "$HERE/build/jniLibs/$ABI/" 2>/dev/null || true

# OpenSSL (libcrypto and libssl, static) through its own Configure for Android.
if [ ! -e "$PREFIX/lib/libcrypto.a" ]; then
  echo "deps: building openssl-3.0.15 for $ABI"
  mkdir -p "$WORK/openssl"
  (cd "$WORK/openssl" &&
    ANDROID_NDK_ROOT="$ANDROID_NDK_HOME" PATH="$LLVM:$PATH" "$TP/openssl-3.0.15/Configure" "$openssl_target" \
      -D__ANDROID_API__="$API" no-shared no-tests no-apps --prefix="$PREFIX" --libdir=lib &&
    PATH="$LLVM:$PATH" make -j "$JOBS" && PATH="$LLVM:$PATH" make install_sw)
fi

# SQLite's amalgamation, one file, compiled straight into a static library.
if [ ! -e "$PREFIX/lib/libsqlite3.a" ]; then
  echo "deps: building sqlite 3.40.1 for $ABI"
  "$LLVM/$triple$API-clang" -O2 -fPIC -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$TP/sqlite-amalgamation-3400100/sqlite3.c" -o "$WORK/sqlite3.o"
  "$LLVM/llvm-ar" rcs "$PREFIX/lib/libsqlite3.a" "$WORK/sqlite3.o"
  cp -f "$TP/sqlite-amalgamation-3400100/sqlite3.h" "$TP/sqlite-amalgamation-3400100/sqlite3ext.h" "$PREFIX/include/"
fi

# cpp-httplib is one header; its pkg-config file, as Debian's names it, says how the services use it.
cp -f "$TP/cpp-httplib-0.11.4/httplib.h" "$PREFIX/include/"
cat >"$PREFIX/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$PREFIX
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library (header only)
Version: 0.11.4
Cflags: -I\${includedir} -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
Libs: -L\${libdir} -lssl -lcrypto -lz
PC

echo "deps: the libraries for $ABI are in $PREFIX"
