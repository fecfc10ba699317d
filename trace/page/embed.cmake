# Makes the C++ header that holds the page of --trace-page: trace_page.html with the page's script
# put in place of @TRACE_SCRIPT@, cut at @TRACE_DATA@ into the text before the numbers and the text
# after them, and the text that ends one block of the numbers and begins the next (the block's end
# as the text after begins with it, then its start as the text before ends with it). The script is
# its modules in the order below, one blank line between two: each module's top-level names are the
# later modules' to use, as in one file. Run as cmake -DSOURCE_DIR=... -DOUTPUT=... -P embed.cmake.
set(TRACE_PAGE_MODULES
    data.js      # the trace-data block read into the input and each step's changes
    steps.js     # the array at a step, its caption and its marks
    inner.js     # each call's comparisons and exchanges, replayed and checked, and their counts
    code.js      # the routine's lines beside the picture and the sentence of each step
    bars.js      # the bars and the values under them
    tree.js      # the heap as a tree
    controls.js  # the facts line, the buttons, the slider, the keys and the address
)
file(READ ${SOURCE_DIR}/trace_page.html page)
set(script "")
foreach(module IN LISTS TRACE_PAGE_MODULES)
  file(READ ${SOURCE_DIR}/${module} text)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</script" inside)
  if(NOT inside EQUAL -1)
    message(FATAL_ERROR "${module} must not hold </script: it would end the page's script")
  endif()
  if(NOT script STREQUAL "")
    string(APPEND script "\n")
  endif()
  string(APPEND script "${text}")
endforeach()
string(REPLACE "@TRACE_SCRIPT@\n" "${script}" page "${page}")
string(FIND "${page}" "@TRACE_DATA@\n" cut)
if(cut EQUAL -1)
  message(FATAL_ERROR "trace_page.html has no line @TRACE_DATA@ for the numbers")
endif()
string(SUBSTRING "${page}" 0 ${cut} head)
math(EXPR after "${cut} + 13")
string(SUBSTRING "${page}" ${after} -1 tail)
string(FIND "${head}" "<script" open_at REVERSE)
string(FIND "${tail}" "</script>\n" close_at)
if(open_at EQUAL -1 OR NOT close_at EQUAL 0)
  message(FATAL_ERROR "@TRACE_DATA@ must be the only line of a <script> element of its own")
endif()
string(SUBSTRING "${head}" ${open_at} -1 open)
string(SUBSTRING "${tail}" 0 10 close)
foreach(part IN ITEMS head tail)
  string(FIND "${${part}}" ")page\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "the page holds )page\", which would end its raw string literal")
  endif()
endforeach()
file(WRITE ${OUTPUT}.new
     "// Made by trace/page/embed.cmake from trace_page.html and the script's modules: do not edit.\n"
     "#pragma once\n\n#include <string_view>\n\nnamespace sorters::detail {\n\n"
     "// The page of --trace-page before its numbers, and after them.\n"
     "inline constexpr std::string_view kTracePageHead = R\"page(${head})page\";\n"
     "inline constexpr std::string_view kTracePageTail = R\"page(${tail})page\";\n"
     "// What ends one block of the numbers and begins the next.\n"
     "inline constexpr std::string_view kTracePageCut = R\"page(${close}${open})page\";\n\n"
     "}  // namespace sorters::detail\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
