# quillstone_add_library(<name> SOURCES <file>... [LINK <target>...])
#
# A static library of one area. Every area keeps its pure code (no toolkit,
# no network, no bus) in `quillstone_<area>_core` and its GTK/WebKit glue in
# `quillstone_<area>`; sources are listed by name, so a missing file fails the
# build. Includes are written from src/ ("platform/app/app.h"); which folder may
# include which is checked by scripts/check-layers.
function(quillstone_add_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${arg_LINK})
endfunction()
