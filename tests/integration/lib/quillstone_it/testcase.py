"""Base class for integration tests: one stand-in service per test class,
a fresh isolated environment per test, everything stopped afterwards."""

import unittest

from .notifications import NotificationDaemon
from .service import ServiceProcess
from .shell import ShellEnvironment, ShellProcess


class ShellTestCase(unittest.TestCase):
    # Options for ServiceProcess; None starts no service for the class.
    service_options = {}

    @classmethod
    def setUpClass(cls):
        cls.service = None
        if cls.service_options is not None:
            cls.service = ServiceProcess(**cls.service_options).start()
            # A class cleanup also runs when a subclass's own setUpClass fails
            # after this, where tearDownClass would not: the next class would
            # find the port taken.
            cls.addClassCleanup(cls.service.stop)
            cls.control = cls.service.control

    def setUp(self):
        if self.service is not None:
            self.control.reset()

    def new_environment(self, **options):
        environment = ShellEnvironment(**options)
        self.addCleanup(environment.remove)
        return environment

    def start_shell(self, environment=None, **options):
        """Starts the shell (NO_COLOR=1 unless given) and stops it at the end of the test."""
        environment = environment or self.new_environment()
        if self.service is not None:
            options.setdefault("issued_secrets", self.issued_secrets)
        shell = ShellProcess(environment, **options).start()
        self.addCleanup(shell.stop)
        return shell

    def issued_secrets(self):
        issued = self.control.issued()
        return issued["codes"] + issued["cookies"]

    def start_notification_daemon(self, environment, **options):
        daemon = NotificationDaemon(environment.path("notifications.jsonl"), **options).start()
        self.addCleanup(daemon.stop)
        return daemon
