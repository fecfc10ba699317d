# The releases as CHANGELOG.md lists them, newest first under headings "## 1.0.0 - 2026-12-22".
# The top entry must name this project's version; its date is the release date that the manual
# pages and the package carry in place of the build time, so that two builds of one commit are
# the same byte for byte. Sets SORTERS_RELEASE_DATE (2026-12-22) and SORTERS_RELEASE_EPOCH, its
# midnight UTC in seconds since 1970.
set(SORTERS_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${SORTERS_CHANGELOG})
set(SORTERS_RELEASE_HEADING
    "^## ([0-9]+[.][0-9]+[.][0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")

file(STRINGS ${SORTERS_CHANGELOG} top_entry REGEX "^## " LIMIT_COUNT 1)
if(NOT top_entry MATCHES "${SORTERS_RELEASE_HEADING}")
  message(FATAL_ERROR "CHANGELOG.md: the top entry is not '## VERSION - YYYY-MM-DD'")
endif()
if(NOT CMAKE_MATCH_1 VERSION_EQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the top entry is ${CMAKE_MATCH_1}, the project ${PROJECT_VERSION}")
endif()
set(SORTERS_RELEASE_DATE ${CMAKE_MATCH_2})

# Sets OUT to the seconds from 1970 to the day DATE (YYYY-MM-DD) at midnight UTC.
function(epoch_seconds date out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" parts "${date}")
  # Days since 1970-01-01, counted in eras of 400 years from 0000-03-01 so that the leap day
  # ends a year.
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100
                        + (153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR seconds "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# Sets OUT to the day DATE (YYYY-MM-DD) at midnight UTC in the form of a Debian changelog's
# trailer, such as "Tue, 22 Dec 2026 00:00:00 +0000". Fails on a day that does not exist.
function(debian_date date out)
  epoch_seconds(${date} seconds)
  # string(TIMESTAMP) names the weekday and the month of the time SOURCE_DATE_EPOCH gives.
  set(build_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${seconds})
  string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(TIMESTAMP checked "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${build_epoch}")
  if(NOT checked STREQUAL date)
    message(FATAL_ERROR "CHANGELOG.md: ${date} is not a date")
  endif()
  set(${out} "${stamp}" PARENT_SCOPE)
endfunction()

# The top entry's day must exist; the packages take their files' times from it.
debian_date(${SORTERS_RELEASE_DATE} release_stamp)
epoch_seconds(${SORTERS_RELEASE_DATE} SORTERS_RELEASE_EPOCH)

# Writes CHANGELOG.md as a Debian changelog to OUT: one entry a release, by MAINTAINER, each of
# its paragraphs and list items one item of the entry.
function(write_debian_changelog out maintainer)
  file(STRINGS ${SORTERS_CHANGELOG} lines)
  set(text "")
  set(entry "")
  foreach(line IN LISTS lines ITEMS "## end")
    if(line MATCHES "^## ")
      if(entry)
        string(APPEND text "${entry}\n -- ${maintainer}  ${stamp}\n")
      endif()
      if(line MATCHES "${SORTERS_RELEASE_HEADING}")
        debian_date(${CMAKE_MATCH_2} stamp)
        set(entry "${PROJECT_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
        if(text)
          string(PREPEND entry "\n")
        endif()
        set(new_item TRUE)
      endif()
    elseif(NOT entry)
      # The title and the words above the first release.
    elseif(line STREQUAL "")
      set(new_item TRUE)
    elseif(line MATCHES "^- (.*)")
      string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
      set(new_item FALSE)
    elseif(new_item)
      string(APPEND entry "  * ${line}\n")
      set(new_item FALSE)
    else()
      string(STRIP "${line}" line)
      string(APPEND entry "    ${line}\n")
    endif()
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()
