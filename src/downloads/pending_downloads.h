#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::downloads {

// The destinations reserved for downloads that were allowed and have not
// finished: per download URL (compared byte for byte), a first-in-first-out
// queue of absolute paths. A key exists only while its queue is not empty.
class PendingDownloads {
 public:
  PendingDownloads() = default;
  PendingDownloads(const PendingDownloads&) = delete;
  PendingDownloads& operator=(const PendingDownloads&) = delete;

  // Picks the destination for a new download of `url` in `folder` and queues
  // it under the URL. The choice and the queuing happen under one lock, so two
  // requests can never be given the same path.
  [[nodiscard]] std::filesystem::path reserve(const std::string& url, const std::filesystem::path& folder,
                                              std::string_view suggested_name);

  // Releases the reservation of a finished download of `url`: the queued path
  // equal to `saved_to` (where that download was really saved). Nothing when
  // no path queued under the URL is equal to it.
  [[nodiscard]] std::optional<std::filesystem::path> release(std::string_view url,
                                                             const std::filesystem::path& saved_to);

  // The paths queued under `url`, oldest first.
  [[nodiscard]] std::vector<std::filesystem::path> queued(std::string_view url) const;

  // Every reserved path, of every URL.
  [[nodiscard]] std::vector<std::filesystem::path> reserved_paths() const;

 private:
  [[nodiscard]] std::vector<std::filesystem::path> reserved_paths_locked() const;

  mutable std::mutex mutex_;
  std::map<std::string, std::deque<std::filesystem::path>, std::less<>> queues_;
};

}  // namespace quillstone::downloads
