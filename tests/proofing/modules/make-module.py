#!/usr/bin/python3
# Builds a proofing module as the module server offers it, for the module tests: the archive
# of the given files, the manifest naming it with its size and SHA-256, and the manifest's
# Ed25519 signature (made by openssl with the test's own key). A fault can be asked for:
#   --bad symlink|dotdot|absolute|device|kind|twice|folder   an archive the extractor must refuse
#   --tamper                                                the archive changed after signing
# Usage: make-module.py OUT KEY CODE LANGUAGE [--bad KIND] [--tamper] NAME=PATH...
import hashlib
import os
import subprocess
import sys
import zipfile

args = sys.argv[1:]
bad = None
tamper = False
if "--bad" in args:
    at = args.index("--bad")
    bad = args[at + 1]
    del args[at:at + 2]
if "--tamper" in args:
    args.remove("--tamper")
    tamper = True
out, key, code, language = args[:4]
files = [entry.split("=", 1) for entry in args[4:]]
folder = os.path.join(out, code)
os.makedirs(folder, exist_ok=True)
archive = os.path.join(folder, code + ".zip")


def regular(name, data, mode=0o100644):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info, data


with zipfile.ZipFile(archive, "w") as z:
    for name, path in files:
        with open(path, "rb") as f:
            z.writestr(*regular(name, f.read()))
    if bad == "symlink":
        z.writestr(*regular("link.dic", b"/etc/passwd", 0o120777))
    elif bad == "dotdot":
        z.writestr(*regular("../escape.dic", b"words\n"))
    elif bad == "absolute":
        z.writestr(*regular("/tmp/absolute.dic", b"words\n"))
    elif bad == "device":
        z.writestr(*regular("device.dic", b"", 0o020644))
    elif bad == "kind":
        z.writestr(*regular("library.so", b"\x7fELF"))
    elif bad == "twice":
        z.writestr(*regular(files[0][0].upper(), b"again\n"))
    elif bad == "folder":
        z.writestr(*regular("sub/", b"", 0o040755))

with open(archive, "rb") as f:
    data = f.read()
manifest = "Quillora proofing module 1\nlanguage %s\nmodule %s\narchive %s %d %s\n" % (
    language, code, code + ".zip", len(data), hashlib.sha256(data).hexdigest())
with open(os.path.join(folder, "manifest"), "w") as f:
    f.write(manifest)
subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", os.path.join(folder, "manifest"),
                "-out", os.path.join(folder, "manifest.sig")], check=True)
if tamper:
    with open(archive, "r+b") as f:
        f.seek(len(data) // 2)
        f.write(b"!")
