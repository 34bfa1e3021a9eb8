# Run by CPack after it has written the package (CPACK_POST_BUILD_SCRIPTS). CPack lists every
# folder above the package's files in its data, /opt among them. dpkg removes a folder a package
# lists, on removal, once it is empty and no other package lists it, and no package lists /opt
# (base-files makes it without owning it): so the entries of such folders are taken out of the
# data archive here, and the package is put together again. Everything else stays as CPack
# wrote it: the entries are deleted from the archive in place, and the members keep their order.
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
  quorvane_run("${CPACK_QUORVANE_GZIP}" -d data.tar.gz)
  # Fails on a name the archive lacks, so a change in CPack's naming is not passed over.
  quorvane_run("${CPACK_QUORVANE_TAR}" --delete --no-recursion --file data.tar
               ${CPACK_QUORVANE_UNOWNED_FOLDERS})
  quorvane_run("${CPACK_QUORVANE_GZIP}" -9 -n data.tar)
  file(REMOVE "${package}")
  # D: member headers with no time stamp and owner 0, the same for every run.
  quorvane_run("${CPACK_QUORVANE_AR}" rcD "${package}" debian-binary control.tar.gz data.tar.gz)
  file(REMOVE_RECURSE "${work}")
endforeach()
