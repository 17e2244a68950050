#!/usr/bin/env python3
"""The one table of the benchmarks, from Google Benchmark's JSON files.

A benchmark is a row when it sets the counter `ours` (and `peer` when it has
one); its label is "<unit>" or "<unit>;<peer name>". The row shows the median
of the repetitions for ours and the peer, and the median of the ratios the
repetitions gave one by one, with their range (lowest to highest) beside it:
ours and the peer are timed in turn within each repetition, so each ratio is
one the machine of that moment gave. A counter `pty_alone` adds a row after
it: the same measure for the pty alone, for reading the row against.
Benchmarks without `ours` are diagnostics and stay in the JSON only. Standard
library only.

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


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    if n == 0:
        return None
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def speedup(ours, peer, unit):
    """How many times faster ours is (time units), or the share of ours (counts)."""
    if not ours or not peer:
        return None
    return peer / ours if unit in TIME_UNITS else ours / peer


def ratio_text(value, unit, low=None, high=None):
    if value is None:
        return "—"
    if unit in TIME_UNITS:
        if value >= 1:
            text = f"{value:.1f}× faster"
            span = (low, high)
        else:
            text = f"{1 / value:.1f}× slower"
            span = (1 / high, 1 / low) if low and high else (None, None)
    else:
        noun = COUNT_NOUNS.get(unit, unit)
        text = f"{value:.2f}× the {noun}" if value < 10 else f"{value:.0f}× the {noun}"
        span = (low, high)
    if span[0] is not None and span[1] is not None and low != high:
        digits = 1 if unit in TIME_UNITS else 2
        text += f" ({span[0]:.{digits}f}–{span[1]:.{digits}f})"
    return text


def runs_by_name(benchmarks):
    """Each benchmark's repetitions in the order they first came: its iteration
    runs, or its median aggregate where the file holds aggregates only."""
    iterations = {}
    medians = {}
    order = []
    for b in benchmarks:
        name = b.get("run_name", b.get("name", "?"))
        if name not in order:
            order.append(name)
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b
        else:
            iterations.setdefault(name, []).append(b)
    return [(name, iterations.get(name) or [medians[name]]) for name in order
            if name in iterations or name in medians]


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
    for name, runs in runs_by_name(data.get("benchmarks", [])):
        failed = [b for b in runs if b.get("error_occurred")]
        if failed:
            problems.append(f"{source}: {name}: {failed[0].get('error_message', 'failed')}")
            continue
        if "ours" not in runs[0]:
            continue
        unit, _, peer_name = runs[0].get("label", "").partition(";")
        ours = median([b["ours"] for b in runs])
        row_title = title(name)
        if runs[0].get("peer") is not None:
            peer = median([b["peer"] for b in runs])
            ratios = [r for r in (speedup(b["ours"], b.get("peer"), unit) for b in runs) if r]
            low, high = (min(ratios), max(ratios)) if ratios else (None, None)
            peer_text = f"{peer_name or 'peer'} {number(peer)}"
            ratio = ratio_text(median(ratios) if ratios else None, unit, low, high)
        else:
            peer_text = ratio = "—"
        rows.append([row_title, number(ours), peer_text, ratio, unit or "—"])
        if "pty_alone" in runs[0]:
            rows.append(
                [
                    row_title + ": the pty's round trip alone (diagnostic)",
                    number(median([b["pty_alone"] for b in runs])),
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
    print(f"{runs}; ours and the peer timed in turn in each repetition, the ratio the median "
          "of the repetitions' own, their lowest and highest in brackets. "
          "Reproduce with `bench/run`.")
    for p in problems:
        print(f"- {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: table.py RESULT.json...", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
