# Included by the install-time scripts: sets `executable` to the installed
# executable's absolute path under the prefix chosen for this install.
# In: QUILLSTONE_BINDIR.

set(bindir "${QUILLSTONE_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(executable "${bindir}/quillstone-desktop")
if(executable MATCHES "[\n\r]")
  message(FATAL_ERROR "the install path of the executable cannot hold a line break: ${executable}")
endif()
