#!/bin/sh
# Extracting one large deflated member: our zip streams (zlib inflater, file
# writer) against Info-ZIP unzip. Builds the release preset, makes the same
# 200 MB input every time, runs each side 5 times and prints the medians and
# the ratio ours/peer. Prints "skipped" when zip or unzip is missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if ! command -v zip >/dev/null || ! command -v unzip >/dev/null || ! command -v python3 >/dev/null; then
    echo "inflate  skipped (zip, unzip or python3 missing)"
    exit 0
fi
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target zip_inflate_member >/dev/null
driver="$root/build/release/bench/zip/zip_inflate_member"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/member.dat" <<'PY'
import sys
words = b"scenery object library airport hangar tree forest road light pole fence".split()
state, out, size = 1, [], 0
while size < 200 * 1024 * 1024:
    state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
    w = words[(state >> 33) % len(words)] + (b"\n" if state & 0x100 else b" ")
    out.append(w)
    size += len(w)
open(sys.argv[1], "wb").write(b"".join(out))
PY
(cd "$work" && zip -q archive.zip member.dat)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_of() {
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}
ours=$(for i in 1 2 3 4 5; do time_of "$driver" "$work/archive.zip" "$work/ours.dat"; done | median)
peer=$(for i in 1 2 3 4 5; do time_of sh -c "unzip -p '$work/archive.zip' > '$work/peer.dat'"; done | median)
cmp -s "$work/ours.dat" "$work/member.dat" || { echo "inflate  ours produced different bytes"; exit 1; }
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "inflate  ours %.2fs  unzip %.2fs  ratio %.2f\n", o, p, o / p }'
echo "machine: $(nproc) cores, $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
