#!/usr/bin/env python3
"""Random hand-written-style settings files, edited and saved through the repository, read back
by an independent parser (Python's tomllib).

Each document may have a byte-order mark, CR LF line ends, comments on their own lines and after
values, blank lines, inline tables, arrays over several lines, dotted keys, arrays of tables,
tables defined after their children and no top-level value at all. Two saves from one process
write new keys and overwrite top-level values of every kind with strings, integers and floats
(the driver, vok_setting_document_driver, makes them). Then, for every document:
  - the saved file parses, and every entry not written reads as before, value for value;
  - every entry written reads back at the top level as the kind and value last written;
  - every comment is still there, once; the mark and the line ends are kept;
  - a write to a key that names a table is refused, and the file stays byte for byte.
Seeded and reproducible: --seed and --count choose the documents.
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import tomllib

BOM = "\ufeff"


class Doc:
    """One document being built: its lines, comment markers and top-level values."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.markers = []
        self.top = {}  # top-level key (as parsed) -> kind of its value in the file
        self.tables = set()  # top-level keys that are tables
        self.counter = 0

    def comment(self):
        self.counter += 1
        marker = "#c%d:" % self.counter
        self.markers.append(marker)
        return marker + self.rng.choice(["", " by hand", " é 😀", " = not a value", " [not a table]"])

    def trailing(self):
        return ("  " + self.comment()) if self.rng.random() < 0.4 else ""

    def filler(self):
        for _ in range(self.rng.randrange(3)):
            if self.rng.random() < 0.5:
                self.lines.append("")
            else:
                self.lines.append(self.rng.choice(["", "  ", "\t"]) + self.comment())


def int_text(rng):
    value = rng.choice([0, 1, -1, 7, 42, 2147483647, -2147483648, 16777217, rng.randrange(-10**6, 10**6)])
    form = rng.random()
    if form < 0.1 and value >= 0:
        return "0x%X" % value, value
    if form < 0.2 and value > 0:
        return "+%d" % value, value
    if form < 0.3 and abs(value) >= 1000:
        digits = str(abs(value))
        grouped = "_".join(digits[max(0, i - 3):i] for i in range(len(digits), 0, -3)[::-1])
        return ("-" if value < 0 else "") + grouped, value
    return str(value), value


def float_text(rng):
    return rng.choice(["1.5", "-0.0", "0.0", "1e3", "2.5E-3", "inf", "-inf", "+inf", "nan", "-nan",
                       "3.14159", "1.0", "0.1", "6.02e23", "-1_000.5", "1e-45", "3.4028235e38"])


def string_text(rng):
    return rng.choice([
        '"plain"', '"with \\"quotes\\" and \\\\ backslash"', '"tab\\there"', '"\\u00e9\\U0001F600"',
        '"é 😀 ü"', "'C:\\path\\literal'", '""', '"""\nmulti\nline"""', "'''\nraw\n  lines'''",
        '"""one \\\n    continued"""', '"a # not a comment"'])


def scalar(rng):
    kind = rng.choice(["int", "float", "string", "string", "bool", "date"])
    if kind == "int":
        return int_text(rng)[0], "int"
    if kind == "float":
        return float_text(rng), "float"
    if kind == "string":
        return string_text(rng), "string"
    if kind == "bool":
        return rng.choice(["true", "false"]), "bool"
    return rng.choice(["1979-05-27", "1979-05-27T07:32:00Z", "07:32:00", "1979-05-27T00:32:00.5-07:00"]), "date"


def value(doc):
    rng = doc.rng
    r = rng.random()
    if r < 0.65:
        return [scalar(rng)[0]], "scalar"
    if r < 0.75:
        items = ", ".join(int_text(rng)[0] for _ in range(rng.randrange(4)))
        return ["[%s]" % items], "array"
    if r < 0.85:
        # An array over several lines, with comments inside and a trailing comma.
        out = ["["]
        for _ in range(rng.randrange(1, 4)):
            out.append("  %s,%s" % (rng.choice([int_text(rng)[0], '"s"', "1.5", "{ x = 1 }", "[1, [2]]"]),
                                    doc.trailing()))
        out.append("]")
        return out, "array"
    fields = ", ".join("f%d = %s" % (i, rng.choice([int_text(rng)[0], '"v"', "1.5", "{ n = 1 }", "[1, 2]"]))
                       for i in range(rng.randrange(3)))
    return ["{ %s }" % fields if fields else "{}"], "inline"


def entry(doc, key):
    """Appends `key = value`; returns the value's kind."""
    lines, kind = value(doc)
    lines = list(lines)
    lines[0] = "%s = %s" % (key, lines[0])
    lines[-1] += doc.trailing()
    doc.lines.extend(lines)
    return kind


def body(doc, prefix):
    """Entries of a table: plain keys and dotted keys."""
    for i in range(doc.rng.randrange(4)):
        doc.filler()
        if doc.rng.random() < 0.2:
            entry(doc, "%sdot%d.x%d" % (prefix, i, i))
        else:
            entry(doc, "%sk%d" % (prefix, i))


