# Writes a C++ source that holds the bytes of the public root certificates, so
# the program carries its trusted roots and never reads the system's store.
# The roots are the separate *.crt files of a folder (the root set as shipped),
# never a merged bundle, which also holds whatever a machine's owner added.
# Usage: cmake -DINPUT_DIR=<folder> -DOUTPUT=<cpp> -P embed_root_certificates.cmake
file(GLOB certificates "${INPUT_DIR}/*.crt")
list(SORT certificates)
if(NOT certificates)
  message(FATAL_ERROR "no root certificates (*.crt) in ${INPUT_DIR}: install the ca-certificates package")
endif()
set(bundle "")
foreach(certificate ${certificates})
  file(READ "${certificate}" one)
  string(APPEND bundle "${one}\n")
endforeach()
file(WRITE "${OUTPUT}.pem" "${bundle}")
file(READ "${OUTPUT}.pem" hex HEX)
file(REMOVE "${OUTPUT}.pem")
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT_DIR}/*.crt; do not edit.\n"
  "#include \"notifications/https/root_certificates.h\"\n\n"
  "namespace quillstone::notifications {\n\n"
  "namespace {\n"
  "const unsigned char PUBLIC_ROOTS[${size} + 1] = {\n${bytes}0x00};\n"
  "}  // namespace\n\n"
  "std::string_view public_root_certificates() {\n"
  "  return {reinterpret_cast<const char*>(PUBLIC_ROOTS), ${size}};\n"
  "}\n\n"
  "}  // namespace quillstone::notifications\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
