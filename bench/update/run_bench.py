#!/usr/bin/env python3
"""Update engine benchmark: a library of 100,000 files against md5sum, printed as ratios in one run.

1. The local scan (size and MD5 digest of every file, gathered as the engine
   gathers them, on its four hashing threads and on one) of a generated
   library of 100,000 files, against `find DIR -type f -print0 | xargs -0
   md5sum` over the same files; warm cache, runs alternating.
2. The whole Compare Local To Remote page as the engine runs it: the scan,
   the download of the 100,000-entry manifest from nginx (scripts/test-server)
   and its reading, and the comparison (1,500 files to fetch, 500 to delete);
   each step's time and the process's peak memory (goal: under 250 MB).

Generated data lives under /tmp/qmd-update-bench (made once, then reused).
Uses the Release build: cmake --preset release && cmake --build --preset release.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRIVER = os.path.join(ROOT, "build", "release", "bench", "update", "update_bench")
DATA = "/tmp/qmd-update-bench"
LIBRARY = os.path.join(DATA, "Quillmandrel")
SERVER = os.path.join(DATA, "server")
HANDLE = os.path.join(DATA, "test-server.handle")
FILES = 100000
TOTAL_BYTES = 600 * 1000 * 1000
RUNS = 5


def make_library():
    """100,000 files in 1,000 folders, sizes skewed as objects and textures are.

    The server's manifest is made from it first; then 1,000 files change, 500
    go and 500 new ones come, so the comparison has work to do."""
    stamp = os.path.join(DATA, "library.done")
    if os.path.exists(stamp):
        return
    shutil.rmtree(DATA, ignore_errors=True)
    rng = random.Random(1604)
    weights = [rng.paretovariate(1.5) for _ in range(FILES)]
    scale = TOTAL_BYTES / sum(weights)
    paths = []
    for i, weight in enumerate(weights):
        folder = os.path.join(LIBRARY, "objects", "group%03d" % (i // 100))
        if i % 100 == 0:
            os.makedirs(folder)
        path = os.path.join(folder, "quillmandrel_object_%06d.obj" % i)
        with open(path, "wb") as f:
            f.write(rng.randbytes(max(1, int(weight * scale))))
        paths.append(path)
    subprocess.run([os.path.join(ROOT, "scripts", "make-server-tree"), "--no-repository", LIBRARY, SERVER],
                   check=True)
    for path in rng.sample(paths, 1500)[:1000]:
        with open(path, "ab") as f:
            f.write(b"changed")
    for path in rng.sample(paths, 500):
        if os.path.exists(path):
            os.remove(path)
    for i in range(500):
        with open(os.path.join(LIBRARY, "objects", "group%03d" % i, "extra_%03d.obj" % i), "wb") as f:
            f.write(rng.randbytes(2048))
    open(stamp, "w").close()


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    return time.perf_counter() - start, result.stdout


def md5sum_seconds():
    seconds, _ = timed(["sh", "-c", 'find "$0" -type f -print0 | xargs -0 md5sum > /dev/null', LIBRARY])
    return seconds


def scan_seconds(threads=None):
    """The scan as the engine runs it, or on as many hashing threads as given."""
    _, out = timed([DRIVER, "scan", LIBRARY] + ([str(threads)] if threads else []))
    return float(out.split()[0].split("=")[1])


def parse(line):
    return {key: float(value) for key, value in (field.split("=") for field in line.split())}


def main():
    if not os.path.exists(DRIVER):
        sys.exit("build the release preset first: cmake --preset release && cmake --build --preset release")
    make_library()

    md5sum_seconds()  # warm the cache
    md5sums, scans, singles = [], [], []
    for _ in range(RUNS):
        md5sums.append(md5sum_seconds())
        scans.append(scan_seconds())
        singles.append(scan_seconds(1))
    theirs = statistics.median(md5sums)
    ours, single = statistics.median(scans), statistics.median(singles)
    print(f"1. local scan of {FILES:,} files ({TOTAL_BYTES / 1e6:.0f} MB), medians of {RUNS} runs:")
    print(f"   md5sum {theirs:.3f} s; scan as the engine runs it (its hashing threads) {ours:.3f} s, ratio"
          f" {ours / theirs:.2f}; on 1 thread {single:.3f} s, ratio {single / theirs:.2f}")

    subprocess.run([os.path.join(ROOT, "scripts", "test-server"), "start", HANDLE], check=True)
    try:
        with open(HANDLE) as f:
            state = f.read().strip()
        with open(os.path.join(state, "port")) as f:
            port = int(f.read())
        shutil.copytree(SERVER, os.path.join(state, "root", "bench"))
        host = f"https://127.0.0.1:{port}/bench"
        pages = []
        for _ in range(3):
            _, out = timed([DRIVER, "page", LIBRARY, host, os.path.join(state, "ca.pem")])
            pages.append(parse(out))
    finally:
        subprocess.run([os.path.join(ROOT, "scripts", "test-server"), "stop", HANDLE], check=True)

    def median(key):
        return statistics.median(page[key] for page in pages)

    print(f"2. Compare Local To Remote page, {FILES:,} files against a {FILES:,}-entry manifest, medians of 3 runs:")
    print(f"   scan {median('scan'):.3f} s (to the timer tick that saw it end), manifest {median('manifest'):.3f} s,"
          f" comparison {median('compare'):.3f} s, total {median('total'):.3f} s;"
          f" {int(pages[0]['pending'])} to fetch, {int(pages[0]['deleted'])} to delete")
    print(f"   peak memory {max(page['peak_rss_mb'] for page in pages):.1f} MB (goal: under 250 MB)")


if __name__ == "__main__":
    main()
