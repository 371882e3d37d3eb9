"""The tests' certificate authority never reaches a build for a real origin:
no cache entry carries it from one configuration to the next, and naming it
for a real origin stops the configuration."""
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE_DIR = pathlib.Path(os.environ.get("QUILLSTONE_SOURCE_DIR", "../..")).resolve()
PRODUCTION = "https://app.quillstone.app"
STAND_IN = "https://localhost:47443"


def configure(build, *options):
    return subprocess.run(["cmake", "-S", str(SOURCE_DIR), "-B", str(build), "-G", "Ninja", *options],
                          capture_output=True, text=True)


def compiled_extra_roots(build):
    header = (build / "src/config/generated/config/extra_root_ca.h").read_text(encoding="utf-8")
    return header.count("BEGIN CERTIFICATE")


def cache_entry(build, name):
    for line in (build / "CMakeCache.txt").read_text(encoding="utf-8").splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    return None


class ExtraRootCa(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="quillstone-configure-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def assert_configured(self, result):
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_test_build_does_not_hand_its_authority_to_the_next_configuration(self):
        build = self.work / "build"
        self.assert_configured(configure(build, "-DQUILLSTONE_BUILD_TESTS=ON",
                                         f"-DQUILLSTONE_SERVICE_ORIGIN={STAND_IN}"))
        self.assertEqual(compiled_extra_roots(build), 1, "the stand-in's authority is trusted")
        self.assertEqual(cache_entry(build, "QUILLSTONE_EXTRA_ROOT_CA"), "")

        # The same folder, now for the real service: nothing of the test is left.
        self.assert_configured(configure(build, "-DQUILLSTONE_BUILD_TESTS=OFF",
                                         f"-DQUILLSTONE_SERVICE_ORIGIN={PRODUCTION}"))
        self.assertEqual(compiled_extra_roots(build), 0)

    def test_the_test_authority_for_a_real_origin_stops_the_configuration(self):
        # Made by a test configuration; then named for the real service, as a
        # cache entry of an older configuration would.
        source = self.work / "source-build"
        self.assert_configured(configure(source, "-DQUILLSTONE_BUILD_TESTS=ON",
                                         f"-DQUILLSTONE_SERVICE_ORIGIN={STAND_IN}"))
        test_ca = source / "test-certs/ca.pem"
        copied = self.work / "elsewhere.pem"
        shutil.copy(test_ca, copied)
        for name, ca in (("in its folder", test_ca), ("copied elsewhere", copied)):
            with self.subTest(name):
                build = self.work / f"release-{name.replace(' ', '-')}"
                result = configure(build, f"-DQUILLSTONE_SERVICE_ORIGIN={PRODUCTION}",
                                   f"-DQUILLSTONE_EXTRA_ROOT_CA={ca}")
                self.assertNotEqual(result.returncode, 0)
                message = re.sub(r"\s+", " ", result.stderr)
                self.assertIn("QUILLSTONE_EXTRA_ROOT_CA is the tests' certificate authority", message)
                self.assertIn(PRODUCTION, message)


if __name__ == "__main__":
    unittest.main()
