# Where the shell's message catalogues live. The executable finds them at a
# fixed path relative to its own folder, as it finds the page bridge: once
# installed that is <bindir>/<relative path> (the prefix's locale folder), and
# the build tree mirrors it next to the executable's build folder.
#
# Sets QUILLSTONE_TEXT_DOMAIN, QUILLSTONE_LOCALE_RELATIVE_DIR and
# QUILLSTONE_LOCALE_BUILD_DIR (where the build puts the .mo files).
set(QUILLSTONE_TEXT_DOMAIN "quillstone-desktop")
file(RELATIVE_PATH QUILLSTONE_LOCALE_RELATIVE_DIR "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LOCALEDIR}")
# The executable is built in src/app of the build tree.
get_filename_component(QUILLSTONE_LOCALE_BUILD_DIR
                       "${PROJECT_BINARY_DIR}/src/app/${QUILLSTONE_LOCALE_RELATIVE_DIR}" ABSOLUTE)

# quillstone_translation_template_command(<update|check> <out-var>)
# The command that writes the translations' template from the sources
# (update), or fails when the committed one is not current (check).
function(quillstone_translation_template_command mode out)
  find_program(QUILLSTONE_XGETTEXT xgettext REQUIRED)
  set(${out}
      "${CMAKE_COMMAND}" "-DXGETTEXT=${QUILLSTONE_XGETTEXT}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
      "-DTEMPLATE=${PROJECT_SOURCE_DIR}/po/${QUILLSTONE_TEXT_DOMAIN}.pot" "-DTEXT_DOMAIN=${QUILLSTONE_TEXT_DOMAIN}"
      "-DMODE=${mode}" -P "${PROJECT_SOURCE_DIR}/cmake/TranslationTemplate.cmake"
      PARENT_SCOPE)
endfunction()
