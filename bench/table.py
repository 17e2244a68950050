#!/usr/bin/env python3
"""The one table of the benchmarks, from Google Benchmark's JSON files.

A benchmark is a row when it sets the counter `ours` (and `peer` when it has
one); its label is "<unit>" or "<unit>;<peer name>". The row shows the median
of the repetitions. A counter `pty_alone` adds a row after it: the same
measure for the pty alone, for reading the row against. Benchmarks without
`ours` are diagnostics and stay in the JSON only. Standard library only.

    python3 bench/table.py build/bench-results/*.json
"""

import json
import os
import re
import sys

TIME_UNITS = {"ns", "µs", "us", "ms", "s"}
# What a count compares, when "the <unit>" would read badly.
COUNT_NOUNS = {"KB": "memory", "kB": "memory", "MB": "memory"}
# Name parts Google Benchmark adds that say how a benchmark ran, not what.
RUN_PARTS = re.compile(r"^(iterations|repeats|threads|min_time|real_time|manual_time)\b")


def number(value):
    """A figure as a reader takes it in: thousands grouped, a few digits."""
    if float(value).is_integer():
        return f"{int(value):,}"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    if abs(value) >= 10:
        return f"{value:.1f}"
    if abs(value) >= 1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def title(run_name):
    """'name/entries:1000/hits:20/iterations:3' -> 'name (1,000 entries, 20 hits)'."""
    base, *parts = run_name.split("/")
    shown = []
    for part in parts:
        if RUN_PARTS.match(part):
            continue
        key, colon, value = part.partition(":")
        if colon and value.lstrip("-").isdigit():
            shown.append(f"{number(int(value))} {key}")
        elif part.lstrip("-").isdigit():
            shown.append(number(int(part)))
        else:
            shown.append(part)
    return f"{base} ({', '.join(shown)})" if shown else base


def ratio(ours, peer, unit):
    if not ours or not peer:
        return "—"
    if unit in TIME_UNITS:
        if peer >= ours:
            return f"{peer / ours:.1f}× faster"
        return f"{ours / peer:.1f}× slower"
    share = ours / peer
    noun = COUNT_NOUNS.get(unit, unit)
    return f"{share:.2f}× the {noun}" if share < 10 else f"{share:.0f}× the {noun}"


def median_runs(benchmarks):
    """The median aggregate of every benchmark; a benchmark run once stands as it is."""
    medians = {}
    singles = {}
    for b in benchmarks:
        name = b.get("run_name", b.get("name", "?"))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b
        else:
            singles.setdefault(name, b)
    ordered = []
    for b in benchmarks:
        name = b.get("run_name", b.get("name", "?"))
        chosen = medians.get(name) or singles.get(name)
        if chosen is not None and chosen not in ordered:
            ordered.append(chosen)
    return ordered


def load(path, problems):
    """The results of a file; of a binary stopped midway, the runs it finished."""
    name = os.path.basename(path)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        problems.append(f"{name}: unreadable ({e.strerror})")
        return None
    try:
        return json.loads(text)
    except ValueError:
        pass
    # Google Benchmark writes each run as it ends: keep those that are whole.
    end = text.rfind("\n    }")
    if end >= 0:
        try:
            data = json.loads(text[: end + len("\n    }")] + "\n  ]\n}")
            problems.append(f"{name}: cut short; the rows above are the runs it finished")
            return data
        except ValueError:
            pass
    problems.append(f"{name}: no results")
    return None


def machine_line(contexts):
    if not contexts:
        return ""
    first = contexts[0][1]
    loads = ", ".join(
        f"{name} {c['load_avg'][0]:.1f}" for name, c in contexts if c.get("load_avg")
    )
    line = (
        f"Run {first.get('date', '?')} on {first.get('host_name', '?')}: "
        f"{first.get('num_cpus', '?')} CPUs at {first.get('mhz_per_cpu', '?')} MHz"
    )
    if loads:
        line += f"; load average (1 min) as each binary started: {loads}"
    return line + "."


def rows_of(data, source, problems):
    rows = []
    for b in median_runs(data.get("benchmarks", [])):
        if b.get("error_occurred"):
            problems.append(f"{source}: {b.get('run_name', b.get('name'))}: {b.get('error_message', 'failed')}")
            continue
        if "ours" not in b:
            continue
        unit, _, peer_name = b.get("label", "").partition(";")
        ours = b["ours"]
        peer = b.get("peer")
        rows.append(
            [
                title(b.get("run_name", b.get("name", "?"))),
                number(ours),
                f"{peer_name or 'peer'} {number(peer)}" if peer is not None else "—",
                ratio(ours, peer, unit) if peer is not None else "—",
                unit or "—",
            ]
        )
        if "pty_alone" in b:
            rows.append(
                [
                    title(b.get("run_name", b.get("name", "?"))) + ": the pty's round trip alone (diagnostic)",
                    number(b["pty_alone"]),
                    "—",
                    "—",
                    unit or "—",
                ]
            )
    return rows


def main(paths):
    problems = []
    rows = []
    contexts = []
    repetitions = []
    for path in paths:
        data = load(path, problems)
        if data is None:
            continue
        source = os.path.splitext(os.path.basename(path))[0]
        contexts.append((source, data.get("context", {})))
        rows.extend(rows_of(data, source, problems))
        repetitions.extend(b.get("repetitions") for b in data.get("benchmarks", []))

    header = ["benchmark", "ours", "peer", "ratio", "unit"]
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---", "---:", "---:", "---:", "---"]) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    line = machine_line(contexts)
    if line:
        print(line)
    reps = sorted({r for r in repetitions if r})
    runs = f"Medians of {'/'.join(map(str, reps))} repetitions" if reps else "Single runs"
    print(f"{runs}; ours and the peer timed in turn in the same benchmark. "
          "Reproduce with `bench/run`.")
    for p in problems:
        print(f"- {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: table.py RESULT.json...", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
