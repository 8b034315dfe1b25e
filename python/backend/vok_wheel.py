"""The PEP 517 build backend of vok-immersive, on the standard library alone.

It builds a pure-Python wheel of one module, vok_immersive.py, and a source distribution. The
version is the project's one version, project(VERSION) in the top-level CMakeLists.txt.
"""

import base64
import hashlib
import io
import os
import re
import tarfile
import zipfile

NAME = "vok-immersive"
MODULE = "vok_immersive.py"
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _version():
    for place in (os.path.join(HERE, "..", "CMakeLists.txt"), os.path.join(HERE, "VERSION")):
        if os.path.exists(place):
            with open(place, encoding="utf-8") as f:
                text = f.read()
            found = re.search(r"project\(\s*VOKImmersiveCameraBase\s+VERSION\s+([0-9.]+)", text)
            if found:
                return found.group(1)
            if place.endswith("VERSION") and re.fullmatch(r"[0-9.]+\s*", text):
                return text.strip()
    raise RuntimeError("vok-immersive: no version (neither ../CMakeLists.txt nor VERSION)")


def _metadata():
    with open(os.path.join(HERE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    return (
        "Metadata-Version: 2.1\n"
        f"Name: {NAME}\n"
        f"Version: {_version()}\n"
        "Summary: Immersive snaps for head-tracked 3D viewers, through VOKImmersiveCameraBase's "
        "C interface\n"
        "License: MIT\n"
        "Requires-Python: >=3.8\n"
        "Description-Content-Type: text/markdown\n"
        "\n" + readme
    )


def _license():
    """The project's LICENSE: beside python/ in the tree, inside an unpacked sdist."""
    for place in (os.path.join(HERE, "..", "LICENSE"), os.path.join(HERE, "LICENSE")):
        if os.path.exists(place):
            with open(place, "rb") as f:
                return f.read()
    raise RuntimeError("vok-immersive: no LICENSE")


def _dist_name():
    return f"{NAME.replace('-', '_')}-{_version()}"


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}\n"


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    dist_info = _dist_name() + ".dist-info"
    with open(os.path.join(HERE, MODULE), "rb") as f:
        module = f.read()
    files = [
        (MODULE, module),
        (f"{dist_info}/METADATA", _metadata().encode("utf-8")),
        (f"{dist_info}/WHEEL",
         b"Wheel-Version: 1.0\nGenerator: vok_wheel\nRoot-Is-Purelib: true\nTag: py3-none-any\n"),
    ]
    files.append((f"{dist_info}/LICENSE", _license()))
    record = "".join(_record_line(path, data) for path, data in files)
    record += f"{dist_info}/RECORD,,\n"
    name = f"{_dist_name()}-py3-none-any.whl"
    with zipfile.ZipFile(os.path.join(wheel_directory, name), "w", zipfile.ZIP_DEFLATED) as wheel:
        # Fixed times, so that the same sources give the same wheel.
        for path, data in files + [(f"{dist_info}/RECORD", record.encode("utf-8"))]:
            info = zipfile.ZipInfo(path, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)
    return name


def build_sdist(sdist_directory, config_settings=None):
    base = _dist_name()
    name = base + ".tar.gz"
    with tarfile.open(os.path.join(sdist_directory, name), "w:gz", format=tarfile.PAX_FORMAT) as sdist:
        def add(path, data):
            info = tarfile.TarInfo(f"{base}/{path}")
            info.size, info.mode, info.mtime = len(data), 0o644, 0
            sdist.addfile(info, io.BytesIO(data))
        for path in ("pyproject.toml", "README.md", MODULE, "backend/vok_wheel.py"):
            with open(os.path.join(HERE, path), "rb") as f:
                add(path, f.read())
        add("VERSION", (_version() + "\n").encode())
        add("PKG-INFO", _metadata().encode("utf-8"))
        add("LICENSE", _license())
    return name
