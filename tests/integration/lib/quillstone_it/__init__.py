"""Helpers for the shell's integration tests: the stand-in service, an
isolated shell process, the X display, fake launchers and a recording
notification daemon."""
