# Packages made with cpack from a build folder:
#   cpack --config build/CPackSourceConfig.cmake   the source tarball kolvina-VERSION.tar.gz
#   cpack --config build/CPackConfig.cmake         the installed tree as kolvina-VERSION-Linux.tar.gz
#   cpack -G DEB --config build/CPackConfig.cmake  the Debian package kolvina_VERSION_amd64.deb
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Kolvina developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-merge puzzle on a board of hexagons")
set(CPACK_PACKAGE_CONTACT "The Kolvina developers <developers@kolvina.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kolvina.com/")
set(CPACK_GENERATOR TGZ)
# Installed programs carry no symbols (a package's size, and what Debian asks of one).
set(CPACK_STRIP_FILES ON)

# The Debian package. Its Depends are what dpkg-shlibdeps finds the program linked against, and the
# packages below, which a scan of the program cannot find: the libraries it opens itself at run
# time (engine/sdl/*Library.h name them) and the fonts it draws its texts with.
set(KOLVINA_DEB_RUNTIME_DEPENDS
    libsdl2-ttf-2.0-0 # libSDL2_ttf-2.0.so.0: texts
    libfontconfig1 # libfontconfig.so.1: finds a face for each language's texts
    fonts-dejavu-core # Latin and Cyrillic faces, regular and bold
    fonts-wqy-microhei # Chinese, Japanese and Korean
)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${KOLVINA_DEB_RUNTIME_DEPENDS}")
# A bold face for Chinese, Japanese and Korean titles; without it they are drawn regular, larger.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package's long description (cpack indents it, and writes the empty line as Debian wants).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kolvina is a single-player number puzzle on a board of hexagonal cells.
Every tile shows a power of two. Drag a chain through neighbouring tiles of
the same number, or of the number one step above, and lift to merge the chain
into its last tile: the sum goes to your score and new tiles fall in from
above. The game ends when no two neighbouring tiles match; three tips (light,
remove, undo) help along the way.

It plays with the mouse, the keyboard alone or a game pad, in twelve
languages.")
# The program goes to /usr/games in the Debian package.
configure_file("${PROJECT_SOURCE_DIR}/packaging/DebianGamesFolder.cmake.in"
               "${PROJECT_BINARY_DIR}/packaging/DebianGamesFolder.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_BINARY_DIR}/packaging/DebianGamesFolder.cmake")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}")
# Everything of the source tree but build folders, version control and what editors and scripts
# leave behind. The patterns are matched against full paths, so those for the tree's top are
# anchored at it, whatever folders it sits in. CPack reads them back from a generated file, hence
# the doubled backslashes.
string(REGEX REPLACE "([][+.*()^$?|\\{}])" "\\\\\\\\\\1" top "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${top}/\\\\.git(/|$)"
    "^${top}/build[^/]*(/|$)"
    "^${top}/out(/|$)"
    "^${top}/_CPack_Packages(/|$)"
    "^${top}/${PROJECT_NAME}-[0-9][^/]*\\\\.tar\\\\.gz$"
    "/__pycache__(/|$)"
    "\\\\.pyc$"
    "\\\\.swp$"
    "~$"
    "/compile_commands\\\\.json$")
include(CPack)
