#!/usr/bin/env bash
# The command-line interface others rely on: output shapes, error kinds, exit codes.
set -u
dump=$1
samples=$2
fixtures=$3
failures=0
check() { # name expected actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf '1\r\n00:00:01,500 --> 00:00:04,000\r\nHello\r\nWorld\r\n' > "$tmp/a.srt"
check "json" '{"cues":[{"start":1500,"end":4000,"lines":["Hello","World"]}]}' "$("$dump" "$tmp/a.srt")"
check "text" "$(printf '0:00:00:01.5000000 --> 0:00:00:04.0000000: Hello\nWorld')" "$("$dump" --text "$tmp/a.srt")"
check "stdin is copied" '{"cues":[{"start":1500,"end":4000,"lines":["Hello","World"]}]}' "$("$dump" - < "$tmp/a.srt")"
out=$("$dump" --parser SubRip - < "$tmp/a.srt"); rc=$?
check "a parser alone cannot read a pipe" '1 {"error":"invalid-argument","message":"Stream must be seekable and readable in a subtitles parser. Operation interrupted; isSeekable: False - isReadable: True"}' "$rc $out"
printf '\n\n' > "$tmp/blank.srt"
out=$("$dump" --parser SubRip "$tmp/blank.srt"); rc=$?
check "format failure" '1 {"error":"format","message":"Parsing as srt returned no srt part."}' "$rc $out"
printf '{1}{2}ok\nnot a line\n' > "$tmp/bad.sub"
out=$("$dump" --parser MicroDvd "$tmp/bad.sub"); rc=$?
check "invalid-data failure" '1 invalid-data' "$rc $(printf '%s' "$out" | tail -n1 | sed 's/.*"error":"\([a-z-]*\)".*/\1/')"
out=$("$dump" "$tmp/missing.srt"); rc=$?
check "missing file" "1 other" "$rc $(printf '%s' "$out" | sed 's/.*"error":"\([a-z-]*\)".*/\1/')"
# Endless or blocking sources are refused without reading them; standard input is cut at the same limit.
mkfifo "$tmp/pipe.srt"
out=$(timeout 60 "$dump" "$tmp/pipe.srt"); rc=$?
check "a pipe as FILE" "1 {\"error\":\"other\",\"message\":\"Cannot open $tmp/pipe.srt: it is a pipe, not a file\"}" "$rc $out"
out=$(timeout 60 "$dump" /dev/zero); rc=$?
check "a device as FILE" '1 {"error":"other","message":"Cannot open /dev/zero: it is a device, not a file"}' "$rc $out"
out=$(head -c $((64 * 1024 * 1024 + 1)) /dev/zero | timeout 60 "$dump" -); rc=$?
check "standard input past 64 MiB" '1 {"error":"other","message":"standard input holds more than 64 MiB, the most a subtitle file may hold"}' "$rc $out"
check "likely format" "MicroDvd none SubRip" "$("$dump" --likely-format x.sub) $("$dump" --likely-format /a.d/x) $("$dump" --likely-format X.SRT)"
"$dump" --nonsense >/dev/null 2>&1; check "usage error" 2 $?
"$dump" --help | grep -q 'YoutubeXml'; check "help names the formats" 0 $?
check "sample" 4 "$("$dump" "$samples/evening.srt" | grep -o '"start"' | wc -l)"

# As shown: the content's own format, the bytes' own encoding, markup read, the film's frame rate.
check "as shown: markup" '{"cues":[{"start":1000,"end":3000,"lines":["Above the picture"]},{"start":3500,"end":6000,"lines":["Yellow and bold","Tom & Jerry'"'"'s \"show\""]}]}' "$("$dump" --as-shown "$fixtures/markup.srt")"
check "as shown: Windows-1252" '"DES ÉVÉNEMENTS IMPRÉVUS"' "$("$dump" --as-shown "$fixtures/french_windows1252.srt" | grep -o '"DES [^"]*"')"
check "as shown: WebVTT without hours" '{"cues":[{"start":1000,"end":4000,"lines":["We are in New York City"]},{"start":4500,"end":6000,"lines":["It'"'"'s late","already"]}]}' "$("$dump" --as-shown "$fixtures/markup.vtt")"
printf '{24}{48}{y:i}One second\n' > "$tmp/norate.sub"
check "as shown: the film's frame rate" '{"cues":[{"start":1000,"end":2000,"lines":["One second"]}]}' "$("$dump" --as-shown --fps 24 "$tmp/norate.sub" | tail -n1)"
check "as shown: standard input" '{"cues":[{"start":1000,"end":2000,"lines":["One second"]}]}' "$("$dump" --as-shown --fps 24 - < "$tmp/norate.sub" | tail -n1)"
"$dump" --fps 24 "$tmp/norate.sub" >/dev/null 2>&1; check "--fps needs --as-shown" 2 $?
"$dump" --as-shown --fps 0 "$tmp/norate.sub" >/dev/null 2>&1; check "--fps needs a positive rate" 2 $?
"$dump" --as-shown --parser SubRip "$tmp/a.srt" >/dev/null 2>&1; check "--as-shown chooses the parser" 2 $?

if [ $failures -eq 0 ]; then echo "subtitle-dump: all checks passed"; fi
exit $failures
