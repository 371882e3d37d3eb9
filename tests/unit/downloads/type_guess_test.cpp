#include "downloads/type_guess.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "downloads/safe_types.h"
#include "os/process.h"
#include "support/temp_folder.h"

// Run once on the type database as installed and once, with
// --foreign-handlers, on a desktop where a compatibility layer has registered
// types of its own for Windows scripts, as it does for every extension it
// has a handler for. Either way the data home is a fresh folder, so the
// machine's own user database plays no part.

namespace quillstone::downloads {
namespace {

using namespace std::string_literals;

bool foreign_handlers = false;

// A user MIME package as such a layer writes it. The script type derives from
// plain text, as a layer may declare it, which must not let it through.
constexpr const char* FOREIGN_PACKAGE = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-foreign-extension-hta">
    <glob pattern="*.hta"/>
    <comment>HTML application</comment>
  </mime-type>
  <mime-type type="application/x-foreign-extension-bat">
    <sub-class-of type="text/plain"/>
    <glob pattern="*.bat"/>
    <comment>batch file</comment>
  </mime-type>
</mime-info>
)";

const std::string ELF =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0"s;
const std::string PE = "MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0"s + std::string(44, '\0') + "\x80\0\0\0"s;
const std::string PDF = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"s;
const std::string PNG = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
const std::string ZIP = "PK\x03\x04\x14\0\0\0\x08\0"s;
const std::string OLE = "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"s + std::string(504, '\0');
const std::string GZIP = "\x1f\x8b\x08\0"s;
const std::string OGG = "OggS\0\x02"s + std::string(20, '\0') + "\x01\x1e\x01vorbis"s;
const std::string TEXT = "Meeting notes\nbring the slides\n";
const std::string HTML = "<html><head><script>new ActiveXObject('WScript.Shell')</script></head></html>\n";
// A shortcut cut short: its header ends after the first field.
const std::string SHORT_LNK = "L\0\0\0\x01\x14\x02\0"s;
const std::string SVG = R"(<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>)";

struct GuessCase {
  const char* name;
  const char* file_name;
  std::string head;
  bool opens;
};

const GuessCase GUESS_CASES[] = {
    // kept: programs, scripts, entries, packages, installers
    {"windows program", "setup.exe", PE, false},
    {"windows program, text inside", "setup.exe", TEXT, false},
    {"windows installer", "setup.msi", OLE, false},
    {"windows patch", "fix.msp", OLE, false},
    {"linux program without a name", "tool", ELF, false},
    {"program named as a document", "invoice.pdf", ELF, false},
    {"windows program named as an image", "photo.png", PE, false},
    {"appimage", "Tool-x86_64.AppImage", ELF, false},
    {"shell script by name", "install.sh", TEXT, false},
    {"shell script by its first line", "readme", "#!/bin/sh\nrm -rf ~\n", false},
    {"shell script named as text", "notes.txt", "#!/bin/sh\nrm -rf ~\n", false},
    {"python script", "run.py", "import os\n", false},
    {"desktop entry", "calendar.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c id\n", false},
    {"desktop entry named as text", "calendar.txt", "[Desktop Entry]\nType=Application\nExec=sh\n", false},
    {"java archive", "app.jar", ZIP, false},
    {"android package", "app.apk", ZIP, false},
    {"debian package", "tool.deb", "!<arch>\ndebian-binary   "s, false},
    {"rpm package", "tool.rpm", "\xed\xab\xee\xdb"s, false},
    {"flatpak reference", "app.flatpakref", "[Flatpak Ref]\nName=x\n", false},
    {"perl script", "tool.pl", "#!/usr/bin/perl\nprint 1;\n", false},
    {"batch file", "run.bat", "@echo off\r\ndel /q *\r\n", false},
    {"command script", "run.cmd", "@echo off\r\n", false},
    {"powershell script", "run.ps1", "Remove-Item -Recurse ~\r\n", false},
    {"visual basic script", "run.vbs", "CreateObject(\"WScript.Shell\").Run \"calc\"\r\n", false},
    {"html application", "update.hta", HTML, false},
    {"windows script file", "run.wsf", "<job><script language=\"VBScript\">x</script></job>", false},
    {"dos program", "tool.com", "\xb4\x09\xcd\x21"s, false},
    {"program information file", "tool.pif", "\0\0\0\0"s, false},
    {"internet shortcut", "site.url", "[InternetShortcut]\r\nURL=file:///c:/x.exe\r\n", false},
    {"compiled help", "help.chm", "ITSF\x03\0\0\0"s, false},
    {"shell link with a cut header", "report.lnk", SHORT_LNK, false},
    {"registry file", "settings.reg", "Windows Registry Editor Version 5.00\r\n", false},
    {"web page", "page.html", HTML, false},
    {"scripted drawing", "logo.svg", SVG, false},
    {"macro-enabled document", "letter.docm", ZIP, false},
    {"disk image", "disk.iso", std::string(64, '\0'), false},
    {"unknown binary named as text", "notes.txt", std::string("\x01\x02\x03\xff\xfe\x00", 6), false},
    // opened: documents, text, calendars, images, audio, video, archives
    {"pdf", "report.pdf", PDF, true},
    {"png", "photo.png", PNG, true},
    {"plain text", "notes.txt", TEXT, true},
    {"csv", "table.csv", "a,b\n1,2\n", true},
    {"calendar", "meeting.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", true},
    {"word document", "letter.docx", ZIP, true},
    {"older word document", "letter.doc", OLE, true},
    {"spreadsheet", "budget.ods", ZIP, true},
    {"zip archive", "photos.zip", ZIP, true},
    {"tar archive", "backup.tar.gz", GZIP, true},
    {"audio", "song.ogg", OGG, true},
    {"empty file", "empty.txt", "", true},
};

TEST(TypeGuess, OnlyTypesThatViewersOpenSafelyOpenByThemselves) {
  for (const GuessCase& row : GUESS_CASES) {
    GuessedTypes guessed = guess_types(row.file_name, row.head);
    SCOPED_TRACE(std::string(row.name) + ": " + guessed.by_name + " / " + guessed.by_content + " / " +
                 guessed.by_both);
    EXPECT_EQ(!first_unsafe_type(guessed).has_value(), row.opens);
  }
}

// The fixture is real: with the package the layer's types are what the
// desktop guesses from the names; without it the names say nothing, and the
// bytes alone would pass for plain text. Either way the name's type keeps
// the file closed.
TEST(TypeGuess, ForeignPackageDecidesWhatTheNamesMean) {
  const char* hta = foreign_handlers ? "application/x-foreign-extension-hta" : "application/octet-stream";
  const char* bat = foreign_handlers ? "application/x-foreign-extension-bat" : "application/octet-stream";
  EXPECT_EQ(first_unsafe_type(guess_types("update.hta", HTML)), hta);
  EXPECT_EQ(first_unsafe_type(guess_types("run.bat", TEXT)), bat);
  EXPECT_EQ(guess_types("run.bat", TEXT).by_content, "text/plain");
}

TEST(TypeGuess, SavedFileIsJudgedByItsNameAndBytes) {
  quillstone::testing::TempFolder folder;
  folder.write("invoice.pdf", ELF);
  folder.write("report.pdf", PDF);
  EXPECT_EQ(first_unsafe_type(guess_saved_file_types(folder.path() / "invoice.pdf")),
            "application/x-executable");
  EXPECT_EQ(first_unsafe_type(guess_saved_file_types(folder.path() / "report.pdf")), std::nullopt);
  EXPECT_EQ(first_unsafe_type(guess_types("empty.txt", std::string_view())), std::nullopt);
}

}  // namespace
}  // namespace quillstone::downloads

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    quillstone::downloads::foreign_handlers |= std::strcmp(argv[i], "--foreign-handlers") == 0;
  }
  // Set before the first guess: the type database reads its folders once.
  quillstone::testing::TempFolder data_home;
  setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
  if (quillstone::downloads::foreign_handlers) {
    data_home.write("mime/packages/foreign-extensions.xml", quillstone::downloads::FOREIGN_PACKAGE);
    auto updated =
        quillstone::os::run_and_wait("update-mime-database", {(data_home.path() / "mime").string()});
    if (!updated) {
      std::fprintf(stderr, "update-mime-database: %s\n", updated.error().display().c_str());
      return 1;
    }
  }
  return RUN_ALL_TESTS();
}
