#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "logging/logger.h"

namespace quillstone::test_support {

LogCapture::LogCapture() {
  // A logger of its own, so lines of an earlier capture cannot collapse this one's.
  log::replace_logger(log::LogFilter::parse("debug").value(), log::Colours::Off);
  ::testing::internal::CaptureStdout();
}

LogCapture::~LogCapture() {
  if (!finished_) {
    (void)lines();
  }
}

std::string LogCapture::lines() {
  if (!finished_) {
    finished_ = true;
    std::istringstream raw(::testing::internal::GetCapturedStdout());
    std::string line;
    while (std::getline(raw, line)) {
      // Drop the timestamp and the padding of the level.
      const auto space = line.find(' ');
      std::string rest = space == std::string::npos ? line : line.substr(space + 1);
      rest.erase(0, rest.find_first_not_of(' '));
      lines_ += rest + "\n";
    }
  }
  return lines_;
}

}  // namespace quillstone::test_support
