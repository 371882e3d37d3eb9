"""What the window offers for the page besides the page itself: find in
page, printing and file uploads."""

import unittest

from quillstone_it import page
from quillstone_it.testcase import ShellTestCase

MATCHES = r"DEBUG quillstone_desktop_lib: find in page matches=(\S+)$"
CLOSED = r"DEBUG quillstone_desktop_lib: find in page closed$"


class FindInPageTest(ShellTestCase):
    def test_ctrl_f_counts_the_matches_and_escape_closes(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        text = page.wait_for_text(window, "subdomain")
        word = "service"
        expected = text.lower().count(word)
        self.assertGreater(expected, 1, text)

        page.focus(window, 1190, 810)
        page.key("ctrl+f")
        page.key(*word)
        _, match = shell.wait_for_log(MATCHES)
        self.assertEqual(match.group(1), str(expected), shell.describe())

        # Stepping through the matches keeps the bar open; Escape closes it.
        page.key("Return")
        page.key("shift+Return")
        page.key("Escape")
        index, _ = shell.wait_for_log(CLOSED)

        # Ctrl+F opens the closed bar again, ready for new text.
        page.key("ctrl+f")
        page.key("x")
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: find in page matches=\S+$", since=index + 1)


if __name__ == "__main__":
    unittest.main()
