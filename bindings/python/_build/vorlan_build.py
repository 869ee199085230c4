"""The package's own build backend (PEP 517), kept in the tree so that
`pip install bindings/python` needs nothing from the network: the package is
pure Python, so a wheel is its files, its metadata and their hashes in a zip.
"""

import base64
import hashlib
import io
import os
import tarfile
import zipfile

NAME = "vorlan"
VERSION = "0.1.0"
SUMMARY = "Python bindings of the Vorlan PDF engine layer (ctypes over its C interface)"
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGE = os.path.join(HERE, NAME)
DIST_INFO = "%s-%s.dist-info" % (NAME, VERSION)


def _metadata():
    with open(os.path.join(HERE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\n"
            "Requires-Python: >=3.9\nDescription-Content-Type: text/markdown\n\n%s"
            % (NAME, VERSION, SUMMARY, readme)).encode("utf-8")


def _package_files():
    """(path in the wheel, bytes) of the package's modules, and of a copy of
    the library placed beside them."""
    for name in sorted(os.listdir(PACKAGE)):
        if name.endswith(".py") or name.startswith("libvorlan.so") or name == "vorlan.dll":
            with open(os.path.join(PACKAGE, name), "rb") as f:
                yield "%s/%s" % (NAME, name), f.read()


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return "%s,sha256=%s,%d\n" % (path, digest, len(data))


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    target = os.path.join(metadata_directory, DIST_INFO)
    os.makedirs(target, exist_ok=True)
    with open(os.path.join(target, "METADATA"), "wb") as f:
        f.write(_metadata())
    return DIST_INFO


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    wheel_name = "%s-%s-py3-none-any.whl" % (NAME, VERSION)
    entries = list(_package_files())
    entries.append(("%s/METADATA" % DIST_INFO, _metadata()))
    entries.append(("%s/WHEEL" % DIST_INFO, b"Wheel-Version: 1.0\nGenerator: vorlan_build\n"
                    b"Root-Is-Purelib: true\nTag: py3-none-any\n"))
    entries.append(("%s/top_level.txt" % DIST_INFO, NAME.encode() + b"\n"))
    record = "".join(_record_line(path, data) for path, data in entries)
    record += "%s/RECORD,,\n" % DIST_INFO
    entries.append(("%s/RECORD" % DIST_INFO, record.encode()))
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w",
                         zipfile.ZIP_DEFLATED) as wheel:
        for path, data in entries:
            wheel.writestr(path, data)
    return wheel_name


def build_sdist(sdist_directory, config_settings=None):
    base = "%s-%s" % (NAME, VERSION)
    name = base + ".tar.gz"
    with tarfile.open(os.path.join(sdist_directory, name), "w:gz") as sdist:
        for root, dirs, files in os.walk(HERE):
            dirs[:] = [d for d in dirs if d != "__pycache__" and not d.endswith(".egg-info")]
            for file in files:
                full = os.path.join(root, file)
                sdist.add(full, arcname=os.path.join(base, os.path.relpath(full, HERE)))
        info = tarfile.TarInfo(os.path.join(base, "PKG-INFO"))
        data = _metadata()
        info.size = len(data)
        sdist.addfile(info, io.BytesIO(data))
    return name
