# Runs at build or test time (cmake -P): extracts the translatable texts of
# the sources, the launcher entry and the software-centre description into a
# template, and either writes it to TEMPLATE (MODE update; the file is left
# alone when only its date would change) or fails when TEMPLATE differs
# (MODE check).
# In: XGETTEXT, SOURCE_DIR, TEMPLATE, TEXT_DOMAIN, MODE.

# Sorted, without source locations: files moving between folders do not
# change the template, only texts do.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/packaging/*.desktop.in"
     "${SOURCE_DIR}/packaging/*.metainfo.xml")
list(SORT sources)
list(APPEND sources ${entries})

string(RANDOM LENGTH 8 suffix)
set(fresh "${TEMPLATE}.${suffix}.new")
execute_process(
  COMMAND "${XGETTEXT}" --from-code=UTF-8 --sort-output --no-location --no-wrap "--package-name=${TEXT_DOMAIN}"
          --add-comments=TRANSLATORS: --keyword --keyword=translate --keyword=translate_plural:1,2
          --keyword=translate_in_context:1c,2 --keyword=Name --keyword=GenericName --keyword=Comment
          --keyword=Keywords "--output=${fresh}" ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE "${fresh}")
  message(FATAL_ERROR "xgettext failed: ${errors}")
endif()

# The messages of a template, without the date that every extraction changes.
function(template_messages path out)
  set(text "")
  if(EXISTS "${path}")
    file(READ "${path}" text)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

template_messages("${fresh}" extracted)
template_messages("${TEMPLATE}" kept)
if(extracted STREQUAL kept)
  file(REMOVE "${fresh}")
elseif(MODE STREQUAL "check")
  file(REMOVE "${fresh}")
  message(FATAL_ERROR "${TEMPLATE} is not current: build the target quillstone-pot and update the translations")
else()
  file(RENAME "${fresh}" "${TEMPLATE}")
  message(STATUS "updated ${TEMPLATE}")
endif()
