# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build when
# QUILLSTONE_SANITIZE is on. Undefined behaviour ends the process like a memory
# error does, so no finding scrolls past unnoticed.
option(QUILLSTONE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# Not the vptr check: it takes the shell's own copies of library templates
# (a shared_ptr's release, which the system's libraries bind to by name) for
# its own code, and then calls an object of an uninstrumented library whose
# type information is hidden a bad object. The engine's JavaScript runtime in
# the shell's process releases its objects that way.
set(QUILLSTONE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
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
