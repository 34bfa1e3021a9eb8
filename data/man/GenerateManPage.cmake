# Writes the manual page of one program from its --help and --version output and an include
# file of the sections help2man cannot know, then a copy gzipped as Debian installs it.
# Run with cmake -P and -D: HELP2MAN, GZIP, PROGRAM, INCLUDE, OUTPUT (the page; the gzipped
# copy is OUTPUT.gz). The page is named after PROGRAM's file name.
foreach(variable HELP2MAN GZIP PROGRAM INCLUDE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GenerateManPage: ${variable} is not set")
  endif()
endforeach()

# The help shows the default user folder of whoever runs it; the page shows it under "~".
unset(ENV{XDG_DATA_HOME})
set(ENV{HOME} "~")
# The window program reads its options before it needs a display; this keeps it from
# looking for one all the same.
set(ENV{QT_QPA_PLATFORM} "offscreen")
# The page's date comes from SOURCE_DATE_EPOCH when the build sets one.

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--include=${INCLUDE}"
          "--output=${OUTPUT}.tmp" "${PROGRAM}"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${errors}")
endif()

# Renamed only when whole, so a failed run never leaves a page that looks current.
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

execute_process(COMMAND "${GZIP}" -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${OUTPUT}")
endif()
