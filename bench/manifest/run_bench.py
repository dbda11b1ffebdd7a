#!/usr/bin/env python3
"""Manifest benchmarks against md5sum, printed as ratios in one run.

1. Gathering the local manifest of a generated tree (2,000 files, 500 MB,
   warm cache) against `find DIR -type f -print0 | xargs -0 md5sum`, with one
   hashing thread and with one per processor.
2. MD5 of one 500 MB file: OpenSSL's EVP against QCryptographicHash.
3. Peak memory of a manifest of 100,000 entries, gathered from disk and
   loaded from its document.

Generated data lives under /tmp/qmd-manifest-bench (made once, then reused).
Uses the Release build: cmake --preset release && cmake --build --preset release.
"""
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRIVER = os.path.join(ROOT, "build", "release", "bench", "manifest", "manifest_bench")
DATA = "/tmp/qmd-manifest-bench"
TREE = os.path.join(DATA, "tree")
MANY = os.path.join(DATA, "many")
BIG = os.path.join(DATA, "big.bin")
RUNS = 7


def make_tree():
    stamp = os.path.join(DATA, "tree.done")
    if os.path.exists(stamp):
        return
    shutil.rmtree(TREE, ignore_errors=True)
    rng = random.Random(2701)
    weights = [rng.paretovariate(1.2) for _ in range(2000)]
    scale = 500 * 1000 * 1000 / sum(weights)
    for i, weight in enumerate(weights):
        folder = os.path.join(TREE, "objects", "set%02d" % (i % 20))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "object%04d.obj" % i), "wb") as f:
            f.write(rng.randbytes(max(1, int(weight * scale))))
    open(stamp, "w").close()


def make_many():
    stamp = os.path.join(DATA, "many.done")
    if os.path.exists(stamp):
        return
    shutil.rmtree(MANY, ignore_errors=True)
    for i in range(100000):
        folder = os.path.join(MANY, "objects", "group%03d" % (i // 100))
        if i % 100 == 0:
            os.makedirs(folder)
        with open(os.path.join(folder, "quillmandrel_object_%06d.obj" % i), "wb") as f:
            f.write(b"%d" % i)
    open(stamp, "w").close()


def make_big():
    if not os.path.exists(BIG):
        rng = random.Random(5)
        with open(BIG, "wb") as f:
            for _ in range(10):
                f.write(rng.randbytes(50 * 1000 * 1000))


def warm(path):
    subprocess.run("find %s -type f -print0 | xargs -0 cat > /dev/null" % path, shell=True, check=True)


def driver(*args):
    out = subprocess.run([DRIVER, *args], check=True, capture_output=True, text=True).stdout.split()
    return dict(zip(out[0::2], out[1::2]))


def main():
    if not os.path.exists(DRIVER):
        sys.exit("build the release preset first: " + DRIVER + " is missing")
    os.makedirs(DATA, exist_ok=True)
    cpu = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    print("machine: %s, %d processors, %s" % (cpu, os.cpu_count(), platform.platform()))

    make_tree()
    warm(TREE)
    if shutil.which("md5sum") is None:
        print("gather   skipped (no md5sum)")
    else:
        # Interleaved rounds, so that a busy moment of the machine hits all three alike.
        commands = {
            "md5sum": ("find %s -type f -print0 | xargs -0 md5sum" % TREE, True),
            "1 thread": ([DRIVER, "gather", TREE, "1"], False),
            "%d threads" % os.cpu_count(): ([DRIVER, "gather", TREE, "0"], False),
        }
        times = {name: [] for name in commands}
        for _ in range(RUNS):
            for name, (command, shell) in commands.items():
                start = time.perf_counter()
                subprocess.run(command, shell=shell, check=True, stdout=subprocess.DEVNULL)
                times[name].append(time.perf_counter() - start)
        peer = statistics.median(times["md5sum"])
        for name in list(commands)[1:]:
            ours = statistics.median(times[name])
            print("gather 2,000 files 500 MB, %-10s ours %.3fs  md5sum %.3fs  ratio %.2f" % (name, ours, peer, ours / peer))

    make_big()
    warm(BIG)
    results = [driver("md5", BIG) for _ in range(RUNS)]
    evp = statistics.median(float(r["evp"]) for r in results)
    qt = statistics.median(float(r["qt"]) for r in results)
    print("md5 of 500 MB: OpenSSL EVP %.3fs  QCryptographicHash %.3fs  ratio %.2f" % (evp, qt, evp / qt))

    make_many()
    warm(MANY)
    gathered = driver("gather", MANY, "1")
    print("100,000 entries gathered: peak %.1f MB (%s entries)" % (int(gathered["peak_kib"]) / 1024, gathered["entries"]))
    document = os.path.join(DATA, "many-manifest.xml")
    driver("save", MANY, document)
    loaded = driver("load", document)
    print("100,000 entries loaded from a %.1f MB document: peak %.1f MB (%s entries)"
          % (os.path.getsize(document) / 1e6, int(loaded["peak_kib"]) / 1024, loaded["entries"]))


if __name__ == "__main__":
    main()
