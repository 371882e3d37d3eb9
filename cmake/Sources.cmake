# Adds to `out` those of the given files (relative to the current source
# folder) that exist, so a folder builds while its files are being written.
function(quillstone_existing out)
  set(found)
  foreach(f ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
      list(APPEND found "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library of the given existing sources, or an interface library
# when none exists yet.
function(quillstone_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
  quillstone_existing(sources ${arg_SOURCES})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${arg_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${arg_LINK})
  endif()
endfunction()
