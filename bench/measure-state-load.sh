#!/usr/bin/env bash
# Measures loading through the built VST3 modules of a former build and of this tree, run in turn:
# the CPU time of instance loads (`vantor_host load`, the median of COUNT loads, and the first one
# of the process), and the CPU time and peak memory of a process that restores an instrument of
# 1, 64 and 512 sounds through the state call and plays one note (512b: the 512 sounds in the
# binary value-tree form). Prints the best of ROUNDS runs of each side and the ratios (new / former).
#
#   bench/measure-state-load.sh FORMER_BUILD_DIR [ROUNDS] [COUNT]
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"

former="${1:?usage: bench/measure-state-load.sh FORMER_BUILD_DIR [ROUNDS] [COUNT]}"
rounds="${2:-3}"
count="${3:-10}"
module_of() { echo "$1/plugin/Vantor2_artefacts/RelWithDebInfo/VST3/Vantor 2.vst3"; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The default instrument with its sound repeated, each copy numbered; a MIDI file of one note.
python3 - "$repo_root/Resources/Factory/Instruments/Default.vantor2inst" "$work" <<'PY'
import struct, sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
start, end = text.index('<Sound part="0">'), text.rindex("</Instrument>")
sound = text[start:end].rstrip()
for n in (1, 64, 512):
    body = "".join(sound.replace('<Sound part="0">', '<Sound part="%d">' % i, 1) + "\r\n  " for i in range(n))
    open("%s/sounds%d.vantor2inst" % (sys.argv[2], n), "w", encoding="utf-8", newline="").write(text[:start] + body + text[end:])

# The 512-sound instrument also in the framework's binary value-tree form.
import xml.etree.ElementTree as ET
def compressed(n):
    data = n.to_bytes((n.bit_length() + 7) // 8, "little") if n else b""
    return bytes([len(data)]) + data
def binary(element):
    out = bytearray(element.tag.encode() + b"\0") + compressed(len(element.attrib))
    for name, value in element.attrib.items():
        payload = value.encode("utf-8") + b"\0"
        out += name.encode() + b"\0" + compressed(len(payload) + 1) + b"\5" + payload
    out += compressed(len(element))
    for child in element:
        out += binary(child)
    return bytes(out)
open(sys.argv[2] + "/sounds512b.vantor2inst", "wb").write(binary(ET.parse(sys.argv[2] + "/sounds512.vantor2inst").getroot()))

track = bytes([0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0])
open(sys.argv[2] + "/note.mid", "wb").write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)
PY

results="$work/results.txt"

for ((round = 0; round < rounds; ++round)); do
    for side in former new; do
        build="$former"
        [[ "$side" == new ]] && build="$build_dir"
        host="$build/tools/host/vantor_host"
        loads="$("$host" load "$(module_of "$build")" --count "$count")"
        echo "$side load-first $(echo "$loads" | sed -n 's/^load cpu ms: //p' | head -1)" >> "$results"
        echo "$side load-median $(echo "$loads" | sed -n 's/^median load cpu ms: //p')" >> "$results"

        for n in 1 64 512 512b; do
            /usr/bin/time -f "%U %S %M" -o "$work/time.txt" "$host" render "$(module_of "$build")" --midi "$work/note.mid" \
                --out "$work/out.wav" --tail 0.1 --instrument "$work/sounds$n.vantor2inst" > /dev/null
            read -r user system rss < "$work/time.txt"
            echo "$side state$n-cpu-ms $(python3 -c "print(1000 * ($user + $system))")" >> "$results"
            echo "$side state$n-peak-mb $(python3 -c "print($rss / 1024)")" >> "$results"
        done
    done
done

python3 - "$results" <<'PY'
import sys
best = {}
for line in open(sys.argv[1]):
    side, case, value = line.split()
    best[(side, case)] = min(best.get((side, case), float("inf")), float(value))
print(f"{'case':24} {'former':>10} {'new':>10} {'ratio':>7}")
for case in dict.fromkeys(case for _, case in best):
    f, n = best[("former", case)], best[("new", case)]
    print(f"{case:24} {f:10.1f} {n:10.1f} {n / f:7.2f}")
PY
