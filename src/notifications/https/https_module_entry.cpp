// The entry point of the stream's HTTPS module: everything else in it is
// hidden, so its copies of shared code never stand in for the shell's.
#include "config/version.h"
#include "notifications/https/curl_transport.h"
#include "notifications/interfaces/stream_transport.h"

// The build's version; a copy built to stand for another build sets its own.
#ifndef QUILLSTONE_HTTPS_MODULE_VERSION
#define QUILLSTONE_HTTPS_MODULE_VERSION quillstone::config::VERSION.data()
#endif

extern "C" __attribute__((visibility("default"))) const char* quillstone_stream_transport_version() {
  return QUILLSTONE_HTTPS_MODULE_VERSION;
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
