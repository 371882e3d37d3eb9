#include "downloads/pending_downloads.h"

#include <algorithm>

#include "downloads/download_destination.h"
#include "downloads/name_length.h"

namespace quillstone::downloads {

std::filesystem::path PendingDownloads::reserve(const std::string& url, const std::filesystem::path& folder,
                                                std::string_view suggested_name) {
  std::lock_guard lock(mutex_);
  std::vector<std::filesystem::path> reserved = reserved_paths_locked();
  std::filesystem::path destination =
      download_destination(folder, suggested_name, reserved, folder_name_max(folder));
  queues_[url].push_back(destination);
  return destination;
}

std::optional<std::filesystem::path> PendingDownloads::release(std::string_view url,
                                                               const std::filesystem::path& saved_to) {
  std::lock_guard lock(mutex_);
  auto entry = queues_.find(url);
  if (entry == queues_.end()) {
    return std::nullopt;
  }
  std::deque<std::filesystem::path>& queue = entry->second;
  // Two downloads of one URL may finish in either order; the one that
  // finished is known by where it was saved. An event that names no queued
  // path (a refused download has no destination) releases nothing: any
  // reservation left under the URL belongs to a download still running.
  auto taken = std::find(queue.begin(), queue.end(), saved_to);
  if (taken == queue.end()) {
    return std::nullopt;
  }
  std::filesystem::path path = std::move(*taken);
  queue.erase(taken);
  if (queue.empty()) {
    queues_.erase(entry);
  }
  return path;
}

std::vector<std::filesystem::path> PendingDownloads::queued(std::string_view url) const {
  std::lock_guard lock(mutex_);
  auto entry = queues_.find(url);
  if (entry == queues_.end()) {
    return {};
  }
  return {entry->second.begin(), entry->second.end()};
}

std::vector<std::filesystem::path> PendingDownloads::reserved_paths() const {
  std::lock_guard lock(mutex_);
  return reserved_paths_locked();
}

std::vector<std::filesystem::path> PendingDownloads::reserved_paths_locked() const {
  std::vector<std::filesystem::path> paths;
  for (const auto& [url, queue] : queues_) {
    paths.insert(paths.end(), queue.begin(), queue.end());
  }
  return paths;
}

}  // namespace quillstone::downloads
