# The desktop install and its Debian package (scripts/package builds both from a Release build).
#
# Layout below the prefix (/usr in the package):
#   lib/inkblade/game                  the program
#   share/inkblade/content/            the content, without its generators (_src/)
#   games/inkblade                     a link to the program, on the players' PATH (the desktop entry runs it)
#   share/applications/inkblade.desktop, share/icons/hicolor/{256x256,scalable}/apps/inkblade.*
# The program finds its content from its own folder, so the tree runs wherever it is unpacked. The fonts and
# libraries are the package's dependencies, not copies.

set(GAME_INSTALL_PROGRAM_DIR "lib/inkblade")
set(GAME_INSTALL_CONTENT_DIR "share/inkblade/content")
file(RELATIVE_PATH GAME_CONTENT_FROM_PROGRAM "/${GAME_INSTALL_PROGRAM_DIR}" "/${GAME_INSTALL_CONTENT_DIR}")

# `cmake --install` and the package install the game alone: they must not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Called once the targets exist (from the top-level CMakeLists.txt, after add_subdirectory(app)).
function(game_install_rules)
  target_compile_definitions(engine_platform PRIVATE GAME_CONTENT_FROM_PROGRAM="${GAME_CONTENT_FROM_PROGRAM}")

  install(TARGETS game RUNTIME DESTINATION "${GAME_INSTALL_PROGRAM_DIR}")
  install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${GAME_INSTALL_CONTENT_DIR}"
    PATTERN "_src" EXCLUDE PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE)
  # A relative link, so the unpacked tree stays whole wherever it lies.
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/inkblade\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${GAME_INSTALL_PROGRAM_DIR}/game\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ../${GAME_INSTALL_PROGRAM_DIR}/game\")")

  install(FILES "${CMAKE_SOURCE_DIR}/packaging/inkblade.desktop" DESTINATION share/applications)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/icon/inkblade.png" DESTINATION share/icons/hicolor/256x256/apps)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/icon/inkblade.svg" DESTINATION share/icons/hicolor/scalable/apps)
endfunction()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "inkblade")
set(CPACK_PACKAGE_VENDOR "InkStudio")
set(CPACK_PACKAGE_CONTACT "InkStudio <games@inkstudio.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ink-wash action game: a swordsman who gathers breath and dashes")
set(CPACK_PACKAGE_DESCRIPTION "A 2D ink-wash action game. The swordsman never walks: press and hold gathers \
breath and slows time while an aim line bounces off the walls; release dashes along it, striking every enemy \
on the way.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "inkblade")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://inkstudio.invalid/inkblade")
# The shared libraries' packages come from dpkg-shlibdeps (SDL2 and its image, mixer and TTF libraries,
# Box2D, Recast/Detour, Bullet, spdlog, fmt, SQLite, hiredis, OpenSSL); the fonts are read by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-arphic-ukai")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/package")
include(CPack)
