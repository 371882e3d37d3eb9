#!/usr/bin/python3
"""Stand-in for the hosted QuillStone service, for tests and local development.

Serves HTTPS on localhost (127.0.0.1 and, where the machine has it, ::1) with
the certificate and key it is given, over HTTP/2 or HTTP/1.1 as ALPN decides.
Tests steer it through the endpoints under /_test/ (see control_client.py).
"""

import argparse
import asyncio
import logging
import signal
import socket
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hypercorn.asyncio import serve  # noqa: E402
from hypercorn.config import Config  # noqa: E402

import service_app  # noqa: E402

DEFAULT_PORT = 47443


def loopback_v6_available():
    try:
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as probe:
            probe.bind(("::1", 0))
        return True
    except OSError:
        return False


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True, help="PEM certificate chain to serve")
    parser.add_argument("--key", required=True, help="PEM private key of that certificate")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT)
    parser.add_argument("--second-port", type=int,
                        help="serve the same site on this port too: another origin of the service host")
    parser.add_argument("--http1-only", action="store_true", help="offer only http/1.1 in ALPN")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    return parser.parse_args(argv)


def make_config(arguments):
    config = Config()
    ports = [arguments.port] + ([arguments.second_port] if arguments.second_port else [])
    config.bind = [f"127.0.0.1:{port}" for port in ports]
    if loopback_v6_available():
        config.bind += [f"[::1]:{port}" for port in ports]
    config.certfile = arguments.cert
    config.keyfile = arguments.key
    config.alpn_protocols = ["http/1.1"] if arguments.http1_only else ["h2", "http/1.1"]
    config.graceful_timeout = 1
    # Streams stay open for minutes; the server must not end them on its own.
    config.keep_alive_timeout = 120
    config.accesslog = logging.getLogger("access") if arguments.verbose else None
    config.errorlog = logging.getLogger("error")
    return config


async def main(arguments):
    config = make_config(arguments)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for number in (signal.SIGINT, signal.SIGTERM):
        loop.add_signal_handler(number, stop.set)
    print("quillstone test service on " + ", ".join("https://" + b for b in config.bind)
          + (" (http/1.1 only)" if arguments.http1_only else ""), flush=True)
    await serve(service_app.app, config, shutdown_trigger=stop.wait)


if __name__ == "__main__":
    logging.basicConfig(level=logging.INFO, format="%(name)s: %(message)s", stream=sys.stderr)
    asyncio.run(main(parse_arguments(sys.argv[1:])))
