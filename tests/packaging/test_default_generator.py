"""The build a packager's tooling runs: CMake's default generator (Unix
Makefiles), a release build of the product alone, then `cmake --install` and
`cpack -G DEB`. The test preset's own tree, built with Ninja, goes through the
same install and package in the other packaging tests."""
import os
import pathlib
import tempfile
import unittest

from packaging_support import INSTALLED, PACKAGE, SOURCE_DIR, VERSION, files_below, run


class DefaultGeneratorTest(unittest.TestCase):
    def test_configure_build_install_and_package(self):
        with tempfile.TemporaryDirectory(prefix="quillstone-makefiles-") as folder:
            work = pathlib.Path(folder)
            tree = work / "build"
            # No generator named: the platform's default, as a packager's tooling leaves it.
            env = {k: v for k, v in os.environ.items() if k not in ("CMAKE_GENERATOR", "MAKEFLAGS")}
            run("cmake", "-S", SOURCE_DIR, "-B", tree, "-DCMAKE_BUILD_TYPE=Release", env=env)
            cache = (tree / "CMakeCache.txt").read_text(encoding="utf-8")
            self.assertIn("CMAKE_GENERATOR:INTERNAL=Unix Makefiles", cache)
            run("cmake", "--build", tree, "--parallel", str(os.cpu_count() or 1), env=env)

            destdir = work / "destdir"
            run("cmake", "--install", tree, "--prefix", "/usr", env={**env, "DESTDIR": str(destdir)})
            self.assertEqual(files_below(destdir), {f"usr/{p}" for p in INSTALLED})

            run("cpack", "-G", "DEB", "-B", work / "out", "--config", tree / "CPackConfig.cmake", env=env)
            packages = sorted((work / "out").glob(f"{PACKAGE}_{VERSION}_*.deb"))
            self.assertEqual(len(packages), 1, f"expected one package of version {VERSION}")
            root = work / "root"
            run("dpkg-deb", "-x", packages[0], root)
            self.assertEqual(files_below(root), {f"usr/{p}" for p in INSTALLED})


if __name__ == "__main__":
    unittest.main()
