#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace quillstone::config {

// A semantic version: major.minor.patch with optional pre-release and build parts.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  bool operator==(const SemVer&) const = default;
};

[[nodiscard]] Result<SemVer> parse_semver(std::string_view text);

}  // namespace quillstone::config
