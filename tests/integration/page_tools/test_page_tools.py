"""What the window offers for the page besides the page itself: find in
page, printing and file uploads."""

import os
import time
import unittest

from quillstone_it import page, x11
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
        # Typed in one go: the letters right behind the first Ctrl+F must
        # reach the bar that it shows for the first time.
        page.key("ctrl+f", *word)
        _, match = shell.wait_for_log(MATCHES)
        self.assertEqual(match.group(1), str(expected), shell.describe())
        # Not one key went to a widget that could not take it yet.
        self.assertEqual([line for line in shell.output() if " Gtk: " in line], [], shell.describe())

        # Stepping through the matches keeps the bar open; Escape closes it.
        page.key("Return")
        page.key("shift+Return")
        page.key("Escape")
        index, _ = shell.wait_for_log(CLOSED)

        # Ctrl+F opens the closed bar again, ready for new text.
        page.key("ctrl+f")
        page.key("x")
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: find in page matches=\S+$", since=index + 1)


class PrintTest(ShellTestCase):
    def print_to_file(self, trigger):
        """Opens the print dialog with `trigger`, the remembered choices
        naming the file printer, and takes its default answer."""
        environment = self.new_environment()
        pdf = environment.path("page.pdf")
        folder = os.path.join(environment.data_home, "app.quillstone.desktop")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "print-settings"), "w") as handle:
            handle.write("[Print Settings]\nprinter=Print to File\noutput-file-format=pdf\n"
                         f"output-uri=file://{pdf}\n")
        shell = self.start_shell(environment, log="debug")
        window = shell.wait_for_window()
        page.wait_for_text(window, "subdomain")
        page.focus(window, 1190, 810)
        trigger()
        dialog = x11.find_window(title="Print")

        # Enter takes the dialog's default answer, once it has found the printer.
        deadline = time.monotonic() + 60
        while not os.path.exists(pdf) and time.monotonic() < deadline:
            if x11.window_exists(dialog):
                x11.run("xdotool", "windowfocus", "--sync", str(dialog))
                page.key("Return")
            time.sleep(2)
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: printing the page$")
        self.control.wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 1000, 60, "the PDF written")
        with open(pdf, "rb") as handle:
            self.assertEqual(handle.read(5), b"%PDF-")

    def test_ctrl_p_prints_the_page(self):
        self.print_to_file(lambda: page.key("ctrl+p"))

    def test_the_pages_own_print_call_opens_the_same_dialog(self):
        self.print_to_file(lambda: self.control.run_in_page("window.print()", wait=False))

class PrintTrapTest(ShellTestCase):
    IGNORED = (r"DEBUG quillstone_desktop_lib: print request ignored "
               r"reason=the user cancelled printing moments ago$")

    def test_a_page_that_prints_again_after_every_cancel_lets_the_user_close_the_window(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        self.control.run_in_page("(function again() { window.print(); setTimeout(again, 200); })(); 'ok'",
                                 wait=False)
        dialog = x11.find_window(title="Print")
        x11.run("xdotool", "windowfocus", "--sync", str(dialog))
        page.key("Escape")
        index, _ = shell.wait_for_log(self.IGNORED)
        self.assertFalse(x11.window_exists(dialog))
        # The page keeps asking; the window answers the user.
        shell.wait_for_log(self.IGNORED, since=index + 1)
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


class PrintSettingsFileTest(ShellTestCase):
    SECRET = "root:$6$Zq0uV1sEcReT$N0tAReAlHaShBuTnEvErLoGgEdX:19700:0:99999:7:::"

    def test_linked_print_settings_are_refused_without_showing_what_they_point_at(self):
        environment = self.new_environment()
        shadow = environment.path("shadow")
        with open(shadow, "w") as handle:
            handle.write(self.SECRET + "\n")
        folder = os.path.join(environment.data_home, "app.quillstone.desktop")
        os.makedirs(folder, exist_ok=True)
        settings = os.path.join(folder, "print-settings")
        os.symlink(shadow, settings)

        shell = self.start_shell(environment, log="trace")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        page.focus(window, 1190, 810)
        page.key("ctrl+p")
        _, match = shell.wait_for_log(r" WARN quillstone_desktop_lib: could not read the print settings "
                                      r"path=(?P<path>\S+) error=(?P<error>.*)$")
        self.assertEqual((match["path"], match["error"]), (settings, "a symbolic link"))
        dialog = x11.find_window(title="Print")
        x11.run("xdotool", "windowfocus", "--sync", str(dialog))
        page.key("Escape")
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())
        for part in ("Zq0uV1sEcReT", "N0tAReAlHaShBuTnEvErLoGgEdX"):
            self.assertNotIn(part, "\n".join(shell.output()) + shell.error_output())
        # The link is left as it was, pointing at the same file.
        self.assertEqual(os.readlink(settings), shadow)


