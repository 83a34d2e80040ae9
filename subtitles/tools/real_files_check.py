#!/usr/bin/env python3
"""Reads a folder of real subtitle files as the theatre does and compares the cue counts with a peer.

    subtitles/tools/real_files_check.py [--dump build/bin/subtitle-dump] [--strict] DIR

For each subtitle file under DIR, prints whether subtitle-dump --as-shown loaded it, its cue count,
and the number of subtitle packets libavformat reads from it (through ffprobe), as a Markdown table.
Exits 77 (skipped) when DIR is missing or holds no subtitle file, so that a test run without the files
passes over it; with --strict, exits 1 when a file the peer reads does not load or the counts differ.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

EXTENSIONS = (".srt", ".vtt", ".ass", ".ssa", ".sub", ".ttml", ".dfxp", ".xml", ".txt")
SKIPPED = 77


def ours(dump, path):
    result = subprocess.run([dump, "--as-shown", path], capture_output=True, text=True, errors="replace")
    lines = result.stdout.strip().splitlines()
    if result.returncode != 0 or not lines:
        return None
    return len(json.loads(lines[-1])["cues"])


def peer(ffprobe, path):
    if ffprobe is None:
        return None
    result = subprocess.run(
        [ffprobe, "-v", "error", "-select_streams", "s:0", "-count_packets",
         "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path],
        capture_output=True, text=True, errors="replace")
    text = result.stdout.strip()
    return int(text) if result.returncode == 0 and text.isdigit() else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--dump", default="build/bin/subtitle-dump")
    parser.add_argument("--strict", action="store_true")
    args = parser.parse_args()

    if not os.path.isdir(args.folder):
        print(f"real-files check: no folder {args.folder}; skipped")
        return SKIPPED
    files = sorted(os.path.join(root, name) for root, _, names in os.walk(args.folder)
                   for name in names if name.lower().endswith(EXTENSIONS))
    if not files:
        print(f"real-files check: no subtitle file in {args.folder}; skipped")
        return SKIPPED
    ffprobe = shutil.which("ffprobe")

    print("| file | loaded | cues | peer cues | agree |")
    print("| --- | --- | --- | --- | --- |")
    loaded = agreeing = compared = 0
    faults = 0
    for path in files:
        count = ours(args.dump, path)
        other = peer(ffprobe, path)
        agree = "" if other is None else ("yes" if count == other else "no")
        loaded += count is not None
        if other is not None:
            compared += 1
            agreeing += count == other
            faults += count != other
        print(f"| {os.path.relpath(path, args.folder)} | {'yes' if count is not None else 'no'} | "
              f"{count if count is not None else '-'} | {other if other is not None else '-'} | {agree} |")
    print(f"\n{len(files)} files, {loaded} loaded, {agreeing} of {compared} agree with the peer")
    return 1 if args.strict and faults else 0


if __name__ == "__main__":
    sys.exit(main())
