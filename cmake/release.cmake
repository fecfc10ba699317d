# The releases as CHANGELOG.md lists them, newest first under headings "## 1.0.0 - 2026-12-22".
# The top entry must name this project's version; its date is the release date that the manual
# pages and the package carry in place of the build time, so that two builds of one commit are
# the same byte for byte. Sets SORTERS_RELEASE_DATE (2026-12-22) and SORTERS_RELEASE_EPOCH, its
# midnight UTC in seconds since 1970. cmake/changelog.py reads the file: dates are Python's.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SORTERS_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(SORTERS_CHANGELOG_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/changelog.py)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${SORTERS_CHANGELOG} ${SORTERS_CHANGELOG_SCRIPT})

# Runs cmake/changelog.py with ARGN and sets OUT to what it prints; stops the build with its
# message when it fails.
function(run_changelog_script out)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${SORTERS_CHANGELOG_SCRIPT} ${ARGN}
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

run_changelog_script(release release ${SORTERS_CHANGELOG} ${PROJECT_VERSION})
list(GET release 0 SORTERS_RELEASE_DATE)
list(GET release 1 SORTERS_RELEASE_EPOCH)

# Writes CHANGELOG.md as a Debian changelog to OUT: one entry a release, by MAINTAINER, each of
# its paragraphs and list items one item of the entry.
function(write_debian_changelog out maintainer)
  run_changelog_script(ignored debian ${SORTERS_CHANGELOG} ${PROJECT_NAME} "${maintainer}" ${out})
endfunction()
