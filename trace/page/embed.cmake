# Makes the C++ header that holds the page of --trace-page: trace_page.html with trace_page.js put
# in place of @TRACE_SCRIPT@, cut at @TRACE_DATA@ into the text before the numbers and the text
# after them. Run as cmake -DSOURCE_DIR=... -DOUTPUT=... -P embed.cmake.
file(READ ${SOURCE_DIR}/trace_page.html page)
file(READ ${SOURCE_DIR}/trace_page.js script)
string(TOLOWER "${script}" lower)
string(FIND "${lower}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "trace_page.js must not hold </script: it would end the page's script")
endif()
string(REPLACE "@TRACE_SCRIPT@\n" "${script}" page "${page}")
string(FIND "${page}" "@TRACE_DATA@\n" cut)
if(cut EQUAL -1)
  message(FATAL_ERROR "trace_page.html has no line @TRACE_DATA@ for the numbers")
endif()
string(SUBSTRING "${page}" 0 ${cut} head)
math(EXPR after "${cut} + 13")
string(SUBSTRING "${page}" ${after} -1 tail)
foreach(part IN ITEMS head tail)
  string(FIND "${${part}}" ")page\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "the page holds )page\", which would end its raw string literal")
  endif()
endforeach()
file(WRITE ${OUTPUT}.new
     "// Made by trace/page/embed.cmake from trace_page.html and trace_page.js: do not edit.\n"
     "#pragma once\n\n#include <string_view>\n\nnamespace sorters::detail {\n\n"
     "// The page of --trace-page before its numbers, and after them.\n"
     "inline constexpr std::string_view kTracePageHead = R\"page(${head})page\";\n"
     "inline constexpr std::string_view kTracePageTail = R\"page(${tail})page\";\n\n"
     "}  // namespace sorters::detail\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
