#!/usr/bin/env python3
"""Turns subtitles_bench's JSON output into MB/s per format and ratios against the references.

    build/bin/subtitles_bench --benchmark_format=json > bench.json && subtitles/bench/report.py bench.json
"""
import json
import sys


def main(path):
    with open(path) as f:
        results = {b["name"]: b["bytes_per_second"] / 1e6 for b in json.load(f)["benchmarks"] if "bytes_per_second" in b}
    formats = sorted({name.split("/", 1)[1] for name in results}, key=lambda n: list(results).index("Floor/" + n) if "Floor/" + n in results else 99)
    print(f"{'format':<16}{'ours MB/s':>10}{'floor MB/s':>12}{'floor/ours':>12}{'libav MB/s':>12}{'ours/libav':>12}")
    for fmt in formats:
        ours, floor, libav = results.get("Parse/" + fmt), results.get("Floor/" + fmt), results.get("Libavformat/" + fmt)
        if ours is None or floor is None:
            continue
        row = f"{fmt:<16}{ours:>10.1f}{floor:>12.1f}{floor / ours:>11.1f}x"
        if libav:
            row += f"{libav:>12.1f}{ours / libav:>11.1f}x"
        print(row)
    for name in ("CueListFloor/SubRip", "Dispatch/SubRip", "Dispatch/YoutubeXml"):
        if name in results:
            floor = results.get("Floor/" + name.split("/")[1])
            print(f"{name:<22}{results[name]:>10.1f} MB/s   floor/this {floor / results[name]:.1f}x")


if __name__ == "__main__":
    main(sys.argv[1])
