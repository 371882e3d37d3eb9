/*
 * Checks the decision whether a download could run as a program, made from its file name and its
 * first bytes without touching a file. Either one is enough to mark it runnable, so a harmless
 * name does not hide a program and harmless bytes do not clear a script's name. The second test
 * asks the same of bare content types, including some that count only through the types they
 * derive from.
 */
#include "downloads/runnable_download.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::downloads {
namespace {

using namespace std::string_literals;

// The literal is split because "E" is a hex digit and would be read as part of the "\x7f" escape.
// The s suffix keeps the zero bytes, at which a plain C string would end.
const std::string ELF =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0"s;
// The first 16 bytes and 44 zeros put the last four at offset 60, for a length of 64.
const std::string PE = "MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0"s + std::string(44, '\0') + "\x80\0\0\0"s;
const std::string PDF = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"s;
const std::string PNG = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
// Shared by the jar, apk, docx and zip rows, which expect different answers, so there the name has
// to decide.
const std::string ZIP = "PK\x03\x04\x14\0\0\0\x08\0"s;
const std::string TEXT = "Meeting notes\nbring the slides\n";

struct DownloadCase {
  const char* name;
  const char* file_name;
  // A std::string because several samples contain zero bytes, and its length must count them.
  std::string head;
  bool runnable;
};

const DownloadCase DOWNLOAD_CASES[] = {
    // kept: executables, scripts, entries, packages, installers
    {"windows program", "setup.exe", PE, true},
    {"windows program, text inside", "setup.exe", TEXT, true},
    {"windows installer", "setup.msi", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"s, true},
    {"linux program without a name", "tool", ELF, true},
    {"program named as a document", "invoice.pdf", ELF, true},
    {"appimage", "Tool-x86_64.AppImage", ELF, true},
    {"shell script by name", "install.sh", TEXT, true},
    {"shell script by its first line", "readme", "#!/bin/sh\nrm -rf ~\n", true},
    {"python script", "run.py", "import os\n", true},
    {"desktop entry", "calendar.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c id\n", true},
    {"desktop entry without its extension", "calendar", "[Desktop Entry]\nType=Application\nExec=sh\n", true},
    {"java archive", "app.jar", ZIP, true},
    {"debian package", "tool.deb", "!<arch>\ndebian-binary   "s, true},
    {"rpm package", "tool.rpm", "\xed\xab\xee\xdb"s, true},
    {"flatpak reference", "app.flatpakref", "[Flatpak Ref]\nName=x\n", true},
    {"perl script", "tool.pl", "#!/usr/bin/perl\nprint 1;\n", true},
    {"android package", "app.apk", ZIP, true},
    // opened: documents, images, archives, calendars
    {"pdf", "report.pdf", PDF, false},
    {"png", "photo.png", PNG, false},
    {"plain text", "notes.txt", TEXT, false},
    {"zip archive", "photos.zip", ZIP, false},
    {"word document", "letter.docx", ZIP, false},
    {"tar archive", "backup.tar.gz", "\x1f\x8b\x08\0"s, false},
    {"calendar", "meeting.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", false},
    {"csv", "table.csv", "a,b\n1,2\n", false},
    {"json data, a kin of scripts in the type tree", "export.json", "{\"a\": 1}\n", false},
    {"empty file", "empty.txt", "", false},
};

TEST(RunnableDownload, KeepsWhatCouldRunAndOpensDocuments) {
  for (const DownloadCase& row : DOWNLOAD_CASES) {
    // Adds the row's name to a failure, which would otherwise show only two booleans from
    // somewhere in the loop.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(could_run_as_program(row.file_name, row.head), row.runnable);
  }
}

TEST(RunnableDownload, TypesDerivedFromRunnableOnesAreRunnable) {
  EXPECT_TRUE(is_runnable_content_type("application/x-shellscript"));
  EXPECT_TRUE(is_runnable_content_type("application/x-desktop"));
  // Not in the table, derived from types that are.
  EXPECT_TRUE(is_runnable_content_type("application/x-awk"));
  // The table above reaches this type through a file name; here it is asked for directly, so a
  // failure points at the type rule and not at the guessing.
  EXPECT_TRUE(is_runnable_content_type("application/vnd.android.package-archive"));
  EXPECT_FALSE(is_runnable_content_type("application/geo+json"));
  EXPECT_FALSE(is_runnable_content_type("application/pdf"));
  EXPECT_FALSE(is_runnable_content_type("text/plain"));
  EXPECT_FALSE(is_runnable_content_type("text/calendar"));
}

}  // namespace
}  // namespace quillstone::downloads
