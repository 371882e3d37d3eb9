"""Shared helpers of the packaging tests: the build folder, the names that
the launcher entry and the package carry, and running the desktop tools."""
import configparser
import os
import pathlib
import re
import shutil
import subprocess
import tempfile

BUILD_DIR = pathlib.Path(os.environ.get("QUILLSTONE_BUILD_DIR", "build/test")).resolve()
SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]

APP_ID = "app.quillstone.desktop"
PACKAGE = "quillstone-desktop"
# The one place the version is written: the project's declaration. The
# package, the description's release and the shell's constant must follow it.
VERSION = re.search(r"^project\(quillstone-desktop VERSION (\S+) ",
                    (SOURCE_DIR / "CMakeLists.txt").read_text(encoding="utf-8"), re.M).group(1)

# Paths below the install prefix, and the pixel size of each icon.
ENTRY = f"share/applications/{APP_ID}.desktop"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"
ICONS = {f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png": n for n in (32, 128, 256)}
EXECUTABLE = f"bin/{PACKAGE}"


def cache_value(name):
    """A value of the build folder's CMake cache."""
    for line in (BUILD_DIR / "CMakeCache.txt").read_text(encoding="utf-8").splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    raise KeyError(name)


# The web processes load the page bridge from a folder of the shell's own.
PAGE_BRIDGE = f"{cache_value('CMAKE_INSTALL_LIBDIR')}/{PACKAGE}/web-extensions/libquillstone-page-bridge.so"
# The stream loads its HTTPS requests from a module of the shell's own.
HTTPS_MODULE = f"{cache_value('CMAKE_INSTALL_LIBDIR')}/{PACKAGE}/libquillstone-https.so"

# The AppArmor profile that lets the web content sandbox start; the package's
# scripts load it where AppArmor restricts user namespaces.
APPARMOR_PROFILE = f"share/{PACKAGE}/apparmor/{PACKAGE}"

# The shell's message catalogues, one for each language that po/LINGUAS lists.
LANGUAGES = [line.strip() for line in (SOURCE_DIR / "po" / "LINGUAS")
             .read_text(encoding="utf-8").splitlines() if line.strip() and not line.startswith("#")]
CATALOGUES = {f"share/locale/{language}/LC_MESSAGES/{PACKAGE}.mo": language
              for language in LANGUAGES}

INSTALLED = {EXECUTABLE, PAGE_BRIDGE, HTTPS_MODULE, ENTRY, METAINFO, APPARMOR_PROFILE, *ICONS, *CATALOGUES}
# The files in which the package's dependencies are looked up.
LINKED = {EXECUTABLE, PAGE_BRIDGE, HTTPS_MODULE}


def run(*command, **kwargs):
    """Runs a command; its output is part of the failure message."""
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} exited {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result.stdout


def files_below(root):
    """Every file (not folder) below root, as paths relative to it."""
    return {str(p.relative_to(root)) for p in pathlib.Path(root).rglob("*") if not p.is_dir()}


def read_entry(path):
    """The keys of the entry's main group, read without interpolation."""
    parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=("#",), strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


def png_size(path):
    data = pathlib.Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def check_apparmor_profile(test, path, executable):
    """The profile attaches to the executable, allows user namespaces and
    parses, with apparmor_parser where it is installed. An AppArmor without
    the 4.0 rule set (and so without the user namespace rule) parses the rest."""
    text = pathlib.Path(path).read_text(encoding="utf-8")
    test.assertRegex(text, rf"(?m)^profile {PACKAGE} {re.escape(executable)} flags=\(unconfined\) {{$")
    test.assertRegex(text, r"(?m)^\s*userns,$")
    parser = shutil.which("apparmor_parser") or next(
        (p for p in ("/usr/sbin/apparmor_parser", "/sbin/apparmor_parser") if os.path.exists(p)), None)
    if parser is None:
        return
    with tempfile.TemporaryDirectory() as folder:
        if not pathlib.Path("/etc/apparmor.d/abi/4.0").exists():
            path = pathlib.Path(folder) / PACKAGE
            path.write_text(re.sub(r"(?m)^(abi <abi/4\.0>,|\s*userns,)$", "", text), encoding="utf-8")
        run(parser, "--skip-kernel-load", "--skip-cache", "--quiet", path)
        run(parser, "--preprocess", path)


def validate_desktop_files(test, root):
    """desktop-file-validate and appstreamcli on an installed tree under root."""
    prefix = pathlib.Path(root)
    output = run("desktop-file-validate", prefix / ENTRY)
    test.assertEqual(output.strip(), "", "desktop-file-validate reported hints")
    run("appstreamcli", "validate", "--no-net", "--explain", prefix / METAINFO)
