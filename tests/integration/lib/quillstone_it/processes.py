"""The processes that tests start: their trees, names and use of the machine,
read from /proc, and their end."""

import os
import select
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


def start_until_ready(command, what, timeout=30, stderr=None):
    """Starts a helper that prints "ready" on its first line once it serves,
    and returns its process; one that says anything else, or nothing within
    `timeout` seconds, is ended and raises, naming `what`."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=stderr)
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    line = process.stdout.readline().decode().strip() if ready else ""
    if line != "ready":
        terminate(process, grace=10)
        raise RuntimeError(f"{what} did not start: " + line)
    return process


def _children(pid):
    """The children of every thread of `pid`; none once it has ended."""
    found = []
    task = f"/proc/{pid}/task"
    try:
        threads = os.listdir(task)
    except OSError:
        return found
    for thread in threads:
        try:
            with open(f"{task}/{thread}/children", encoding="ascii") as handle:
                found += [int(child) for child in handle.read().split()]
        except OSError:
            pass
    return found


def descendants(pid):
    """The process ids below `pid`, however deep, each parent before its
    children (so that the reversed list ends the deepest first)."""
    found, stack = [], [pid]
    while stack:
        for child in _children(stack.pop()):
            found.append(child)
            stack.append(child)
    return found


def command_name(pid):
    """The process's name as the kernel keeps it (its first 15 characters);
    empty once the process has ended."""
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8", errors="replace") as handle:
            return handle.read().strip()
    except OSError:
        return ""


def resident_mb(pid):
    """The process's resident memory in MB; 0 once it has ended."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def cpu_seconds(pids):
    """The user and system CPU seconds the processes have used so far (the
    ones that have ended count for nothing)."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as handle:
                # The name sits in parentheses and may hold spaces and parentheses itself.
                fields = handle.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")
