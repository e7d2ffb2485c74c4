# Packages made with cpack from a build folder:
#   cpack --config build/CPackSourceConfig.cmake   the source tarball kolvina-VERSION.tar.gz
#   cpack --config build/CPackConfig.cmake         the installed tree as kolvina-VERSION-Linux.tar.gz
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Kolvina developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A number-merge puzzle on a board of hexagons")
set(CPACK_GENERATOR TGZ)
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
