// The tab's pure decisions: which failures show a page of the window's own.
#include "tab/load_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillstone::tab {
namespace {

TEST(LoadFailure, ClassifiesWhatTheUserIsTold) {
  // A code has a meaning only together with its source, so both are given. The network flag says
  // whether the network was available when the load failed.
  struct Row {
    const char* name;
    ErrorSource source;
    int code;
    bool network;
    LoadFailure expected;
  };
  // None covers loads that were cancelled, refused or turned into something else, where no failure
  // page is due. Offline needs two things: an error that a missing network explains, and the flag
  // being false. The same resolver error is therefore Unreachable with a network and Offline
  // without one, while a refused connection stays Unreachable either way because a machine
  // answered. Tls errors are Insecure whatever the flag or code.
  const std::vector<Row> rows = {
      {"cancelled load", ErrorSource::EngineNetwork, error_code::ENGINE_NETWORK_CANCELLED, true,
       LoadFailure::None},
      {"refused navigation", ErrorSource::EnginePolicy, 102, true, LoadFailure::None},
      {"response turned download", ErrorSource::EnginePolicy, 100, true, LoadFailure::None},
      {"download error", ErrorSource::EngineDownload, 400, true, LoadFailure::None},
      {"unknown scheme", ErrorSource::EngineNetwork, 301, true, LoadFailure::None},
      {"cancelled i/o", ErrorSource::Io, error_code::IO_CANCELLED, false, LoadFailure::None},
      {"engine transport online", ErrorSource::EngineNetwork, error_code::ENGINE_NETWORK_TRANSPORT, true,
       LoadFailure::Unreachable},
      {"engine failure offline", ErrorSource::EngineNetwork, error_code::ENGINE_NETWORK_FAILED, false,
       LoadFailure::Offline},
      {"name not resolved online", ErrorSource::Resolver, 0, true, LoadFailure::Unreachable},
      {"name not resolved offline", ErrorSource::Resolver, 0, false, LoadFailure::Offline},
      {"timed out offline", ErrorSource::Io, error_code::IO_TIMED_OUT, false, LoadFailure::Offline},
      {"network unreachable offline", ErrorSource::Io, error_code::IO_NETWORK_UNREACHABLE, false,
       LoadFailure::Offline},
      {"host unreachable online", ErrorSource::Io, error_code::IO_HOST_UNREACHABLE, true,
       LoadFailure::Unreachable},
      {"refused, even offline: something answered", ErrorSource::Io, 39, false, LoadFailure::Unreachable},
      {"reset", ErrorSource::Io, 44, true, LoadFailure::Unreachable},
      {"certificate", ErrorSource::Tls, 5, true, LoadFailure::Insecure},
      {"certificate offline", ErrorSource::Tls, 0, false, LoadFailure::Insecure},
      {"anything else", ErrorSource::Other, 7, true, LoadFailure::Unreachable},
  };
  for (const Row& row : rows) {
    // The row's name is printed because several rows share a source and an expected result.
    EXPECT_EQ(classify_load_failure(row.source, row.code, row.network), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace quillstone::tab
