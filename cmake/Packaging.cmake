# The Debian package, built by CPack's DEB generator from the normal build (make package).
#
# Install components:
#   Unspecified  the programs and the sample exam under the prefix: every install
#   desktop      the icons and the desktop entry under the prefix: cmake --install only
#   manual       the manual pages and the bash completion under the prefix: cmake --install only
#   system       the links in /usr/bin, and in /usr/share the desktop entry, icons, AppStream
#                metainfo, manual pages, completion, copyright, changelog and lintian
#                overrides: installed only by name (EXCLUDE_FROM_ALL), so only into the package;
#                it also takes the compiler's .comment note out of the packaged programs
# The package holds Unspecified and system, always under /opt/velmorra/kestrune: that is the
# program folder the programs read by default, whatever prefix the build was configured with.

set(QUORVANE_PACKAGE_PREFIX /opt/velmorra/kestrune)
set(QUORVANE_PACKAGE_MAINTAINER "Quorvane maintainers <maintainers@velmorra.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Folders made by an install get these whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Velmorra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${QUORVANE_PACKAGE_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified system)

set(CPACK_DEBIAN_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Korean fonts the papers embed and Qt's own Korean texts (dialogs and buttons); the
# shared libraries are added by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum, qt6-translations-l10n")
# The maps poppler-based readers (pdftoppm, Evince, ...) need to draw the Korean fonts the
# teacher paper names without carrying them: without them its title, numbers and stars are
# missing. Recommended, not depended on, as the programs run without it; apt installs
# recommended packages unless told not to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS poppler-data)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# The system's folders that no package owns, taken out of the package's data after CPack wrote
# it, so that removing Quorvane never removes them; the preinst makes /opt where it has gone.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/preinst)
set(CPACK_QUORVANE_UNOWNED_FOLDERS ./opt/)
find_program(QUORVANE_TAR tar REQUIRED)
find_program(QUORVANE_GZIP gzip REQUIRED)
set(CPACK_QUORVANE_AR ${CMAKE_AR})
set(CPACK_QUORVANE_TAR ${QUORVANE_TAR})
set(CPACK_QUORVANE_GZIP ${QUORVANE_GZIP})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/DropUnownedFolders.cmake)
# The summary is the control file's synopsis line; the description follows it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose printable exam papers from PNG question images")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvane composes a printable exam paper as a PDF from a question bank of PNG
images and a JSON exam list, and shows it in its own window. Questions flow
down two columns per A4 page with their numbers, difficulty stars, answers and
explanations; a student paper, a solutions booklet and an answer key can be
written beside the teacher paper.
.
The program quorvane-build writes the papers without a window, the answer
sheet among them; quorvane-grade grades scanned answer sheets and writes the
scores and an item analysis. A sample exam is installed in
/opt/velmorra/kestrune, the program folder read by default.")

include(CPack)

add_subdirectory(packaging)
