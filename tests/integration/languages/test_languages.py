"""The shell in the user's language: its own texts under real locales, the
calendar asked for in that language, and the name assistive technology reads."""

import unittest

from quillstone_it import page
from quillstone_it.accessibility import AT_BRIDGE, AccessibilityBus
from quillstone_it.testcase import ShellTestCase


def locale(name):
    """The environment of a user whose only locale setting is LANG."""
    return {"LANG": name, "LANGUAGE": None, "LC_ALL": None, "LC_MESSAGES": None}


class AccessibleCase(ShellTestCase):
    def start_accessible_shell(self, lang, **options):
        bus = AccessibilityBus().start()
        self.addCleanup(bus.stop)
        shell = self.start_shell(extra_env={**locale(lang), **AT_BRIDGE}, **options)
        return bus, shell


class GermanErrorPageTest(ShellTestCase):
    service_options = None  # nothing listens: the service cannot be reached

    def test_the_unreachable_page_speaks_german(self):
        shell = self.start_shell(extra_env=locale("de_DE.UTF-8"))
        window = shell.wait_for_window()
        text = page.wait_for_text(window, "QuillStone ist gerade nicht erreichbar")
        self.assertIn("Der QuillStone-Dienst hat nicht geantwortet.", text)
        self.assertIn("Erneut versuchen", text)


class JapaneseFindBarTest(AccessibleCase):
    def test_the_match_count_is_japanese(self):
        bus, shell = self.start_accessible_shell("ja_JP.UTF-8", log="debug")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        text = page.wait_for_text(window, "subdomain")
        word = "service"
        expected = text.lower().count(word)
        self.assertGreater(expected, 1, text)

        page.focus(window, 1190, 810)
        page.key("ctrl+f")
        page.key(*word)
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: find in page matches=\d+$")
        label = bus.wait_for_label(shell.pid, lambda text: "一致" in text, "with a Japanese match count")
        self.assertEqual(label, f"{expected} 件一致")


class AccessibleNameTest(AccessibleCase):
    def test_assistive_technology_reads_quillstone(self):
        bus, shell = self.start_accessible_shell("C.UTF-8")
        shell.wait_for_window()
        self.assertEqual(bus.application(shell.pid)["name"], "QuillStone")


class PreferredLanguageTest(ShellTestCase):
    def languages_under(self, lang):
        """What the service hears in Accept-Language and what the page reads in navigator.language."""
        shell = self.start_shell(extra_env=locale(lang))
        shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        request = self.control.wait_for_request("/calendar")
        header = next((value for key, value in request["headers"] if key.lower() == "accept-language"), "")
        return header, self.control.run_in_page("navigator.language")

    @staticmethod
    def first_tag(header):
        """The language the header asks for first, without its weight."""
        return header.split(",")[0].split(";")[0].strip()

    def test_a_german_locale_asks_for_german(self):
        header, language = self.languages_under("de_DE.UTF-8")
        self.assertEqual(self.first_tag(header), "de-DE", header)
        self.assertEqual(language, "de-DE")

    def test_a_huge_language_list_is_cut_to_its_first_few(self):
        # 20,000 entries after German, repeats among them.
        codes = ["%s%s" % (chr(97 + i // 26 % 26), chr(97 + i % 26)) for i in range(20000)]
        shell = self.start_shell(extra_env={**locale("de_DE.UTF-8"), "LANGUAGE": "de_DE:" + ":".join(codes)})
        shell.wait_for_window(timeout=60)
        self.control.wait_for_layout("calendar")
        request = self.control.wait_for_request("/calendar")
        header = next((value for key, value in request["headers"] if key.lower() == "accept-language"), "")
        tags = [part.split(";")[0].strip().lower() for part in header.split(",")]
        self.assertEqual(tags, ["de-de", "aa", "ab", "ac", "ad", "ae", "af", "ag"], header)
        self.assertEqual(self.control.run_in_page("navigator.language"), "de-DE")

    def test_the_c_locale_asks_for_english(self):
        header, language = self.languages_under("C.UTF-8")
        self.assertEqual(self.first_tag(header), "en-US", header)
        self.assertEqual(language, "en-US")


if __name__ == "__main__":
    unittest.main()
