// The entry point of the stream's HTTPS module: everything else in it is
// hidden, so its copies of shared code never stand in for the shell's.
#include "config/version.h"
#include "notifications/https/curl_transport.h"
#include "notifications/interfaces/stream_transport.h"

extern "C" __attribute__((visibility("default"))) const char* quillstone_stream_transport_version() {
  return quillstone::config::VERSION.data();
}

extern "C" __attribute__((visibility("default"))) void quillstone_build_stream_transport(
    quillstone::Result<std::unique_ptr<quillstone::notifications::StreamTransport>>* built) {
  auto transport = quillstone::notifications::CurlTransport::build();
  if (!transport.ok()) {
    *built = transport.error();
    return;
  }
  *built = std::unique_ptr<quillstone::notifications::StreamTransport>(std::move(transport).value());
}
