# Installs the program as a desktop program (`make install`) and packs the same
# tree as a Debian package (`make package`, cpack -G DEB).
#
#   bin/brivel                                  the program
#   share/brivel/brivel.chm                     its help (found from bin/ as ../share/brivel)
#   share/applications/brivel.desktop           the menu entry, opening .bz and .ses
#   share/mime/packages/brivel.xml              the two file types
#   share/icons/hicolor/scalable/apps/brivel.svg
#   share/doc/brivel/                           README.md, examples/
#   share/man/man1/brivel.1                     the command line
#
# The program's Russian for Qt's own buttons comes from Debian's Qt translations.

include(GNUInstallDirs)

set(BRIVEL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/brivel)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${packaging}/brivel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/brivel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${packaging}/brivel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${BRIVEL_DOCDIR})
install(FILES ${packaging}/brivel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${BRIVEL_DOCDIR}/examples)

set(BRIVEL_MAINTAINER "Brivel developers <brivel@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME brivel)
set(CPACK_PACKAGE_VENDOR "Brivel")
set(CPACK_PACKAGE_CONTACT "${BRIVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop shell for decision-tree knowledge bases")
set(CPACK_PACKAGE_DESCRIPTION
  "Brivel consults decision-tree knowledge bases: it asks the questions of a\n"
  "tree, follows the answers to a conclusion, steps back and forward along\n"
  "them and saves a consultation as a session to resume later. In Author mode\n"
  "it also builds knowledge bases. The interface is in Russian.")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n" ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; what the program loads at run time
# is named here: Qt's platform plugins (only recommended by libqt6gui6), the
# Russian of Qt's standard buttons, the image readers of the pictures (SVG, and
# more formats), and the fonts the windows ask for: the
# look-alikes of Tahoma and MS Sans Serif (fonts-wine), DejaVu Sans for the
# diagrams and, condensed, for bold texts (fonts-dejavu-core, -extra), and
# Liberation Sans where Arial is asked for; and the Russian dictionary the
# spell check reads (hunspell itself comes from dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-translations-l10n, libqt6svg6, qt6-image-formats-plugins, fonts-wine, fonts-dejavu-core, fonts-dejavu-extra, fonts-liberation2 | fonts-liberation, hunspell-ru")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")

include(CPack)
