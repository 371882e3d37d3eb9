"""`cpack -G DEB` from the built tree: the package's control data, its
dependencies computed from the shared libraries, and its contents, unpacked
into a throwaway root."""
import pathlib
import re
import subprocess
import tempfile
import unittest

from packaging_support import (APPARMOR_PROFILE, BUILD_DIR, ENTRY, EXECUTABLE, INSTALLED, LINKED, PACKAGE, VERSION,
                               check_apparmor_profile, files_below, read_entry, run, validate_desktop_files)


def needed_libraries(executable):
    """The sonames that the executable links directly."""
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run("readelf", "-d", executable))


def package_owning(soname):
    """The Debian package that ships this shared library on this machine."""
    listed = re.findall(rf"^\s*{re.escape(soname)} \([^)]*\) => (\S+)$", run("ldconfig", "-p"), re.M)
    for path in listed:
        # The linker cache may name the library under /lib or /usr/lib.
        other = path[4:] if path.startswith("/usr/") else "/usr" + path
        for candidate in (path, other):
            owner = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
            if owner.returncode == 0:
                return owner.stdout.split(":")[0]
    raise AssertionError(f"no installed package ships {soname}")


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="quillstone-deb-")
        work = pathlib.Path(cls.work.name)
        run("cpack", "-G", "DEB", "-B", work / "out", "--config", BUILD_DIR / "CPackConfig.cmake")
        packages = sorted((work / "out").glob(f"{PACKAGE}_*.deb"))
        assert len(packages) == 1, f"expected one package, found {packages}"
        cls.deb = packages[0]
        cls.root = work / "root"
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_file_name_and_control_identity(self):
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(self.deb.name, f"{PACKAGE}_{VERSION}_{architecture}.deb")
        self.assertEqual(self.field("Package"), PACKAGE)
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), architecture)
        self.assertTrue(self.field("Maintainer"))
        self.assertTrue(self.field("Description"))

    def test_depends_covers_every_linked_library_with_versions(self):
        depends = {d.strip().split(" ")[0]: d.strip() for d in self.field("Depends").split(",")}
        sonames = {name for path in LINKED for name in needed_libraries(self.root / "usr" / path)}
        for soname in sorted(sonames):
            with self.subTest(soname):
                self.assertIn(package_owning(soname), depends)
        # Minimum versions come from the libraries' symbol files, through the scan.
        for package in ("libc6", "libstdc++6", "libgtk-3-0", "libwebkit2gtk-4.1-0"):
            with self.subTest(package):
                self.assertRegex(depends.get(package, ""), r"^\S+ \(>= [^)]+\)$")

    def test_contents_are_the_application_files_owned_by_root(self):
        self.assertEqual(files_below(self.root), {f"usr/{p}" for p in INSTALLED})
        for line in run("dpkg-deb", "-c", self.deb).splitlines():
            mode, owner = line.split()[:2]
            with self.subTest(line):
                self.assertEqual(owner, "root/root")
                self.assertNotIn("w", mode[5:], "group or world writable")
        self.assertEqual((self.root / "usr" / EXECUTABLE).stat().st_mode & 0o777, 0o755)
        for path in LINKED:
            with self.subTest(path):
                self.assertNotIn(".debug_info", run("readelf", "-S", self.root / "usr" / path), "not stripped")

    def test_depends_on_the_sandbox_programs(self):
        depends = {d.strip().split(" ")[0] for d in self.field("Depends").split(",")}
        self.assertLessEqual({"bubblewrap", "xdg-dbus-proxy"}, depends)

    def test_apparmor_profile_for_the_packaged_executable(self):
        check_apparmor_profile(self, self.root / "usr" / APPARMOR_PROFILE, "/usr/bin/quillstone-desktop")

    def test_maintainer_scripts_only_load_the_apparmor_profile(self):
        # The desktop and icon caches are refreshed by the system's triggers;
        # the scripts handle the AppArmor profile, and only where AppArmor runs.
        with tempfile.TemporaryDirectory() as folder:
            run("dpkg-deb", "-e", self.deb, folder)
            scripts = pathlib.Path(folder)
            self.assertEqual(sorted(p.name for p in scripts.iterdir()), ["control", "md5sums", "postinst", "postrm"])
            for name in ("postinst", "postrm"):
                with self.subTest(name):
                    self.assertEqual((scripts / name).stat().st_mode & 0o777, 0o755)
                    run("sh", "-n", scripts / name)
                    text = (scripts / name).read_text(encoding="utf-8")
                    self.assertIn("/sys/kernel/security/apparmor", text)
            if not pathlib.Path("/sys/kernel/security/apparmor").exists():
                # No AppArmor here: both scripts run and change nothing.
                active = pathlib.Path("/etc/apparmor.d") / PACKAGE
                self.assertFalse(active.exists())
                run("sh", scripts / "postinst", "configure")
                run("sh", scripts / "postrm", "remove")
                self.assertFalse(active.exists())

    def test_unpacked_files_validate_and_launch_the_packaged_executable(self):
        validate_desktop_files(self, self.root / "usr")
        self.assertEqual(read_entry(self.root / "usr" / ENTRY)["Exec"], "/usr/bin/quillstone-desktop")


if __name__ == "__main__":
    unittest.main()
