# Run by CPack after it has written the package (CPACK_POST_BUILD_SCRIPTS). CPack lists every
# folder above the package's files in its data, /opt among them. dpkg removes a folder a package
# lists, on removal, once it is empty and no other package lists it, and no package lists /opt
# (base-files makes it without owning it): so the entries of such folders are taken out of the
# data archive here, and the package is put together again. Everything else stays as CPack
# wrote it: the control archive as it is, the other members with their order, modes and times.
#
# Set by cmake/Packaging.cmake: CPACK_QUORVANE_UNOWNED_FOLDERS (archive names, "./opt/"),
# CPACK_QUORVANE_AR, CPACK_QUORVANE_TAR and CPACK_QUORVANE_GZIP.

function(quorvane_run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${work}" RESULT_VARIABLE status
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "taking the unowned folders out of ${package}: ${ARGN}: ${error}")
  endif()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(work "${package}.parts")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  quorvane_run("${CPACK_QUORVANE_AR}" x "${package}")
  foreach(member debian-binary control.tar.gz data.tar.gz)
    if(NOT EXISTS "${work}/${member}")
      message(FATAL_ERROR "${package} has no ${member}")
    endif()
  endforeach()
  # The archive is unpacked and written again from its own list of members, in their order,
  # less the unowned folders (tar's --delete mistakes the headers CPack's archives carry).
  execute_process(COMMAND "${CPACK_QUORVANE_TAR}" --list --quoting-style=literal --file data.tar.gz
                  WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" members "${members}")
  list(REMOVE_ITEM members "")
  foreach(folder IN LISTS CPACK_QUORVANE_UNOWNED_FOLDERS)
    list(FIND members "${folder}" found)
    if(found EQUAL -1)
      # A change in how CPack names the members is not passed over.
      message(FATAL_ERROR "${package} lists no ${folder}")
    endif()
    list(REMOVE_ITEM members "${folder}")
  endforeach()
  list(JOIN members "\n" kept)
  file(WRITE "${work}/kept" "${kept}\n")
  file(MAKE_DIRECTORY "${work}/data")
  quorvane_run("${CPACK_QUORVANE_TAR}" --extract --preserve-permissions --file data.tar.gz
               --directory data)
  file(REMOVE "${work}/data.tar.gz")
  quorvane_run("${CPACK_QUORVANE_TAR}" --create --format=gnu --owner=0 --group=0
               --numeric-owner --no-recursion --directory data --verbatim-files-from
               --files-from kept
               --file data.tar)
  quorvane_run("${CPACK_QUORVANE_GZIP}" -9 -n data.tar)
  file(REMOVE "${package}")
  # D: member headers with no time stamp and owner 0, the same for every run.
  quorvane_run("${CPACK_QUORVANE_AR}" rcD "${package}" debian-binary control.tar.gz data.tar.gz)
  file(REMOVE_RECURSE "${work}")
endforeach()
