#include "platform/website_data/website_data.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <variant>

#include "logging/log.h"
#include "os/file.h"
#include "platform/website_data/store_quick_check.h"
#include "platform/website_data/website_store.h"

namespace quillstone::platform {

namespace {

// Up to `size` first bytes of an open file.
std::optional<std::string> read_start(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t filled = 0;
  while (filled < size) {
    ssize_t got = read(fd, bytes.data() + filled, size - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

// Whether a journal or write-ahead log with content sits beside the store.
bool journal_pending(const std::string& path) {
  for (const char* companion : {"-journal", "-wal"}) {
    struct stat info {};
    if (lstat((path + companion).c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      return true;
    }
  }
  return false;
}

// Whether the store at `path` should be moved aside. A missing store is left
// to the engine, which starts a new one; an unreadable one is kept, as the
// engine cannot use it either and moving it would not help. Nothing is
// opened that is not a regular file, so a pipe there cannot block the start.
bool store_damaged(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    return check_store({.kind = StoreKind::Other}) == StoreState::Damaged;
  }
  os::FileDescriptor file(g_open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0));
  if (!file || fstat(file.get(), &info) != 0) {
    return false;
  }
  std::optional<std::string> bytes = read_start(file.get(), STORE_HEADER_SIZE);
  if (!bytes) {
    return false;
  }
  StoreFacts facts{.kind = S_ISREG(info.st_mode) ? StoreKind::Regular : StoreKind::Other,
                   .size = static_cast<std::uint64_t>(info.st_size),
                   .first_bytes = *bytes,
                   .journal_pending = journal_pending(path)};
  if (check_store(facts) == StoreState::Damaged) {
    return true;
  }
  return facts.size > 0 && quick_check_store(path) == QuickCheck::Failed;
}

// A free name beside the store to keep it under.
std::string aside_path(const std::string& folder, const char* store, std::time_t now) {
  for (int attempt = 0;; ++attempt) {
    std::string candidate = folder + "/" + damaged_store_name(store, now, attempt);
    if (!g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS) &&
        !g_file_test((candidate + STORE_COMPANIONS[0]).c_str(), G_FILE_TEST_EXISTS)) {
      return candidate;
    }
  }
}

// Why a website data folder cannot be used.
struct FolderProblem {
  std::string path;
  std::string reason;
};

// `base`/`identifier`, made (0700) and writable, or why not.
std::variant<std::string, FolderProblem> private_folder(const char* base, const std::string& identifier) {
  std::string folder = std::string(base) + "/" + identifier;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || g_access(folder.c_str(), W_OK | X_OK) != 0) {
    return FolderProblem{folder, std::strerror(errno)};
  }
  return folder;
}

// Moves `store` in `folder` aside when it is not a database of its kind, so
// the engine starts a fresh one.
void heal_store(const std::string& folder, const char* store) {
  std::string path = folder + "/" + store;
  if (!store_damaged(path)) {
    return;
  }
  std::string aside = aside_path(folder, store, std::time(nullptr));
  if (g_rename(path.c_str(), aside.c_str()) != 0) {
    log::warn("could not move a damaged website data store aside",
              {{"path", path}, {"error", std::strerror(errno)}});
    return;
  }
  // Its journal and shared-memory files go with it, or the fresh store would
  // take them for its own.
  for (const char* companion : STORE_COMPANIONS) {
    std::string from = path + companion;
    if (g_file_test(from.c_str(), G_FILE_TEST_EXISTS) &&
        g_rename(from.c_str(), (aside + companion).c_str()) != 0) {
      log::warn("could not move a damaged website data store aside",
                {{"path", from}, {"error", std::strerror(errno)}});
    }
  }
  log::warn("damaged website data store moved aside, starting a fresh one",
            {{"path", path}, {"kept_as", aside}});
}

}  // namespace

GObjectPtr<WebKitWebsiteDataManager> website_data_manager(const std::string& identifier) {
  auto data = private_folder(g_get_user_data_dir(), identifier);
  auto cache = private_folder(g_get_user_cache_dir(), identifier);
  const FolderProblem* problem = std::get_if<FolderProblem>(&data);
  if (!problem) {
    problem = std::get_if<FolderProblem>(&cache);
  }
  if (problem) {
    // The calendar still works, signed out; the state files in the same
    // folder fail to save on their own and say so.
    log::warn("website data folder unusable, keeping website data in memory for this run",
              {{"path", problem->path}, {"error", problem->reason}});
    return GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  }
  const std::string& data_folder = std::get<std::string>(data);
  const std::string& cache_folder = std::get<std::string>(cache);
  heal_store(data_folder, COOKIE_STORE);
  heal_store(cache_folder, HSTS_STORE);

  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr));
  std::string cookies = data_folder + "/" + COOKIE_STORE;
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

}  // namespace quillstone::platform
