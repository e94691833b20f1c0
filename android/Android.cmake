# The Android build: Gradle's externalNativeBuild (android/app/build.gradle) runs the repository's CMake
# project with the NDK's toolchain, and this file, included first, supplies the libraries. SDL and its
# image, mixer and TTF libraries are built from their sources in android/third_party, as SDL's Android
# template builds them; every other library comes from the prefix android/deps.sh built for this ABI.
set(GAME_ANDROID_THIRD_PARTY "${CMAKE_SOURCE_DIR}/android/third_party")
set(GAME_ANDROID_PREFIX "${CMAKE_SOURCE_DIR}/android/build/prefix/${ANDROID_ABI}")
if(NOT EXISTS "${GAME_ANDROID_PREFIX}/include/box2d" OR NOT EXISTS "${GAME_ANDROID_THIRD_PARTY}/SDL2-2.26.5")
  message(FATAL_ERROR "no libraries for ${ANDROID_ABI} in ${GAME_ANDROID_PREFIX}: run android/deps.sh ${ANDROID_ABI}")
endif()

# The phone runs the game, not its tests or benchmarks.
set(GAME_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GAME_BUILD_BENCH OFF CACHE BOOL "" FORCE)

list(APPEND CMAKE_FIND_ROOT_PATH "${GAME_ANDROID_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${GAME_ANDROID_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${GAME_ANDROID_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(OPENSSL_ROOT_DIR "${GAME_ANDROID_PREFIX}")
set(OPENSSL_USE_STATIC_LIBS TRUE)

# SDL as shared libraries, which SDL's activity loads by name (InkBladeActivity.getLibraries()).
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${GAME_ANDROID_THIRD_PARTY}/SDL2-2.26.5" third_party/SDL2 EXCLUDE_FROM_ALL)

# PNG through stb_image and SVG through nanosvg, both inside SDL_image: no other image library.
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_BACKEND_STB ON CACHE BOOL "" FORCE)
foreach(format AVIF JXL TIF WEBP)
  set(SDL2IMAGE_${format} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory("${GAME_ANDROID_THIRD_PARTY}/SDL2_image-2.6.3" third_party/SDL2_image EXCLUDE_FROM_ALL)

# The game's sounds and music are WAV: the formats that need other libraries stay out.
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
foreach(format OPUS FLAC MOD MIDI WAVPACK)
  set(SDL2MIXER_${format} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory("${GAME_ANDROID_THIRD_PARTY}/SDL2_mixer-2.6.2" third_party/SDL2_mixer EXCLUDE_FROM_ALL)

# FreeType and HarfBuzz from SDL_ttf's own external/ folder.
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
add_subdirectory("${GAME_ANDROID_THIRD_PARTY}/SDL2_ttf-2.20.1" third_party/SDL2_ttf EXCLUDE_FROM_ALL)
