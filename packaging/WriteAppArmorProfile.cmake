# Runs at install time: writes the AppArmor profile that names the installed
# executable under the prefix chosen for this install.
# In: QUILLSTONE_PROFILE_TEMPLATE, QUILLSTONE_PROFILE_OUTPUT, QUILLSTONE_BINDIR.

include("${CMAKE_CURRENT_LIST_DIR}/InstalledExecutable.cmake")

if(executable MATCHES "^[A-Za-z0-9/._+-]+$")
  set(QUILLSTONE_PROFILE_PATH "${executable}")
else()
  # Quoted, with the pattern characters and quotes escaped, so the profile
  # attaches to this one path only.
  string(REGEX REPLACE "([][\\\\\"*?{}^,])" "\\\\\\1" quoted "${executable}")
  set(QUILLSTONE_PROFILE_PATH "\"${quoted}\"")
endif()

configure_file("${QUILLSTONE_PROFILE_TEMPLATE}" "${QUILLSTONE_PROFILE_OUTPUT}" @ONLY)