def header(doc, text):
    doc.filler()
    doc.lines.append(text + doc.trailing())


def family(doc, n):
    """A top-level table name and its blocks, each block a list of callables that add lines."""
    rng = doc.rng
    name = "t%d" % n
    doc.tables.add(name)
    shape = rng.choice(["child-first", "aot-child-first", "plain", "aot", "implicit", "deep-child-first"])
    blocks = []
    if shape == "child-first":
        blocks.append(lambda: (header(doc, "[%s.c]" % name), body(doc, "")))
        blocks.append(lambda: (header(doc, "[%s]" % name), body(doc, "")))
    elif shape == "deep-child-first":
        blocks.append(lambda: (header(doc, "[%s.c.d]" % name), body(doc, "")))
        blocks.append(lambda: (header(doc, "[ %s ]" % name), body(doc, "")))
        blocks.append(lambda: (header(doc, "[%s.c]" % name), body(doc, "")))
    elif shape == "aot-child-first":
        for _ in range(rng.randrange(1, 3)):
            blocks.append(lambda: (header(doc, "[[%s.a]]" % name), body(doc, "")))
        blocks.append(lambda: (header(doc, "[%s]" % name), body(doc, "")))
    elif shape == "plain":
        blocks.append(lambda: (header(doc, "[%s]" % name), body(doc, "")))
        blocks.append(lambda: (header(doc, "[%s.s]" % name), body(doc, "")))
    elif shape == "aot":
        for _ in range(rng.randrange(1, 3)):
            with_sub = rng.random() < 0.5
            blocks.append(lambda w=with_sub: (header(doc, "[[%s]]" % name), body(doc, ""),
                                              w and (header(doc, "[%s.sub]" % name), body(doc, ""))))
    else:
        blocks.append(lambda: (header(doc, '[%s."quoted part".x]' % name), body(doc, "")))
    return blocks


def document(rng):
    doc = Doc(rng)
    doc.filler()
    if rng.random() < 0.7:  # top-level values
        for i in range(rng.randrange(1, 6)):
            doc.filler()
            r = rng.random()
            if r < 0.15:
                key = "dot%d.inner" % i
                doc.tables.add("dot%d" % i)
                entry(doc, key)
            elif r < 0.25:
                key = '"quoted %d é"' % i
                doc.top["quoted %d é" % i] = entry(doc, key)
            else:
                doc.top["v%d" % i] = entry(doc, "v%d" % i)
    families = [family(doc, n) for n in range(rng.randrange(4))]
    # Interleave the families' blocks, each family's in its own order.
    while any(families):
        chosen = rng.choice([f for f in families if f])
        chosen.pop(0)()
    doc.filler()
    text = "\n".join(doc.lines) + ("\n" if rng.random() < 0.85 else "")
    crlf = rng.random() < 0.3
    if crlf:
        text = text.replace("\n", "\r\n")
    crlf = "\r\n" in text
    bom = rng.random() < 0.15
    if bom:
        text = BOM + text
    return doc, text, crlf, bom


def float_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def random_write(rng, save, key, existing=None):
    """One write: (save, kind, key, value as the plan holds it, what tomllib should read)."""
    kind = rng.choice("sif")
    if existing is not None and rng.random() < 0.3:
        # The file's own value written again as the other number kind, or as the same.
        if isinstance(existing, bool):
            pass
        elif isinstance(existing, int) and -2**24 <= existing <= 2**24:
            kind = rng.choice("if")
            return save, kind, key, existing if kind == "i" else float(existing)
        elif isinstance(existing, float) and math.isfinite(existing) and existing == int(existing) \
                and abs(existing) < 2**24:
            kind = rng.choice("if")
            return save, kind, key, int(existing) if kind == "i" else existing
    if kind == "s":
        return save, "s", key, rng.choice(["", "x", "Desk, left", 'q"uote\\', "é 😀", "line\nbreak\ttab", "#c0 no"])
    if kind == "i":
        return save, "i", key, rng.choice([0, -1, 5, 2147483647, -2147483648, rng.randrange(-10**9, 10**9)])
    v = rng.choice([0.0, -0.0, 1.0, 0.1, 1e-45, 3.4028234663852886e38, float("inf"), float("-inf"),
                    float("nan"), 7.038531e-26, rng.uniform(-1e6, 1e6)])
    return save, "f", key, struct.unpack("<f", struct.pack("<f", v))[0]


def plan_line(w):
    save, kind, key, v = w
    key_hex = key.encode().hex()
    if kind == "s":
        text = v.encode().hex() or "-"
    elif kind == "i":
        text = str(v)
    else:
        text = "%08x" % float_bits(v)
    return "%d %s %s %s" % (save, kind, key_hex, text)


