"""Where the things under test are; CTest passes them in the environment."""

import os

INTEGRATION_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVICE_DIR = os.path.join(INTEGRATION_DIR, "service")
HARNESS_DIR = os.path.join(INTEGRATION_DIR, "harness")
SERVICE_SCRIPT = os.path.join(SERVICE_DIR, "quillstone_service.py")
NOTIFICATION_DAEMON = os.path.join(HARNESS_DIR, "notification-daemon")
PYTHON = "/usr/bin/python3"

SERVICE_ORIGIN = "https://localhost:47443"
SERVICE_PORT = 47443
# The same stand-in on a second port: another origin of the service host.
OTHER_PORT = 47444
OTHER_ORIGIN = f"https://localhost:{OTHER_PORT}"


def shell_binary():
    path = os.environ.get("QUILLSTONE_BINARY")
    if not path:
        raise RuntimeError("QUILLSTONE_BINARY is not set (CTest sets it to the built quillstone-desktop)")
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"the shell binary {path} does not exist yet")
    return path


def test_certs_dir():
    path = os.environ.get("QUILLSTONE_TEST_CERTS")
    if not path:
        raise RuntimeError("QUILLSTONE_TEST_CERTS is not set (CTest sets it to <build dir>/test-certs)")
    return path


def keep_temp_dirs():
    return os.environ.get("QUILLSTONE_IT_KEEP", "") not in ("", "0")
