/*
 * Checks the list of content types that may be opened without asking, and the rule that applies it
 * to a guessed file. A type is refused unless it is listed, so unknown types fall on the closed
 * side. A file has three guesses, and the first one that is refused is reported; no value means
 * that none was.
 */
#include "downloads/safe_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillstone::downloads {
namespace {

// Belonging to a family is not enough: "image/png" passes while "image/svg+xml" does not, and
// "text/plain" passes while "text/html" does not. Matching is exact and case-sensitive, so
// "text/plain2" and "TEXT/PLAIN" fail, as does "image/" with nothing after the slash. Anyone
// widening a family should add its exceptions here too.
TEST(SafeTypes, OnlyTheListedFamiliesAreSafe) {
  const struct {
    const char* type;
    bool safe;
  } rows[] = {
      {"application/pdf", true},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", true},
      {"application/vnd.oasis.opendocument.spreadsheet", true},
      {"application/msword", true},
      {"text/plain", true},
      {"text/csv", true},
      {"text/calendar", true},
      {"image/png", true},
      {"image/jpeg", true},
      {"audio/mpeg", true},
      {"audio/x-vorbis+ogg", true},
      {"video/mp4", true},
      {"application/zip", true},
      {"application/x-compressed-tar", true},
      {"application/x-7z-compressed", true},
      {"application/x-zerosize", true},
      // text, but run or interpreted by their handlers
      {"application/x-shellscript", false},
      {"application/x-desktop", false},
      {"text/x-python", false},
      {"text/html", false},
      {"text/vbscript", false},
      {"text/x-ms-regedit", false},
      {"application/javascript", false},
      // derived from safe types, and yet programs
      {"application/x-java-archive", false},
      {"application/vnd.android.package-archive", false},
      // images that are programs in disguise
      {"image/svg+xml", false},
      {"image/x-eps", false},
      // playlists, under every name they go by, while the media they name open
      {"audio/x-mpegurl", false},
      {"audio/mpegurl", false},
      {"audio/x-m3u", false},
      {"application/vnd.apple.mpegurl", false},
      {"video/vnd.mpegurl", false},
      {"video/x-mpegurl", false},
      {"audio/x-scpls", false},
      {"audio/scpls", false},
      {"audio/x-ms-asx", false},
      {"video/x-ms-asf", false},
      {"video/x-ms-wvx", false},
      {"audio/x-ms-wax", false},
      {"application/xspf+xml", false},
      {"application/vnd.ms-wpl", false},
      {"audio/x-iriver-pla", false},
      {"audio/x-wav", true},
      {"audio/flac", true},
      {"video/webm", true},
      {"video/x-matroska", true},
      // office formats made to carry macros
      {"application/vnd.ms-word.document.macroEnabled.12", false},
      {"application/vnd.ms-excel.sheet.macroEnabled.12", false},
      // programs, installers, shortcuts and what the database does not know
      {"application/x-ms-dos-executable", false},
      {"application/x-msi", false},
      {"application/x-mswinurl", false},
      {"application/vnd.ms-htmlhelp", false},
      {"application/x-cd-image", false},
      {"application/octet-stream", false},
      // near misses of the families
      {"image/", false},
      {"imagex/png", false},
      {"text/plain2", false},
      {"TEXT/PLAIN", false},
      {"", false},
  };
  for (const auto& row : rows) {
    // The type is printed on failure, and EXPECT lets the remaining rows run, so one pass shows
    // every row that broke.
    EXPECT_EQ(is_safe_to_open(row.type), row.safe) << row.type;
  }
}

TEST(SafeTypes, EveryGuessMustBeSafe) {
  const struct {
    std::string label;
    // Filled in the order by name, by content, by both. "Program named as a document" thus has a
    // harmless name and combined guess, and only its bytes give it away.
    GuessedTypes guessed;
    // The type expected to be named as the reason for refusal, or nullopt when the file may open.
    // In the container row the bytes show only a generic storage format, which must not block the
    // document type that the other two guesses agree on.
    std::optional<std::string> unsafe;
  } rows[] = {
      {"all agree", {"application/pdf", "application/pdf", "application/pdf"}, std::nullopt},
      {"document in its container",
       {"application/msword", "application/x-ole-storage", "application/msword"},
       std::nullopt},
      {"program named as a document",
       {"application/pdf", "application/x-executable", "application/pdf"},
       "application/x-executable"},
      {"script by its name",
       {"application/x-shellscript", "text/plain", "application/x-shellscript"},
       "application/x-shellscript"},
      {"unknown name", {"application/octet-stream", "text/plain", "text/plain"}, "application/octet-stream"},
      {"only the combined guess is unsafe", {"text/plain", "text/plain", "text/x-log"}, "text/x-log"},
  };
  for (const auto& row : rows) {
    // Comparing the optional checks both whether something was refused and which guess was named.
    // The last row differs only in its third guess, so it fails if the check stops after name and
    // content.
    EXPECT_EQ(first_unsafe_type(row.guessed), row.unsafe) << row.label;
  }
}

}  // namespace
}  // namespace quillstone::downloads
