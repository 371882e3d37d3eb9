"""A proxy variable that carries a user name and password, in every form the
variables allow: no line of the shell's output, stdout or stderr, carries
them, and the failing proxy is still named by its host and port."""

import os
import unittest
from urllib.parse import unquote

from quillstone_it.proxies import ConnectProxy
from test_notifications import NotificationCase, line

CONNECT_FAILED = line("WARN", r"notification stream: connect failed error=(.*)$")


class ProxyUserInformationTest(NotificationCase):
    def start_with_proxy_variable(self, name, value):
        """Starts the shell with one proxy variable and the desktop saying
        direct (so that the page loads and only the stream meets the proxy),
        and signs in."""
        environment = self.new_environment()
        settings = os.path.join(environment.config_home, "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as handle:
            handle.write("[system/proxy]\nmode='none'\n")
        shell = self.start_shell(environment, log="debug",
                                 extra_env={name: value, "GSETTINGS_BACKEND": "keyfile",
                                            "XDG_CURRENT_DESKTOP": "GNOME"})
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        self.sign_in("alice")
        return shell

    def test_no_output_line_carries_the_proxys_user_information(self):
        closed = ConnectProxy()
        port = closed.port
        closed.stop()  # nothing listens there any more
        at = f"127.0.0.1:{port}"
        # (variable, value, what the failure names it as, the secrets in every form)
        cases = [
            ("HTTPS_PROXY", f"http://pxuser:s3cr#et@{at}", f"http://{at}", ["pxuser", "s3cr"]),
            ("https_proxy", f"socks4h://pxuser:s3cret@{at}", f"socks4h://{at}", ["pxuser", "s3cret"]),
            ("ALL_PROXY", f"pxuser:s3cret@{at}", at, ["pxuser", "s3cret"]),
            ("all_proxy", f"http://px%75ser:s3%40cret@{at}", f"http://{at}",
             ["pxuser", "px%75ser", "s3%40cret", "s3@cret"]),
            ("HTTPS_PROXY", f"socks5h://pxuser:s3 cr/et@{at}", f"socks5h://{at}", ["pxuser", "s3 cr", "cr/et"]),
        ]
        for name, value, shown, secrets in cases:
            with self.subTest(value=value):
                shell = self.start_with_proxy_variable(name, value)
                _, failed = shell.wait_for_log(CONNECT_FAILED)
                self.assertTrue(failed.group(1).endswith(f"(proxy {shown})"), failed.group(0))
                # The control: the secrets are where a leak would be, in the variable itself.
                self.assertTrue(all(s in value or s in unquote(value) for s in secrets))
                shell.stop()
                shell.assert_no_secrets(secrets)


if __name__ == "__main__":
    unittest.main()
