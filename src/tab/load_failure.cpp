#include "tab/load_failure.h"

namespace quillstone::tab {

LoadFailure classify_load_failure(ErrorSource source, int code, bool network_available) {
  const LoadFailure no_route = network_available ? LoadFailure::Unreachable : LoadFailure::Offline;
  switch (source) {
    case ErrorSource::EngineNetwork:
      // Unknown schemes and missing files are the policy's business, not the network's.
      return code == error_code::ENGINE_NETWORK_FAILED || code == error_code::ENGINE_NETWORK_TRANSPORT
                 ? no_route
                 : LoadFailure::None;
    case ErrorSource::EnginePolicy:
    case ErrorSource::EnginePlugin:
    case ErrorSource::EngineDownload:
      return LoadFailure::None;
    case ErrorSource::Tls:
      return LoadFailure::Insecure;
    case ErrorSource::Resolver:
      return no_route;
    case ErrorSource::Io:
      switch (code) {
        case error_code::IO_CANCELLED:
          return LoadFailure::None;
        case error_code::IO_TIMED_OUT:
        case error_code::IO_HOST_UNREACHABLE:
        case error_code::IO_NETWORK_UNREACHABLE:
          return no_route;
        default:
          return LoadFailure::Unreachable;  // refused, reset, closed: a server that is there but not
                                            // answering
      }
    case ErrorSource::Other:
      break;
  }
  return LoadFailure::Unreachable;
}

}  // namespace quillstone::tab
