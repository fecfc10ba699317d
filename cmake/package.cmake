# What an installation holds beside the programs, and the packages made of it: `cpack -G DEB` in
# a Linux build, `cpack -G ZIP` in a Windows one. A Unix installation is laid out the way Debian
# wants it (the manual pages and the changelog compressed, the licence as a machine-readable
# copyright file), so the Debian package is the installation itself; a Windows one carries the
# texts plain.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The sorters developers")
set(CPACK_PACKAGE_CONTACT "Sorters maintainers <maintainers@users.noreply.c-seed-2da809a2.example>")
if(WIN32)
  set(SORTERS_COMPRESSED_DOCS OFF)
else()
  set(SORTERS_COMPRESSED_DOCS ON)
  find_program(SORTERS_GZIP gzip REQUIRED
               DOC "Compresses the installed manual pages and the changelog")
endif()

# Installs FILE into DESTINATION as NAME, and in a Unix installation compressed as NAME.gz the way
# Debian wants it: gzip -9 for the smallest file, -n so that no name or time makes two builds of
# one commit differ.
function(install_doc file destination name)
  if(NOT SORTERS_COMPRESSED_DOCS)
    install(FILES ${file} DESTINATION ${destination} RENAME ${name})
    return()
  endif()
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${destination}/${name}.gz)
  get_filename_component(folder ${compressed} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${SORTERS_GZIP} -9 -n -c ${file} OUTPUT_FILE ${compressed}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${SORTERS_CHANGELOG} DESTINATION .)
else()
  # Debian's copyright file quotes the licence with each line indented and a blank line as " .".
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/LICENSE)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license REGEX "^Copyright \\(c\\) ")
  string(REGEX REPLACE "^Copyright \\(c\\) " "" SORTERS_COPYRIGHT "${license}")
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^.*\n\n(Permission )" "\\1" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " SORTERS_LICENSE_TEXT " ${license}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in copyright @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The package is Debian-native (its version has no Debian revision), so its one changelog is
  # changelog.gz, in Debian's format, made from CHANGELOG.md.
  write_debian_changelog(${PROJECT_BINARY_DIR}/changelog "${CPACK_PACKAGE_CONTACT}")
  install_doc(${PROJECT_BINARY_DIR}/changelog ${CMAKE_INSTALL_DOCDIR} changelog)
endif()

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "heapsorter and quicksorter ask for a number of elements, read that
many 32-bit integers from standard input, echo them and print them sorted:
heapsorter largest first, quicksorter smallest first.")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_STRIP_FILES ON)
# The Debian package's files bear the release date rather than the build time (cpack reads
# SOURCE_DATE_EPOCH, unless the caller has set it), so two packages of one commit are the same.
file(WRITE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "  set(ENV{SOURCE_DATE_EPOCH} ${SORTERS_RELEASE_EPOCH})\n"
     "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
