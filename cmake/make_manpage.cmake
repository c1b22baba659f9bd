# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the manual page from the program's --help: PROGRAM --help | TOOL VERSION DATE > OUT.
# In English whatever language the builder chose for the window.
execute_process(COMMAND ${PROGRAM} --lang en --help OUTPUT_FILE ${OUT}.help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${failed}")
endif()
execute_process(COMMAND ${TOOL} ${VERSION} ${DATE} INPUT_FILE ${OUT}.help OUTPUT_FILE ${OUT}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the manual page could not be made from --help: ${failed}")
endif()
file(REMOVE ${OUT}.help)
# Installed compressed, as Debian keeps manual pages (-n: no name or time inside, so the same page
# gives the same bytes).
execute_process(COMMAND gzip -9 -n -c ${OUT} OUTPUT_FILE ${OUT}.gz RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip of the manual page failed: ${failed}")
endif()
