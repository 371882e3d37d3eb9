#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillstone::text {

// The first of folder/"stem (1)extension", folder/"stem (2)extension", …
// that `is_free` accepts. There is no upper bound on the number.
template <class IsFree>
[[nodiscard]] std::filesystem::path first_free_numbered(const std::filesystem::path& folder,
                                                        std::string_view stem, std::string_view extension,
                                                        IsFree is_free) {
  for (unsigned long long n = 1;; ++n) {
    std::string numbered(stem);
    numbered += " (";
    numbered += std::to_string(n);
    numbered += ')';
    numbered += extension;
    std::filesystem::path candidate = folder / numbered;
    if (is_free(candidate)) return candidate;
  }
}

}  // namespace quillstone::text
