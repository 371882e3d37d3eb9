# Runs at install time: writes the launcher entry whose Exec is the installed
# executable under the prefix chosen for this install.
# In: QUILLSTONE_ENTRY_TEMPLATE, QUILLSTONE_ENTRY_OUTPUT, QUILLSTONE_BINDIR.

include("${CMAKE_CURRENT_LIST_DIR}/InstalledExecutable.cmake")

if(executable MATCHES "^[A-Za-z0-9/._+-]+$")
  set(QUILLSTONE_DESKTOP_EXEC "${executable}")
else()
  # A path with other characters is quoted: inside the quotes, the double
  # quote, backquote, dollar sign and backslash are escaped with a backslash,
  # and '%' is doubled so that it cannot start a field code.
  string(REPLACE "\\" "\\\\" quoted "${executable}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  # The entry's string values escape each backslash once more.
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(QUILLSTONE_DESKTOP_EXEC "\"${quoted}\"")
endif()

configure_file("${QUILLSTONE_ENTRY_TEMPLATE}" "${QUILLSTONE_ENTRY_OUTPUT}" @ONLY)
