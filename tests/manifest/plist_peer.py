#!/usr/bin/env python3
"""Peer for the property-list tests: Python's plistlib reads and writes.

  plist_peer.py dump FILE          print FILE as read by plistlib
  plist_peer.py sample FILE        write a sample dictionary to FILE, then dump it
  plist_peer.py sample-array FILE  write a sample top-level array to FILE, then dump it

The dump is one token per line, depth first: "dict N", "array N", "key B64",
"str B64", "int N", "real %.17g", "bool 0|1", "data B64", "date ISO".
"""
import base64
import datetime
import plistlib
import sys


def b64(data):
    return base64.b64encode(data).decode("ascii")


def tokens(value, out):
    if isinstance(value, dict):
        out.append("dict %d" % len(value))
        for key, item in value.items():
            out.append("key " + b64(key.encode("utf-8")))
            tokens(item, out)
    elif isinstance(value, list):
        out.append("array %d" % len(value))
        for item in value:
            tokens(item, out)
    elif isinstance(value, bool):
        out.append("bool %d" % int(value))
    elif isinstance(value, int):
        out.append("int %d" % value)
    elif isinstance(value, float):
        out.append("real %.17g" % value)
    elif isinstance(value, str):
        out.append("str " + b64(value.encode("utf-8")))
    elif isinstance(value, bytes):
        out.append("data " + b64(value))
    elif isinstance(value, datetime.datetime):
        out.append("date " + value.strftime("%Y-%m-%dT%H:%M:%S"))
    else:
        raise TypeError(type(value))


SAMPLE = {
    "XPlanePath": "/home/pilot/X-Plane 12",
    "InstallType": "minimal",
    "DeleteUnused": True,
    "ScanDisabled": False,
    "Seasons": "fourseasons",
    "markup": "a < b & c > d \"quoted\" 'single'",
    "unicode": "Grüße, 東京, \U0001F6E9",
    "blanks": "  two leading, two trailing  ",
    "empty": "",
    "negative": -5,
    "large": 3 * 1024 ** 3,
    "largest": 2 ** 63 - 1,
    "real": 0.1,
    "tiny": 1e-300,
    "when": datetime.datetime(2019, 5, 1, 10, 20, 30),
    "bytes": bytes(range(256)),
    "nested": {"list": [1, "two", [], {}], "flag": False},
}


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "sample":
        with open(path, "wb") as f:
            plistlib.dump(SAMPLE, f, sort_keys=False)
    elif mode == "sample-array":
        with open(path, "wb") as f:
            plistlib.dump(["one", 2, {"three": 3.0}], f)
    elif mode != "dump":
        sys.exit("unknown mode " + mode)
    with open(path, "rb") as f:
        value = plistlib.load(f)
    out = []
    tokens(value, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
