# Copies each shipped sound file from SRC to DST unless DST already has a file of that name.
file(MAKE_DIRECTORY "${DST}")
file(GLOB shipped "${SRC}/*")
foreach(f IN LISTS shipped)
  get_filename_component(name "${f}" NAME)
  if(NOT EXISTS "${DST}/${name}")
    file(COPY "${f}" DESTINATION "${DST}")
  endif()
endforeach()
