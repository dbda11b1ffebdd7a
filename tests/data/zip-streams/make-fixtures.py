#!/usr/bin/env python3
"""Makes the zip-streams test data with Python's zlib and zipfile as the reference.

Run from this folder: python3 make-fixtures.py. The output is deterministic
(no clock, no random module); README.md lists what each file is.
"""
import struct
import zipfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
FIXTURES = HERE.parent / "fixtures" / "zip"


def lcg(seed):
    state = seed
    while True:
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        yield state >> 33


def text(size, seed):
    words = ("scenery object library airport hangar tree forest road light pole fence "
             "tower runway taxiway apron building shed tank crane ship").split()
    out, gen = [], lcg(seed)
    length = 0
    while length < size:
        w = words[next(gen) % len(words)]
        out.append(w)
        length += len(w) + 1
    return (" ".join(out) + "\n").encode()[:size]


def noise(size, seed):
    gen = lcg(seed)
    return bytes(next(gen) & 0xFF for _ in range(size))


def raw_deflate(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY):
    c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
    return c.compress(data) + c.flush()


def main():
    rows = []

    def emit(name, compressed, original):
        (HERE / name).write_bytes(compressed)
        rows.append((name, len(original), "%08x" % zlib.crc32(original)))

    t = text(100_000, 1)
    emit("deflate-text.zlib", zlib.compress(t, 9), t)

    stored = text(70_000, 2)
    emit("deflate-stored.raw", raw_deflate(stored, level=0), stored)

    fixed = text(20_000, 3)
    emit("deflate-fixed.raw", raw_deflate(fixed, strategy=zlib.Z_FIXED), fixed)

    mixed = text(150_000, 4) + noise(50_000, 5)
    emit("deflate-multiblock.raw", raw_deflate(mixed), mixed)

    emit("deflate-empty.raw", raw_deflate(b""), b"")
    emit("deflate-empty-stored.raw", raw_deflate(b"", level=0), b"")

    first, second = text(5_000, 6), text(5_000, 7)
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    flushed = c.compress(first) + c.flush(zlib.Z_SYNC_FLUSH) + c.compress(second) + c.flush()
    emit("deflate-syncflush.raw", flushed, first + second)

    # A complete non-final block, then a final block of the reserved type 3:
    # zlib decodes the first and then reports damaged data.
    hello = b"hello, damaged world\n" * 10
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    damaged = c.compress(hello) + c.flush(zlib.Z_FULL_FLUSH) + b"\x07"
    (HERE / "deflate-damaged.raw").write_bytes(damaged)
    rows.append(("deflate-damaged.raw", len(hello), "%08x" % zlib.crc32(hello)))

    with open(HERE / "deflate-manifest.tsv", "w") as f:
        f.write("file\tsize\tcrc32\n")
        for row in rows:
            f.write("%s\t%d\t%s\n" % row)

    # AppleDouble files as macOS wrote them, taken from two fixture archives,
    # with their resource fork and Finder information parsed here by hand.
    sources = [
        ("libarchive/test_write_disk_appledouble_zip.zip", "apple_double_dir/._test_file", "appledouble-rsrc"),
        ("infozip/test_mac_attr_rsrc.zip", "test_mac_attr/._attr.txt", "appledouble-xattr"),
    ]
    with open(HERE / "appledouble-manifest.tsv", "w") as f:
        f.write("file\tfinder_info_hex\tfork_length\tfork_hex\n")
        for archive, member, name in sources:
            with zipfile.ZipFile(FIXTURES / archive) as z:
                data = z.read(member)
            (HERE / ("._" + name)).write_bytes(data)
            magic, version = struct.unpack(">II", data[:8])
            assert magic == 0x00051607, name
            count = struct.unpack(">H", data[24:26])[0]
            finder, fork = b"\0" * 32, b""
            for i in range(count):
                entry_id, offset, length = struct.unpack(">III", data[26 + 12 * i: 38 + 12 * i])
                body = data[offset: offset + length]
                if entry_id == 9:
                    finder = body[:32].ljust(32, b"\0")
                elif entry_id == 2:
                    fork = body
            (HERE / name).write_bytes(b"data fork\n")
            f.write("%s\t%s\t%d\t%s\n" % (name, finder.hex(), len(fork), fork.hex()))


if __name__ == "__main__":
    main()
