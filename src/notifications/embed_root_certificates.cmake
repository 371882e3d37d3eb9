# Writes a C++ source that holds the bytes of a PEM bundle, so the program
# carries its trusted roots and never reads the system's store.
# Usage: cmake -DINPUT=<pem> -DOUTPUT=<cpp> -P embed_root_certificates.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"notifications/root_certificates.h\"\n\n"
  "namespace quillstone::notifications {\n\n"
  "namespace {\n"
  "const unsigned char PUBLIC_ROOTS[${size} + 1] = {\n${bytes}0x00};\n"
  "}  // namespace\n\n"
  "std::string_view public_root_certificates() {\n"
  "  return {reinterpret_cast<const char*>(PUBLIC_ROOTS), ${size}};\n"
  "}\n\n"
  "}  // namespace quillstone::notifications\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
