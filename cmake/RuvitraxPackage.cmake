# The Debian package, made by "make package": the install layout of GNUInstallDirs under /usr,
# with the run-time dependencies read from the shared libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruvitrax-show)
set(CPACK_PACKAGE_VENDOR "Ruvitrax Show developers")
set(CPACK_PACKAGE_CONTACT "Ruvitrax Show developers <ruvitrax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timetable editor and passenger information for public transport")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ruvitrax Show keeps the stations, lines, day groups and timetables of a town's public\n"
    "transport, finds journeys, draws schematic line maps and publishes a website with a\n"
    "timetable viewer. The command-line tool ruvitrax works on the same projects.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linked libraries do not name: Qt's platform plugins (without them the program cannot
# open a window) and the fonts the maps and result views are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
