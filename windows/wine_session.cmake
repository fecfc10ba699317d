# Starts the wine session that a Windows build's tests share: one persistent wineserver for the
# prefix, and the prefix made or brought up to date. Without it every program run starts and
# stops a server of its own, which is slow, and a run that meets a server just then shutting down
# writes nothing.
#
# Usage: cmake -DWINE=<wine loader> -DWINESERVER=<wineserver> -P wine_session.cmake, with
# WINEPREFIX set. A server left from an earlier run is stopped first.
#
# The server, and the services that wineboot leaves running in the session, stay in the
# background: their standard descriptors lead nowhere, so that neither this script nor CTest waits
# for them to close a pipe.
file(MAKE_DIRECTORY $ENV{WINEPREFIX})
execute_process(COMMAND ${WINESERVER} --kill OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${WINESERVER} --persistent INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wineserver --persistent failed: ${failed}")
endif()
execute_process(COMMAND ${WINE} wineboot --init INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wineboot --init failed: ${failed}")
endif()
