# The service origin is compiled into the shell: reject anything that is not a
# bare https origin (no user info, path, query or fragment) before it gets there.
function(quillstone_check_service_origin origin)
  set(host "([a-z0-9]([a-z0-9-]*[a-z0-9])?)(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*")
  set(ipv6 "\\[[0-9a-f:.]+\\]")
  if(NOT origin MATCHES "^https://(${host}|${ipv6})(:[0-9]+)?$")
    message(FATAL_ERROR
      "QUILLSTONE_SERVICE_ORIGIN must be a bare https origin in lower case, such as "
      "https://app.example.com or https://localhost:8443 (no path, query, fragment, "
      "user name or trailing slash); got \"${origin}\"")
  endif()
  if(origin MATCHES ":([0-9]+)$")
    if(CMAKE_MATCH_1 GREATER 65535)
      message(FATAL_ERROR "QUILLSTONE_SERVICE_ORIGIN has an invalid port: \"${origin}\"")
    endif()
  endif()
endfunction()

