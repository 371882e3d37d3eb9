// Stands for the HTTPS module of another build, as an upgrade installs it
// under a running shell: its version differs, and its entry must never run.
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) const char* quillstone_stream_transport_version() {
  return "0.0.0-another-build";
}

extern "C" __attribute__((visibility("default"))) void quillstone_build_stream_transport(void* /*built*/) {
  std::abort();
}
