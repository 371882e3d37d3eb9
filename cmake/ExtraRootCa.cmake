# The extra root certificates compiled in are trusted for the service host.
# A test authority (whose key lies in a build tree) must never reach a build
# for a real origin.

# Sets `out` to TRUE when the origin's host is a loopback name or address.
function(quillstone_is_loopback_origin origin out)
  if(origin MATCHES "^https://(localhost|127\\.[0-9.]+|\\[::1\\])(:[0-9]+)?$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Fails when `ca_file` is a test authority and the origin is not loopback. A
# test authority is one in a "test-certs" folder, one equal to this tree's, or
# one whose subject is the test authority's.
function(quillstone_check_extra_root_ca origin ca_file)
  if(ca_file STREQUAL "")
    return()
  endif()
  quillstone_is_loopback_origin("${origin}" loopback)
  if(loopback)
    return()
  endif()
  set(test_ca FALSE)
  if(ca_file MATCHES "(^|/)test-certs/")
    set(test_ca TRUE)
  endif()
  if(EXISTS "${ca_file}" AND EXISTS "${CMAKE_BINARY_DIR}/test-certs/ca.pem")
    file(SHA256 "${ca_file}" given)
    file(SHA256 "${CMAKE_BINARY_DIR}/test-certs/ca.pem" ours)
    if(given STREQUAL ours)
      set(test_ca TRUE)
    endif()
  endif()
  find_program(QUILLSTONE_OPENSSL openssl)
  if(EXISTS "${ca_file}" AND QUILLSTONE_OPENSSL)
    execute_process(COMMAND "${QUILLSTONE_OPENSSL}" x509 -noout -subject -in "${ca_file}"
                    OUTPUT_VARIABLE subject ERROR_QUIET)
    if(subject MATCHES "QuillStone Test CA")
      set(test_ca TRUE)
    endif()
  endif()
  if(test_ca)
    message(FATAL_ERROR
      "QUILLSTONE_EXTRA_ROOT_CA is the tests' certificate authority (${ca_file}) while "
      "QUILLSTONE_SERVICE_ORIGIN is ${origin}: a build for a real service must not trust it. "
      "Configure with -DQUILLSTONE_EXTRA_ROOT_CA= (empty), or use a loopback origin for the stand-in service.")
  endif()
endfunction()
