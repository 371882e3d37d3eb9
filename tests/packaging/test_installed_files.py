"""`cmake --install` into a throwaway folder: the launcher entry, the icons and
the software-centre description are there, valid, and nothing else is."""
import pathlib
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from packaging_support import (APP_ID, APPARMOR_PROFILE, BUILD_DIR, CATALOGUES, ENTRY, EXECUTABLE, ICONS, INSTALLED,
                               LANGUAGES, METAINFO, VERSION, check_apparmor_profile, files_below, png_size, read_entry,
                               run, validate_desktop_files)

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def install(prefix, destdir):
    run("cmake", "--install", BUILD_DIR, "--prefix", prefix, env={"DESTDIR": str(destdir), "PATH": "/usr/bin:/bin"})


class InstalledFilesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.destdir = tempfile.TemporaryDirectory(prefix="quillstone-install-")
        install("/usr", cls.destdir.name)
        cls.root = pathlib.Path(cls.destdir.name) / "usr"

    @classmethod
    def tearDownClass(cls):
        cls.destdir.cleanup()

    def test_installs_exactly_the_application_files(self):
        self.assertEqual(files_below(self.destdir.name), {f"usr/{p}" for p in INSTALLED})
        self.assertTrue((self.root / EXECUTABLE).stat().st_mode & 0o111, "the executable is not executable")

    def test_validators_accept_the_entry_and_the_description(self):
        validate_desktop_files(self, self.root)

    def test_launcher_entry_starts_the_installed_executable(self):
        entry = read_entry(self.root / ENTRY)
        self.assertEqual(entry["Name"], "QuillStone")
        self.assertEqual(entry["Exec"], "/usr/bin/quillstone-desktop")
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(entry["Categories"], "Office;Calendar;")
        # X11 instance name and Wayland app id of the window; desktops compare
        # the instance exactly and the class without case.
        self.assertEqual(entry["StartupWMClass"], "quillstone-desktop")
        self.assertTrue(entry["GenericName"] and entry["Comment"])
        # The scheme handler is the entry that the shell writes at run time.
        self.assertNotIn("MimeType", entry)

    def test_entry_and_description_carry_every_translation(self):
        entry = read_entry(self.root / ENTRY)
        self.assertEqual(entry["Name[de]"], "QuillStone")
        self.assertEqual(entry["GenericName[de]"], "Kalender")
        component = ElementTree.parse(self.root / METAINFO).getroot()
        for language in LANGUAGES:
            with self.subTest(language):
                for key in ("Name", "GenericName", "Comment", "Keywords"):
                    self.assertTrue(entry.get(f"{key}[{language}]"), f"{key}[{language}]")
                for element in ("summary", "description/p", "description/ul/li"):
                    self.assertIn(language, {e.get(XML_LANG) for e in component.findall(element)}, element)

    def test_catalogues_are_valid_and_translate_the_shell(self):
        for path, language in CATALOGUES.items():
            with self.subTest(language):
                # Read back as text: the catalogue holds the error page's button.
                text = run("msgunfmt", self.root / path)
                self.assertIn('msgid "Try again"', text)
                self.assertRegex(text, r'Language: ' + language)
        german = run("msgunfmt", self.root / next(p for p, l in CATALOGUES.items() if l == "de"))
        self.assertIn('msgstr "Erneut versuchen"', german)

    def test_apparmor_profile_names_the_installed_executable(self):
        check_apparmor_profile(self, self.root / APPARMOR_PROFILE, "/usr/bin/quillstone-desktop")

    def test_icons_have_the_size_of_their_hicolor_folder(self):
        for path, size in ICONS.items():
            with self.subTest(path):
                self.assertEqual(png_size(self.root / path), (size, size))

    def test_description_names_the_launcher_release_and_rating(self):
        component = ElementTree.parse(self.root / METAINFO).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.find("launchable").text, f"{APP_ID}.desktop")
        self.assertEqual([r.get("version") for r in component.iter("release")], [VERSION])
        self.assertIsNotNone(component.find("content_rating[@type='oars-1.1']"))
        self.assertTrue(component.findtext("screenshots/screenshot/image").startswith("https://"))
        self.assertIsNotNone(component.find("description/p"))

    def test_shell_carries_the_projects_version(self):
        header = (BUILD_DIR / "src" / "config" / "generated" / "config" / "version.h").read_text(encoding="utf-8")
        self.assertIn(f'VERSION = "{VERSION}";', header)

    def test_prefix_that_needs_quoting_gives_a_valid_exec(self):
        # Blanks and reserved characters in the install path must not change
        # what the desktop runs.
        with tempfile.TemporaryDirectory(prefix="quillstone-install-") as destdir:
            prefix = '/opt/Quill Stone "$HOME" `x` 100%'
            install(prefix, destdir)
            entry_path = pathlib.Path(destdir + prefix) / ENTRY
            output = run("desktop-file-validate", entry_path)
            self.assertEqual(output.strip(), "")
            self.assertEqual(read_entry(entry_path)["Exec"],
                             r'"/opt/Quill Stone \\"\\$HOME\\" \\`x\\` 100%%/bin/quillstone-desktop"')


if __name__ == "__main__":
    unittest.main()
