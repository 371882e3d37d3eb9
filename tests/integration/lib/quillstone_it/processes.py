"""Ending the processes that tests start."""

import signal
import subprocess


def terminate(process, grace=10):
    """Asks a child process to end, and kills it when it has not ended after
    `grace` seconds. Does nothing for a process that has already ended."""
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
