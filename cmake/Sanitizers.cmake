# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build when
# QUILLSTONE_SANITIZE is on. Undefined behaviour ends the process like a memory
# error does, so no finding scrolls past unnoticed.
option(QUILLSTONE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(QUILLSTONE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)

if(QUILLSTONE_SANITIZE)
  add_compile_options(${QUILLSTONE_SANITIZER_FLAGS})
  add_link_options(${QUILLSTONE_SANITIZER_FLAGS})
endif()

# For code loaded into a process that is not instrumented (the engine's web
# processes): such a process refuses a library that needs the sanitizer runtime.
function(quillstone_without_sanitizers target)
  if(QUILLSTONE_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

# The sanitize test preset writes every report here (one file per process), so
# a report from the shell under an integration test is not lost with its output.
if(QUILLSTONE_SANITIZE)
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/reports")
endif()
