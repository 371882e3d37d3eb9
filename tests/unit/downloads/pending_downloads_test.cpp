/*
 * Checks the bookkeeping of downloads that have been given a path but have not finished. A
 * reservation picks a free name and files it under the download's URL; a release needs that URL
 * together with the exact destination and gives the path back for reuse. Names are kept apart
 * across all URLs, while the queue is read per URL. The last test does the same from many threads
 * on one shared object.
 */
#include "downloads/pending_downloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace quillstone::downloads {
namespace {

using Paths = std::vector<std::filesystem::path>;

const std::string REPORT_URL = "https://localhost:47443/download/report.pdf";

// Each test gets a new folder and an empty set of reservations. No test writes a file into the
// folder, so a numbered name can only come from an earlier reservation.
class PendingDownloadsTest : public ::testing::Test {
 protected:
  quillstone::testing::TempFolder folder;
  PendingDownloads pending;

  [[nodiscard]] std::filesystem::path at(const std::string& name) const { return folder.path() / name; }
};

TEST_F(PendingDownloadsTest, ConcurrentRequestsOfOneNameGetTheirOwnPaths) {
  EXPECT_EQ(pending.reserve(REPORT_URL, folder.path(), "report.pdf"), at("report.pdf"));
  EXPECT_EQ(pending.reserve(REPORT_URL, folder.path(), "report.pdf"), at("report (1).pdf"));
  // The paths are listed in the order they were reserved. The extra parentheses keep the macro
  // from splitting its argument at the comma inside the braces.
  EXPECT_EQ(pending.queued(REPORT_URL), (Paths{at("report.pdf"), at("report (1).pdf")}));
}

TEST_F(PendingDownloadsTest, ReservationsOfOtherUrlsCount) {
  EXPECT_EQ(pending.reserve("https://a.example/x", folder.path(), "archive.tar.gz"), at("archive.tar.gz"));
  EXPECT_EQ(pending.reserve("https://b.example/y", folder.path(), "archive.tar.gz"),
            at("archive.tar (1).gz"));
  // Counts reservations of both URLs together, whereas queued looks at one URL.
  EXPECT_EQ(pending.reserved_paths().size(), 2U);
}

// A refused download of a URL finishes without a destination while an earlier
// one of the same URL still runs: the running one keeps its reservation.
TEST_F(PendingDownloadsTest, ReleaseWithoutAKnownDestinationReleasesNothing) {
  (void)pending.reserve(REPORT_URL, folder.path(), "report.pdf");
  (void)pending.reserve(REPORT_URL, folder.path(), "report.pdf");
  EXPECT_EQ(pending.release(REPORT_URL, {}), std::nullopt);
  EXPECT_EQ(pending.queued(REPORT_URL), (Paths{at("report.pdf"), at("report (1).pdf")}));
  EXPECT_EQ(pending.release(REPORT_URL, at("report.pdf")), at("report.pdf"));
  EXPECT_EQ(pending.release(REPORT_URL, at("report (1).pdf")), at("report (1).pdf"));
  EXPECT_TRUE(pending.reserved_paths().empty());
  // With nothing left under the URL, an empty destination is still answered with nullopt and not
  // treated as an error.
  EXPECT_EQ(pending.release(REPORT_URL, {}), std::nullopt);
}

// Two downloads of one URL: the one reserved second finishes first. The path
// released (and later opened) is its own, and the first keeps its reservation.
TEST_F(PendingDownloadsTest, ReleaseTakesThePathOfTheDownloadThatFinished) {
  (void)pending.reserve(REPORT_URL, folder.path(), "report.pdf");
  (void)pending.reserve(REPORT_URL, folder.path(), "report.pdf");
  EXPECT_EQ(pending.release(REPORT_URL, at("report (1).pdf")), at("report (1).pdf"));
  // Only the finished download's entry is gone, so "report (1).pdf" is free again while
  // "report.pdf" is not.
  EXPECT_EQ(pending.queued(REPORT_URL), Paths{at("report.pdf")});
  // The still-running download's path stays taken for new requests.
  EXPECT_EQ(pending.reserve("https://other.example/r", folder.path(), "report.pdf"), at("report (1).pdf"));
  EXPECT_EQ(pending.release(REPORT_URL, at("report.pdf")), at("report.pdf"));
  EXPECT_TRUE(pending.queued(REPORT_URL).empty());
}

TEST_F(PendingDownloadsTest, ReleaseOfAnUnknownDestinationReleasesNothing) {
  (void)pending.reserve(REPORT_URL, folder.path(), "report.pdf");
  (void)pending.reserve(REPORT_URL, folder.path(), "report.pdf");
  EXPECT_EQ(pending.release(REPORT_URL, at("elsewhere.pdf")), std::nullopt);
  EXPECT_EQ(pending.queued(REPORT_URL), (Paths{at("report.pdf"), at("report (1).pdf")}));
}

TEST_F(PendingDownloadsTest, UrlsCompareByteForByte) {
  (void)pending.reserve("https://a.example/File", folder.path(), "f");
  // The destination is right in all three calls and only the URL varies, by case and then by a
  // trailing slash. The failed releases must leave the reservation in place, or the last call
  // would find nothing.
  EXPECT_EQ(pending.release("https://a.example/file", at("f")), std::nullopt);
  EXPECT_EQ(pending.release("https://a.example/File/", at("f")), std::nullopt);
  EXPECT_EQ(pending.release("https://a.example/File", at("f")), at("f"));
}

TEST_F(PendingDownloadsTest, SimultaneousReservationsNeverSharePath) {
  constexpr int DOWNLOADS = 50;
  // Sized before the threads start, so each one writes its own element and the vector is not
  // resized under them.
  Paths results(DOWNLOADS);
  std::vector<std::thread> threads;
  threads.reserve(DOWNLOADS);
  for (int i = 0; i < DOWNLOADS; ++i) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] { results[i] = pending.reserve(REPORT_URL, folder.path(), "report.pdf"); });
  }
  for (std::thread& thread : threads) {
    // Every thread must have ended before the results are read, and a std::thread destroyed while
    // still joinable ends the process.
    thread.join();
  }
  // A set drops duplicates, so its size reaches 50 only if no two threads were given the same
  // path.
  std::set<std::filesystem::path> distinct(results.begin(), results.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(DOWNLOADS));
  EXPECT_EQ(pending.queued(REPORT_URL).size(), static_cast<std::size_t>(DOWNLOADS));

  // Released in reverse order, each by its own destination.
  for (auto it = results.rbegin(); it != results.rend(); ++it) {
    EXPECT_EQ(pending.release(REPORT_URL, *it), *it);
  }
  EXPECT_TRUE(pending.reserved_paths().empty());
}

}  // namespace
}  // namespace quillstone::downloads
