# SPDX-License-Identifier: GPL-2.0-or-later
# sidpanel_soname(VAR LIBRARY_FILE): the soname of a shared library the program opens when first
# needed, as the loader would record it had the program been linked to it: the build's own
# library decides which interface version is opened.
function(sidpanel_soname var file)
  get_filename_component(real "${file}" REALPATH)
  set(soname "")
  if(CMAKE_READELF)
    execute_process(COMMAND ${CMAKE_READELF} -d "${real}" OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "Library soname: \\[([^]]+)\\]")
      set(soname "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT soname)
    get_filename_component(name "${real}" NAME)
    if(name MATCHES "^(.+\\.so\\.[0-9]+)")
      set(soname "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT soname)
    message(FATAL_ERROR "cannot tell the soname of ${file}")
  endif()
  set(${var} "${soname}" PARENT_SCOPE)
endfunction()