class UploadTest(ShellTestCase):
    FIELD = """
        const field = document.createElement('input');
        field.type = 'file';
        field.id = 'upload';
        field.accept = 'text/plain';
        field.multiple = %s;
        field.style = 'position: fixed; left: 0; top: 0; width: 300px; height: 60px; z-index: 10000';
        document.body.appendChild(field);
        'ok'
    """

    def choose(self, environment, multiple, typed):
        """Clicks a file field and types `typed` into the chooser's location."""
        shell = self.start_shell(environment, log="debug")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        self.control.run_in_page(self.FIELD % ("true" if multiple else "false"))
        x11.click(window, 60, 30)
        dialog = x11.find_window(title="Choose Files" if multiple else "Choose a File")
        x11.run("xdotool", "windowfocus", "--sync", str(dialog))
        time.sleep(1)
        page.key("ctrl+l")
        # A slow chooser (a sanitizer build) can drop a key typed while its
        # location entry is still appearing: each try types the whole path
        # over whatever the entry holds, and Enter takes it.
        deadline = time.monotonic() + 60
        while x11.window_exists(dialog) and time.monotonic() < deadline:
            time.sleep(1)
            page.key("ctrl+a")
            x11.run("xdotool", "type", "--delay", "20", typed)
            time.sleep(1)
            page.key("Return")
        _, match = shell.wait_for_log(r"DEBUG quillstone_desktop_lib: files chosen for upload count=(\d+)$")
        names = self.control.run_in_page(
            "Array.from(document.getElementById('upload').files).map(f => f.name).join(',')")
        return int(match.group(1)), names

    def test_a_chosen_file_reaches_the_field(self):
        environment = self.new_environment()
        notes = environment.path("notes.txt")
        with open(notes, "w") as handle:
            handle.write("agenda\n")
        count, names = self.choose(environment, False, notes)
        self.assertEqual((count, names), (1, "notes.txt"))


class SpellingTest(ShellTestCase):
    FIELD = """
        const field = document.createElement('textarea');
        field.id = 'notes';
        field.spellcheck = true;
        field.style = 'position: fixed; left: 0; top: 0; width: 400px; height: 80px; z-index: 10000; '
            + 'font: 20px sans-serif; padding: 4px; margin: 0';
        document.body.appendChild(field);
        'ok'
    """

    @staticmethod
    def spell_checker_loaded(shell):
        with open(f"/proc/{shell.pid}/maps", encoding="utf-8") as handle:
            return "hunspell" in handle.read()

    def test_a_misspelt_word_gets_guesses_in_its_menu(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        self.control.run_in_page(self.FIELD)
        # No dictionary is loaded before a text field first takes focus.
        self.assertFalse(self.spell_checker_loaded(shell))
        x11.click(window, 200, 60)
        x11.run("xdotool", "type", "--delay", "30", "abuot ")
        self.control.wait_until(
            lambda: self.control.run_in_page("document.getElementById('notes').value") == "abuot ", 30,
            "the word typed")
        time.sleep(1)
        x11.click(window, 20, 16, button=3)
        _, match = shell.wait_for_log(r"DEBUG quillstone_desktop_lib: context menu actions=(\S+)$")
        page.key("Escape")
        self.assertIn("spelling-guess", match.group(1).split(","), match.group(1))
        self.assertTrue(self.spell_checker_loaded(shell))


if __name__ == "__main__":
    unittest.main()
