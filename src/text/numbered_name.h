#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillstone::text {

// A file name from a stem and what follows it (a number, an extension).
struct JoinedName {
  [[nodiscard]] std::string operator()(std::string_view stem, std::string_view suffix) const {
    std::string name(stem);
    name += suffix;
    return name;
  }
};

// The first of folder/"stem (1)extension", folder/"stem (2)extension", …
// that `is_free` accepts. There is no upper bound on the number. `name_of`
// puts each name together from the stem and " (n)extension"; one that has to
// fit a length shortens the stem there.
template <class IsFree, class NameOf = JoinedName>
[[nodiscard]] std::filesystem::path first_free_numbered(const std::filesystem::path& folder,
                                                        std::string_view stem, std::string_view extension,
                                                        IsFree is_free, NameOf name_of = {}) {
  for (unsigned long long n = 1;; ++n) {
    std::string suffix = " (";
    suffix += std::to_string(n);
    suffix += ')';
    suffix += extension;
    std::filesystem::path candidate = folder / name_of(stem, suffix);
    if (is_free(candidate)) {
      return candidate;
    }
  }
}

}  // namespace quillstone::text
