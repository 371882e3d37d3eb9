# Registers the Python integration tests of one folder with CTest: one test
# per TestCase class whose name ends in "Test" or "Tests", so a failure names
# the behaviour. All of them share the stand-in service's port 47443. A class
# with a skipped case is reported to CTest as skipped, never as passed.
set(QUILLSTONE_INTEGRATION_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Options: LOG_AUDIT registers each class a second time ("<name>.log_audit")
# with every shell at trace level, the toolkit's and engine's messages
# forwarded, and its output searched for secrets.
function(quillstone_add_integration_tests python_file)
  cmake_parse_arguments(arg "LOG_AUDIT" "" "" ${ARGN})
  get_filename_component(module "${python_file}" NAME_WE)
  get_filename_component(area "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/${python_file}" class_lines
       REGEX "^class [A-Za-z0-9_]+(Test|Tests)\\(")
  set(binary "$<TARGET_FILE:quillstone-desktop>")
  foreach(line IN LISTS class_lines)
    string(REGEX REPLACE "^class ([A-Za-z0-9_]+)\\(.*" "\\1" class "${line}")
    set(name "integration.${area}.${class}")
    add_test(NAME "${name}"
             COMMAND /usr/bin/python3 "${QUILLSTONE_INTEGRATION_DIR}/lib/run_case.py" "${module}.${class}"
             WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "QUILLSTONE_BINARY=${binary};QUILLSTONE_TEST_CERTS=${QUILLSTONE_TEST_CERTS_DIR};PYTHONPATH=${QUILLSTONE_INTEGRATION_DIR}/lib;PYTHONDONTWRITEBYTECODE=1"
      RESOURCE_LOCK service_port
      SKIP_RETURN_CODE 77
      TIMEOUT 600
      LABELS integration)
    if(arg_LOG_AUDIT)
      add_test(NAME "${name}.log_audit"
               COMMAND /usr/bin/python3 "${QUILLSTONE_INTEGRATION_DIR}/lib/run_case.py" "${module}.${class}"
               WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
      set_tests_properties("${name}.log_audit" PROPERTIES
        ENVIRONMENT "QUILLSTONE_IT_LOG_AUDIT=1;QUILLSTONE_BINARY=${binary};QUILLSTONE_TEST_CERTS=${QUILLSTONE_TEST_CERTS_DIR};PYTHONPATH=${QUILLSTONE_INTEGRATION_DIR}/lib;PYTHONDONTWRITEBYTECODE=1"
        RESOURCE_LOCK service_port
        SKIP_RETURN_CODE 77
        TIMEOUT 600
        LABELS integration)
    endif()
  endforeach()
endfunction()
