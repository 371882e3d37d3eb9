# Runs at install time: writes the AppArmor profile that names the installed
# executable under the prefix chosen for this install.
# In: QUILLSTONE_PROFILE_TEMPLATE, QUILLSTONE_PROFILE_OUTPUT, QUILLSTONE_BINDIR.

set(bindir "${QUILLSTONE_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(executable "${bindir}/quillstone-desktop")
if(executable MATCHES "[\n\r]")
  message(FATAL_ERROR "the install path of the executable cannot hold a line break: ${executable}")
endif()

if(executable MATCHES "^[A-Za-z0-9/._+-]+$")
  set(QUILLSTONE_PROFILE_PATH "${executable}")
else()
  # Quoted, with the pattern characters and quotes escaped, so the profile
  # attaches to this one path only.
  string(REGEX REPLACE "([][\\\\\"*?{}^,])" "\\\\\\1" quoted "${executable}")
  set(QUILLSTONE_PROFILE_PATH "\"${quoted}\"")
endif()

configure_file("${QUILLSTONE_PROFILE_TEMPLATE}" "${QUILLSTONE_PROFILE_OUTPUT}" @ONLY)
