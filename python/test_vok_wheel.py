"""The wheel and sdist of vok-immersive, as python/backend/vok_wheel.py builds them.

    python3 test_vok_wheel.py VERSION    (the project's version, which the wheel must carry)
"""

import base64
import hashlib
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "backend"))
import vok_wheel  # noqa: E402

VERSION = sys.argv.pop(1) if len(sys.argv) > 1 else None


def build_wheel(directory):
    return os.path.join(directory, vok_wheel.build_wheel(directory))


class WheelTest(unittest.TestCase):
    def test_the_wheel_carries_the_project_version_and_the_module_as_it_is(self):
        with tempfile.TemporaryDirectory() as out:
            path = build_wheel(out)
            self.assertEqual(os.path.basename(path), f"vok_immersive-{VERSION}-py3-none-any.whl")
            with zipfile.ZipFile(path) as wheel:
                with open(os.path.join(HERE, "vok_immersive.py"), "rb") as f:
                    self.assertEqual(wheel.read("vok_immersive.py"), f.read())
                metadata = wheel.read(f"vok_immersive-{VERSION}.dist-info/METADATA").decode()
                self.assertIn(f"\nVersion: {VERSION}\n", metadata)
                self.assertIn("\nName: vok-immersive\n", metadata)

    def test_the_record_names_every_file_with_its_hash_and_size(self):
        with tempfile.TemporaryDirectory() as out:
            with zipfile.ZipFile(build_wheel(out)) as wheel:
                names = wheel.namelist()
                record_name = next(n for n in names if n.endswith(".dist-info/RECORD"))
                rows = [line.split(",") for line in wheel.read(record_name).decode().splitlines()]
                self.assertEqual(sorted(r[0] for r in rows), sorted(names))
                for name, digest, size in rows:
                    if name == record_name:
                        self.assertEqual((digest, size), ("", ""))
                        continue
                    data = wheel.read(name)
                    expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest())
                    self.assertEqual(digest, "sha256=" + expected.rstrip(b"=").decode(), name)
                    self.assertEqual(int(size), len(data), name)

    def test_the_same_sources_give_the_same_wheel(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            with open(build_wheel(a), "rb") as first, open(build_wheel(b), "rb") as second:
                self.assertEqual(first.read(), second.read())

    def test_the_sdist_builds_the_same_module_on_its_own(self):
        with tempfile.TemporaryDirectory() as out:
            sdist = os.path.join(out, vok_wheel.build_sdist(out))
            with tarfile.open(sdist) as archive:
                archive.extractall(out)
            unpacked = os.path.join(out, f"vok_immersive-{VERSION}")
            with open(os.path.join(unpacked, "VERSION")) as f:
                self.assertEqual(f.read().strip(), VERSION)
            # The unpacked sdist's own backend, which finds no CMakeLists.txt above it.
            code = (
                "import sys; sys.path.insert(0, 'backend'); import vok_wheel; "
                f"print(vok_wheel.build_wheel({out!r}))"
            )
            wheel_name = subprocess.run([sys.executable, "-B", "-c", code], cwd=unpacked,
                                        check=True, capture_output=True, text=True).stdout.strip()
            self.assertEqual(wheel_name, f"vok_immersive-{VERSION}-py3-none-any.whl")


if __name__ == "__main__":
    if not VERSION:
        sys.exit("usage: test_vok_wheel.py VERSION")
    unittest.main()