def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, float):
        if math.isnan(a) or math.isnan(b):
            return math.isnan(a) and math.isnan(b) and math.copysign(1, a) == math.copysign(1, b)
        return a == b and math.copysign(1, a) == math.copysign(1, b)
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def reads_as_written(got, kind, v):
    if kind == "s":
        return isinstance(got, str) and got == v
    if kind == "i":
        return type(got) is int and got == v
    if type(got) is not float:
        return False
    if math.isnan(v):
        return math.isnan(got)
    # The repository rounds the file's double to a float.
    return float_bits(got) == float_bits(v) if not math.isinf(got) else got == v


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    # In memory where the machine has it: the saves flush every file, which a disk makes slow.
    memory = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    work = tempfile.mkdtemp(prefix="vok-random-documents-", dir=memory)
    cases = {}
    shapes = {"no top-level value": 0, "CR LF": 0, "byte-order mark": 0, "table write refused": 0}
    for n in range(args.count):
        doc, text, crlf, bom = document(rng)
        before = tomllib.loads(text.removeprefix(BOM))
        writes = []
        new_keys = ["new%d" % i for i in range(rng.randrange(4))] + (["new key é"] if rng.random() < 0.2 else [])
        for save in (1, 2):
            for key in new_keys:
                if save == 1 or rng.random() < 0.5:
                    writes.append(random_write(rng, save, key))
            for key, kind in doc.top.items():
                if rng.random() < 0.5:
                    writes.append(random_write(rng, save, key, before.get(key)))
        table_write = bool(doc.tables) and rng.random() < 0.05
        if table_write:
            writes.append(random_write(rng, 1, rng.choice(sorted(doc.tables))))
        if not writes:
            writes.append(random_write(rng, 1, "only"))
        folder = os.path.join(work, "%05d" % n)
        os.mkdir(folder)
        raw = text.encode()
        with open(os.path.join(folder, "Test.toml"), "wb") as f:
            f.write(raw)
        with open(os.path.join(folder, "plan.txt"), "w") as f:
            f.write("".join(plan_line(w) + "\n" for w in writes))
        cases["%05d" % n] = (doc, raw, before, writes, crlf, bom, table_write)
        shapes["no top-level value"] += not doc.top and not any(k.startswith("dot") for k in before)
        shapes["CR LF"] += crlf
        shapes["byte-order mark"] += bom
        shapes["table write refused"] += table_write

    run = subprocess.run([args.driver, work], capture_output=True, text=True)
    outcome = {}
    for line in run.stdout.splitlines():
        name, _, rest = line.partition(" ")
        outcome.setdefault(name, []).append(rest)
    faults = [line for line in run.stdout.splitlines() if " differs" in line]
    if run.returncode not in (0, 1) or run.stderr:
        faults.append("driver exited %d: %s" % (run.returncode, run.stderr.strip()))

    comments = values = 0
    for name, (doc, raw, before, writes, crlf, bom, table_write) in cases.items():
        said = outcome.get(name, ["(nothing)"])
        saved = open(os.path.join(work, name, "Test.toml"), "rb").read()
        where = "%s (seed %d)" % (name, args.seed)
        if table_write:
            if not said[-1].startswith("refused") or saved != raw:
                faults.append("%s: a write to a table was not refused, or the file changed: %s" % (where, said))
            continue
        if said[-1] != "saved":
            faults.append("%s: %s" % (where, said))
            continue
        text = saved.decode()
        if bom != text.startswith(BOM):
            faults.append("%s: the byte-order mark was %s" % (where, "lost" if bom else "added"))
        if crlf and text.replace("\r\n", "").count("\n"):
            faults.append("%s: a line ends LF alone in a CR LF file" % where)
        try:
            after = tomllib.loads(text.removeprefix(BOM))
        except tomllib.TOMLDecodeError as error:
            faults.append("%s: the saved file does not parse: %s" % (where, error))
            continue
        last = {}
        for w in writes:
            last[w[2]] = w
        for key, v in before.items():
            if key not in last and not same(v, after.get(key, object())):
                faults.append("%s: %r was %r, now %r" % (where, key, v, after.get(key)))
            values += 1
        for key, (_, kind, _, v) in last.items():
            if not reads_as_written(after.get(key), kind, v):
                faults.append("%s: %r written %s %r, reads %r" % (where, key, kind, v, after.get(key)))
            values += 1
        extra = set(after) - set(before) - set(last)
        if extra:
            faults.append("%s: entries nobody wrote: %s" % (where, sorted(extra)))
        # Each comment once; one inside a value that was replaced follows the value's line.
        for marker in doc.markers:
            if text.count(marker) != 1:
                faults.append("%s: the comment %s is there %d times" % (where, marker, text.count(marker)))
                break
            comments += 1

    failed = {fault.split(" ")[0] for fault in faults}
    for fault in faults[:20]:
        print(fault)
    if args.keep or faults:
        print("documents kept in", work)
    else:
        shutil.rmtree(work)
    summary = ", ".join("%d %s" % (n, what) for what, n in shapes.items())
    print("random documents: %d (%s), %d values and %d comments checked by tomllib, seed %d: "
          "%d faults" % (args.count, summary, values, comments, args.seed, len(faults)))
    print("%d passed, %d failed" % (args.count - len(failed), len(failed)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
