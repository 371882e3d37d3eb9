# A throwaway certificate authority for the test service on loopback, made
# once per build tree. The product trusts it only in a build for a loopback
# origin that names no extra root of its own.
set(QUILLSTONE_TEST_CERTS_DIR "${CMAKE_BINARY_DIR}/test-certs")
if(NOT EXISTS "${QUILLSTONE_TEST_CERTS_DIR}/server.pem")
  find_program(OPENSSL openssl REQUIRED)
  file(MAKE_DIRECTORY "${QUILLSTONE_TEST_CERTS_DIR}")
  file(WRITE "${QUILLSTONE_TEST_CERTS_DIR}/server.ext"
    "basicConstraints=CA:FALSE\n"
    "keyUsage=digitalSignature,keyEncipherment\n"
    "extendedKeyUsage=serverAuth\n"
    "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n")
  set(run ${CMAKE_COMMAND} -E chdir "${QUILLSTONE_TEST_CERTS_DIR}" ${OPENSSL})
  foreach(step
      "req;-x509;-newkey;rsa:2048;-nodes;-days;3650;-subj;/CN=QuillStone Test CA;-keyout;ca.key;-out;ca.pem;-addext;basicConstraints=critical,CA:TRUE;-addext;keyUsage=critical,keyCertSign,cRLSign"
      "req;-newkey;rsa:2048;-nodes;-subj;/CN=localhost;-keyout;server.key;-out;server.csr"
      "x509;-req;-in;server.csr;-CA;ca.pem;-CAkey;ca.key;-CAcreateserial;-days;3650;-extfile;server.ext;-out;server.pem"
      "req;-x509;-newkey;rsa:2048;-nodes;-days;3650;-subj;/CN=localhost;-keyout;untrusted.key;-out;untrusted.pem;-addext;subjectAltName=DNS:localhost,IP:127.0.0.1")
    execute_process(COMMAND ${run} ${step} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not make the test certificates (openssl ${step})")
    endif()
  endforeach()
endif()
# A plain variable, never the cache: the choice lasts for this configuration
# only, so a later one for another origin or without the tests cannot inherit it.
if(QUILLSTONE_EXTRA_ROOT_CA STREQUAL "" AND quillstone_loopback_origin)
  set(QUILLSTONE_EXTRA_ROOT_CA "${QUILLSTONE_TEST_CERTS_DIR}/ca.pem")
endif()
