#!/usr/bin/env python3
"""Makes the seed corpora of the fuzz harnesses from small index sources.

    tests/fuzz/make-seeds.py FEHREST_BUILD

Each source of corpus/build_source/ (its first byte picks the fanout, as the
harness reads it) is built with fehrest-build, and the three files are put
together into the inputs the other harnesses take. The seeds are committed;
run this again only when the sources or the input layouts change.
"""
import pathlib
import struct
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
MARK = b"\n%%%%\n"  # the part marker of fuzz_support.h
SOURCES = ["titles", "forms-fanout2", "long-line"]


def build(tool, name):
    raw = (HERE / "corpus/build_source" / name).read_bytes()
    fanout = 2 + raw[0] % 23
    with tempfile.TemporaryDirectory() as d:
        src = pathlib.Path(d) / "src.tsv"
        src.write_bytes(raw[1:])
        subprocess.run([tool, str(src), d, "--fanout", str(fanout)], check=True)
        return [(pathlib.Path(d) / f).read_bytes() for f in ("MELQ01.qdn", "melq02.qdn", "MELQ03.qdn")]


def words(word_list):
    """The distinct words of a word list, in logical order."""
    seen = []
    for at in range(0, len(word_list), 24):
        w = word_list[at:at + 16].rstrip(b" ")
        if w not in seen:
            seen.append(w)
    return seen


def visual_keys(word_list):
    """Lookup keys in visual order: whole words, prefixes and one miss."""
    keys = []
    for w in words(word_list)[:6]:
        keys += [w[::-1], w[:1][::-1], w[:max(1, len(w) - 1)][::-1]]
    return b"\n".join(keys + [b"\xfe\xfe"])


def result_file(index, hits):
    """A result file over the index: header, then (record, mark, kind) entries."""
    phrase = b"\x03\xa8\x97\x93"
    head = phrase.ljust(256, b"\0") + b"\x05./*--" + bytes(12) + bytes(4)
    head = head.ljust(512, b"\0")
    body = b""
    for record, kind in hits:
        mark = index[record * 112 + 98:record * 112 + 99] if record * 112 < len(index) else b"*"
        body += struct.pack("<i", record) + mark + bytes([kind])
    return head + body


def write(harness, name, data):
    d = HERE / "corpus" / harness
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def main():
    tool = sys.argv[1]
    for name in SOURCES:
        index, tree, lst = build(tool, name)
        write("word_index", name, tree + MARK + lst + MARK + visual_keys(lst))
        write("dump", "index-" + name, b"\x00" + index)
        write("dump", "list-" + name, b"\x01" + lst)
        write("dump", "tree-" + name, b"\x02" + tree)
        write("dump", "check-" + name, b"\x05" + index + MARK + tree + MARK + lst)
        records = len(index) // 112
        hits = [(r, 1 if r % 2 else 2) for r in range(records)] + [(records + 3, 1), (-1, 2)]
        write("dump", "result-" + name, b"\x03" + result_file(index, hits) + MARK + index)
        steps = bytes(range(12)) + b"\x05\x05\x02\x03\x07\x07\x06\x0a\x81\x09\x02\x0b\x03\x00"
        write("index", name, index + MARK + steps)
        phrase = lst[:16].rstrip(b" ")
        counts = struct.pack("<iiii", 1, 2, 3, len(hits))
        window_steps = steps + b"\x0c\x0d\x0d\x0e\x0c"
        write("result", name, index + MARK + result_file(index, hits) + MARK + phrase + MARK + counts
              + MARK + window_steps)
        typed = b"\n".join(words(lst)[:4] + [words(lst)[0][:1], b"\xfe"])
        write("global_search", name, index + MARK + tree + MARK + lst + MARK + typed + MARK
              + window_steps * 3)
    write("dump", "print", b"\x04\x1b@\x1b\x78\x01Line one\r\n\x1b\x72\x02\xa8\x97\x93\r\n\x0c")
    write("dump", "kind", b"\x06" + b"x" * 24)


if __name__ == "__main__":
    main()
