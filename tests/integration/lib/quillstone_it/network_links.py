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
    """True inside run-headless --private-network, whose network namespace
    is the run's own: only there may a test change links and routes."""
    return os.environ.get("QUILLSTONE_IT_PRIVATE_NETWORK") == os.readlink("/proc/self/ns/net")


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


def fresh_link(add_cleanup, default_route=False):
    """The link as new (one that an earlier run left behind removed first),
    with the default route through it if asked; `add_cleanup` is given its
    removal."""
    remove_link()
    add_link()
    add_cleanup(remove_link)
    if default_route:
        add_default_route()


def connections_of(pid, port):
    """The local ports of the established TCP connections that process `pid`
    holds to `port` on this host (another process's, such as the web view's
    network process, are left out)."""
    listing = subprocess.run(["ss", "-tnpH", "state", "established", f"( dport = :{port} )"],
                             check=True, capture_output=True, text=True).stdout
    ports = []
    for entry in listing.splitlines():
        if f"pid={pid}," in entry:
            local = entry.split()[2]
            ports.append(int(local.rsplit(":", 1)[1]))
    return ports
