"""Proxies on loopback for the tests: one that tunnels CONNECT requests
and logs them, and one that intercepts TLS as a company's inspecting proxy
does, re-signing every site with its own authority."""

import os
import select
import socket
import ssl
import subprocess
import threading


class _Server:
    """A listening socket on loopback with one thread per client."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.connects = []  # the target of each CONNECT, in order
        self.upstream_ports = set()  # the local ports of the proxy's own connections onward
        self.sockets = []
        self.thread = threading.Thread(target=self._accept, daemon=True)

    def start(self):
        self.thread.start()
        return self

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.sockets.append(client)
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _read_head(self, client):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = client.recv(4096)
            if not chunk:
                return None
            data += chunk
        return data.split(b"\r\n")[0].decode("latin-1")

    def _connect_upstream(self, target):
        host, _, port = target.rpartition(":")
        upstream = socket.create_connection((host.strip("[]"), int(port)), timeout=10)
        upstream.settimeout(None)
        with self.lock:
            self.upstream_ports.add(upstream.getsockname()[1])
            self.sockets.append(upstream)
        return upstream

    def _serve(self, client):
        try:
            line = self._read_head(client)
            if line is None:
                return
            method, target, _ = line.split(" ", 2)
            if method != "CONNECT":
                client.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
                return
            with self.lock:
                self.connects.append(target)
            self._tunnel(client, target)
        except (OSError, ValueError, ssl.SSLError):
            pass
        finally:
            client.close()

    def _tunnel(self, client, target):
        raise NotImplementedError

    def stop(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        with self.lock:
            for sock in self.sockets:
                try:
                    sock.close()
                except OSError:
                    pass


def _relay(a, b):
    """Copies bytes both ways until either side closes."""
    pair = {a: b, b: a}
    while True:
        # TLS may hold decrypted bytes that select cannot see.
        readable = [s for s in pair if isinstance(s, ssl.SSLSocket) and s.pending()]
        if not readable:
            readable, _, _ = select.select(list(pair), [], [], 300)
        if not readable:
            return
        for source in readable:
            try:
                data = source.recv(65536)
            except ssl.SSLWantReadError:
                continue
            if not data:
                return
            pair[source].sendall(data)


class ConnectProxy(_Server):
    """Tunnels CONNECT requests to where they ask, and logs each target."""

    def _tunnel(self, client, target):
        upstream = self._connect_upstream(target)
        client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        _relay(client, upstream)
        upstream.close()


def make_authority(folder, name):
    """A certificate authority and a certificate for localhost that it
    signed, made with openssl in `folder`; returns (ca.pem, cert.pem, key.pem)."""
    ca, ca_key = os.path.join(folder, name + "-ca.pem"), os.path.join(folder, name + "-ca.key")
    cert, key = os.path.join(folder, name + "-localhost.pem"), os.path.join(folder, name + "-localhost.key")
    csr, ext = os.path.join(folder, name + ".csr"), os.path.join(folder, name + ".ext")
    with open(ext, "w", encoding="utf-8") as handle:
        handle.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                     "subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    for step in (
            ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30", "-subj", f"/CN={name} Inspection CA",
             "-keyout", ca_key, "-out", ca, "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
            ["req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", key, "-out", csr],
            ["x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days", "30",
             "-extfile", ext, "-out", cert]):
        subprocess.run(["openssl", *step], check=True, capture_output=True)
    return ca, cert, key


class InterceptingProxy(_Server):
    """Answers CONNECT, then ends TLS itself with a certificate for the
    target that its own authority signed, and speaks to the target over a
    TLS connection of its own (HTTP/1.1 on both sides)."""

    def __init__(self, cert, key, upstream_ca):
        super().__init__()
        self.server_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.server_context.load_cert_chain(cert, key)
        self.server_context.set_alpn_protocols(["http/1.1"])
        self.client_context = ssl.create_default_context(cafile=upstream_ca)
        self.client_context.set_alpn_protocols(["http/1.1"])
        self.handshakes_failed = 0

    def _tunnel(self, client, target):
        client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        try:
            inner = self.server_context.wrap_socket(client, server_side=True)
        except (ssl.SSLError, OSError):
            with self.lock:
                self.handshakes_failed += 1
            return
        host = target.rpartition(":")[0]
        upstream = self.client_context.wrap_socket(self._connect_upstream(target), server_hostname=host)
        _relay(inner, upstream)
        upstream.close()
        inner.close()
