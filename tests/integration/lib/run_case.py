"""Runs the cases of one test class as `python3 -m unittest -v` does, and
tells CTest how it went: a failure fails; a case skipped (however the rest
went) is reported to CTest as skipped, with its reason, never as passed.

    run_case.py MODULE.CLASS
"""
import os
import sys
import unittest

# CTest's SKIP_RETURN_CODE of the integration tests.
SKIPPED = 77


def main(name):
    # As `python3 -m unittest` does: the test's own folder (the working
    # directory CTest gives it) is where its module is found.
    sys.path.insert(0, os.getcwd())
    suite = unittest.defaultTestLoader.loadTestsFromName(name)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        for case, reason in result.skipped:
            print(f"skipped {case.id()}: {reason}", file=sys.stderr)
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
