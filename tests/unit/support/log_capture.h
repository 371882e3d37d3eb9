#pragma once

#include <string>

namespace quillstone::test_support {

// Collects what the shell logs (at debug level and above, without colours)
// through a logger of its own, from construction until lines().
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines logged since construction, each "LEVEL target: message fields",
  // without the timestamp.
  [[nodiscard]] std::string lines();

 private:
  bool finished_ = false;
  std::string lines_;
};

}  // namespace quillstone::test_support
