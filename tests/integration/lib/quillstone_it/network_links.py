"""A default route that comes and goes, in the private network namespace
that run-headless --private-network gives a test run: a veth pair (this
kernel has no dummy links) with a route through its far end."""

import os
import subprocess

LINK = "qsveth0"
PEER = "qsveth1"
ADDRESS = "10.213.7.1/24"
GATEWAY = "10.213.7.2"


def in_private_network():
    """True when this process's network namespace is not the first process's
    (or that one cannot be read, as from inside a namespace of its own)."""
    try:
        return os.readlink("/proc/self/ns/net") != os.readlink("/proc/1/ns/net")
    except OSError:
        return False


def ip(*arguments, check=True):
    return subprocess.run(["ip", *arguments], check=check, capture_output=True, text=True)


def add_link():
    ip("link", "add", LINK, "type", "veth", "peer", "name", PEER)
    ip("addr", "add", ADDRESS, "dev", LINK)
    ip("link", "set", PEER, "up")
    ip("link", "set", LINK, "up")


def add_default_route():
    ip("route", "add", "default", "via", GATEWAY, "dev", LINK)


def remove_link():
    ip("link", "del", LINK, check=False)  # takes its peer and its routes along
