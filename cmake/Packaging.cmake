# The Debian package, built by CPack's DEB generator from the normal build (make package).
#
# Install components:
#   Unspecified  the programs and the sample exam under the prefix: every install
#   desktop      the icons and the desktop entry under the prefix: cmake --install only
#   manual       the manual pages and the bash completion under the prefix: cmake --install only
#   system       the links in /usr/bin, and in /usr/share the desktop entry, icons, AppStream
#                metainfo, manual pages, completion, copyright, changelog and lintian
#                overrides: installed only by name (EXCLUDE_FROM_ALL), so only into the package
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
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary is the control file's synopsis line; the description follows it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose printable exam papers from PNG question images")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvane composes a printable exam paper as a PDF from a question bank of PNG
images and a JSON exam list, and shows it in its own window. Questions flow
down two columns per A4 page with their numbers, difficulty stars, answers and
explanations; a student paper, a solutions booklet and an answer key can be
written beside the teacher paper.
.
The program quorvane-build writes the papers without a window. A sample exam
is installed in /opt/velmorra/kestrune, the program folder read by default.")

include(CPack)

find_program(QUORVANE_GZIP gzip REQUIRED)
add_subdirectory(packaging)
