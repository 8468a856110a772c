#!/usr/bin/env python3
"""`make bench`: measures Dedover beside its references, side by side in one
run, prints the table and writes it with a plot into build/bench/ (with
--docs, `make bench-docs`: into docs/, the published figures).

    bench/run.py [--sizes 10000,100000,1000000] [--runs 5] [--docs]

What runs (every figure is the median of --runs runs, fewer for the long ones;
peak memory as /usr/bin/time -f %M measures it):
  passes    build/native/bench/selection_bench on the generated drawings:
            each filter through PluginMain beside the host's direct
            evaluation of its rule, host calls per object; start-up and an
            unload/reload pair
  command   `dedover select --filter "Select Paths" FILE --output OUT` beside
            pugixml's parse and save of the same file (time, peak memory)
  inkscape  `inkscape --actions="select-by-element:path;select-list" FILE`
            beside `dedover select --filter "Select Paths" FILE`, where
            Debian's inkscape package is installed
  batch     the distinct files of /usr/share/openclipart/svg with -j 1 and
            -j 8 (and -j <cores>), interleaved, when the tool has -j; the
            package walked (-r) with every output written, at -j <cores>
  start     `dedover --version` beside `true` (hyperfine, medians)
  bounds    small files that once took minutes (clone cycle and chain, deep
            nesting, many style rules), each with a time and memory limit

The drawings, the results and the report go to build/bench/
(performance.md, performance.png); with --docs the report goes to
docs/performance.md (between its "results" markers) and docs/performance.png.
The report gives the machine's load beside the figures: the load average at
the start and at the end of the run, against the cores.
"""
import argparse
import datetime
import json
import os
import platform
import re
import resource
import shutil
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "native"
WORK = ROOT / "build" / "bench"
DOCS = ROOT / "docs"
DEDOVER = BUILD / "dedover"
SELECTION_BENCH = BUILD / "bench" / "selection_bench"
PUGIXML = BUILD / "bench" / "pugixml_roundtrip"
OPENCLIPART = Path("/usr/share/openclipart/svg")
COMMAND_FILTER = "Select Paths"
BOUND_SECONDS = 10
BOUND_MEMORY = 4 << 30

sys.path.insert(0, str(Path(__file__).resolve().parent))
import drawing  # noqa: E402


def say(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


# --- Child processes: wall time and peak memory of each run.

class Run:
    def __init__(self, seconds, peak_mib, code, timed_out):
        self.seconds, self.peak_mib, self.code, self.timed_out = seconds, peak_mib, code, timed_out


TIME = Path("/usr/bin/time")


def run_child(cmd, timeout=None, memory=None, cwd=None):
    """Runs cmd; its peak memory as /usr/bin/time measures it (%M: the
    command's own maximum resident set, and its children's), not the
    ru_maxrss of a child forked from this process, which counts Python's
    pages from before the exec. Without /usr/bin/time, that ru_maxrss."""
    def limits():
        if memory:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
    peak_file = WORK / f".peak-{os.getpid()}"
    wrapped = [TIME, "-f", "%M", "-o", peak_file] + list(cmd) if TIME.exists() else list(cmd)
    start = time.perf_counter()
    # A group of its own, so that a run stopped at its timeout is stopped
    # whole: /usr/bin/time and the command under it.
    p = subprocess.Popen([str(c) for c in wrapped], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         preexec_fn=limits, cwd=cwd, start_new_session=True)
    timed_out = []
    timer = None
    if timeout:
        def kill():
            timed_out.append(True)
            os.killpg(p.pid, 9)
        timer = threading.Timer(timeout, kill)
        timer.start()
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - start
    if timer:
        timer.cancel()
    p.returncode = os.waitstatus_to_exitcode(status)
    peak_kib = usage.ru_maxrss
    if TIME.exists():
        try:
            # The last line: time says first how the command ended when it was not an exit with 0
            # (and exits with the command's status).
            peak_kib = int(peak_file.read_text().split()[-1])
        except (OSError, ValueError, IndexError):
            pass
        peak_file.unlink(missing_ok=True)
    return Run(seconds, peak_kib / 1024.0, p.returncode, bool(timed_out))


def median(values):
    return statistics.median(values) if values else None


# --- The parts of the run.

def drawings(sizes):
    WORK.mkdir(parents=True, exist_ok=True)
    stamp = str(Path(drawing.__file__).stat().st_mtime_ns)
    files = {}
    for n in sizes:
        path = WORK / f"drawing-{n}.svg"
        stamp_file = path.with_suffix(".stamp")
        if not path.exists() or not stamp_file.exists() or stamp_file.read_text() != stamp:
            say(f"generating {path.name}")
            drawing.write_drawing(n, str(path))
            stamp_file.write_text(stamp)
        files[n] = path
    return files


# Google Benchmark's own warning about how Debian built the library (without
# NDEBUG): it concerns the benchmark library's code, not the code measured.
LIBRARY_DEBUG_WARNING = "***WARNING*** Library was built as DEBUG"
LIBRARY_DEBUG_NOTE = ("the benchmark library (Debian's libbenchmark) says it was built as DEBUG: that is the "
                      "library's own build, its timing loop; the code measured is built {build_type}")


def passes(files, runs):
    out = WORK / "selection.json"
    say(f"passes: {SELECTION_BENCH.name} on {', '.join(p.name for p in files.values())}")
    cmd = [SELECTION_BENCH, *files.values(), f"--benchmark_repetitions={runs}",
           "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}", "--benchmark_out_format=json"]
    result = subprocess.run([str(c) for c in cmd], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in result.stderr.splitlines():
        if line.startswith(LIBRARY_DEBUG_WARNING):
            say("note: " + LIBRARY_DEBUG_NOTE.format(build_type=build_type() or "as configured"))
        else:
            print(line, file=sys.stderr)
    if result.returncode != 0:
        raise SystemExit("bench: selection_bench failed")
    data = json.loads(out.read_text())
    rows = {}
    for b in data["benchmarks"]:
        # One repetition has no aggregates: its run is the figure.
        if b.get("aggregate_name") != "median" and not (runs == 1 and b.get("run_type") == "iteration"):
            continue
        parts = b["run_name"].split("/")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        entry = {"seconds": b["real_time"] * scale, "error": b.get("error_message")}
        for key in ("objects", "selected", "hostCalls", "callsPerObject"):
            if key in b:
                entry[key] = b[key]
        if parts[0] == "select":
            rows[(parts[1], parts[2])] = {
                "pass": entry,
                "direct": {"seconds": b.get("directSeconds"), "error": entry["error"]},
                "ratio": b.get("ratio")}
        else:
            rows[(parts[0], "")] = {"run": entry}
    return rows


def command(files, runs):
    rows = {}
    for n, path in files.items():
        heavy = n >= 1000000
        count = max(3, runs - 2) if heavy else runs
        say(f"command: {path.name}, {count} runs each")
        ours, ref = [], []
        out, ref_out = WORK / f"marked-{n}.svg", WORK / f"pugixml-{n}.svg"
        for _ in range(count):
            out.unlink(missing_ok=True)
            ours.append(run_child([DEDOVER, "select", "--filter", COMMAND_FILTER, path, "--output", out]))
            ref.append(run_child([PUGIXML, path, ref_out]))
        rows[n] = {"bytes": path.stat().st_size,
                   "ours": (median([r.seconds for r in ours]), median([r.peak_mib for r in ours])),
                   "ref": (median([r.seconds for r in ref]), median([r.peak_mib for r in ref])),
                   "codes": sorted({r.code for r in ours})}
    return rows


def inkscape(files, runs):
    exe = shutil.which("inkscape")
    if not exe:
        return None
    rows = {}
    for n, path in files.items():
        if n > 100000:
            continue  # a minute or more a run
        count = 3
        say(f"inkscape: {path.name}, {count} runs each")
        ours, ref = [], []
        for _ in range(count):
            ours.append(run_child([DEDOVER, "select", "--filter", COMMAND_FILTER, path]))
            ref.append(run_child([exe, "--actions=select-by-element:path;select-list", path], cwd=WORK))
        rows[n] = {"ours": (median([r.seconds for r in ours]), median([r.peak_mib for r in ours])),
                   "ref": (median([r.seconds for r in ref]), median([r.peak_mib for r in ref]))}
    return rows


def tool_has_jobs():
    help_text = subprocess.run([str(DEDOVER), "select", "--help"], capture_output=True, text=True).stdout
    return re.search(r"(^|\s)-j\b", help_text) is not None


def batch(runs):
    if not OPENCLIPART.is_dir():
        return None, "openclipart-svg is not installed (apt-get install openclipart-svg)"
    files = sorted({str(p.resolve()) for p in OPENCLIPART.rglob("*.svg") if p.is_file()})
    listing = WORK / "openclipart-files"
    listing.write_text("\n".join(files))
    cores = os.cpu_count() or 1
    base = [DEDOVER, "select", "--filter", COMMAND_FILTER]
    if tool_has_jobs():
        settings = [1, 8] + ([cores] if cores not in (1, 8) else [])
        note = None
    else:
        settings = [None]
        note = "the tool has no -j yet: the batch runs serially; the -j rows are left out"
    rows = {}
    # Interleaved, so that the machine's load falls on every setting alike.
    results = {j: [] for j in settings}
    for i in range(max(3, runs)):
        for j in settings:
            say(f"batch: {len(files)} files, {'-j ' + str(j) if j else 'serial'}, run {i + 1}")
            results[j].append(run_child(base + (["-j", str(j)] if j else []) + files))
    for j in settings:
        rs = results[j]
        rows[j] = {"seconds": median([r.seconds for r in rs]), "peak": median([r.peak_mib for r in rs]),
                   "codes": sorted({r.code for r in rs}), "files": len(files)}
    return rows, note


def batch_output(runs):
    """The walk of the package with every marked copy written (to build/bench,
    on the disk), at -j <cores>: the time includes making the outputs durable."""
    if not OPENCLIPART.is_dir() or not tool_has_jobs():
        return None
    cores = os.cpu_count() or 1
    out = WORK / "batch-out"
    cmd = [DEDOVER, "select", "--filter", COMMAND_FILTER, "-r", OPENCLIPART, "-j", str(cores), "-o", out]
    results = []
    for i in range(max(3, runs)):
        shutil.rmtree(out, ignore_errors=True)
        subprocess.run(["sync"])
        say(f"batch with --output: -r {OPENCLIPART}, -j {cores}, run {i + 1}")
        results.append(run_child(cmd))
    written = sum(1 for p in out.rglob("*") if p.is_file())
    shutil.rmtree(out, ignore_errors=True)
    return {"jobs": cores, "seconds": median([r.seconds for r in results]),
            "peak": median([r.peak_mib for r in results]), "codes": sorted({r.code for r in results}),
            "written": written}


def start_time(runs):
    """`dedover --version` beside `true`, side by side: hyperfine's medians
    (no shell in between), or a loop of this process's own when it is not
    installed (which adds the same cost of starting a process to both)."""
    commands = [["true"], [str(DEDOVER), "--version"]]
    hyperfine = shutil.which("hyperfine")
    if hyperfine:
        export = WORK / "start-time.json"
        subprocess.run([hyperfine, "-N", "--warmup", "20", "--runs", str(max(200, runs)), "--export-json", str(export)] +
                       [" ".join(c) for c in commands], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        results = json.loads(export.read_text())["results"]
        medians = [r["median"] for r in results]
        how = "hyperfine -N, 200 runs each, medians"
    else:
        times = [[] for _ in commands]
        for _ in range(200):
            for i, c in enumerate(commands):
                start = time.perf_counter()
                subprocess.run(c, stdout=subprocess.DEVNULL)
                times[i].append(time.perf_counter() - start)
        medians = [median(t) for t in times]
        how = "200 runs each from Python, interleaved, medians (hyperfine is not installed)"
    libraries = subprocess.run(["ldd", str(DEDOVER)], capture_output=True, text=True).stdout.count("\n")
    return {"true": medians[0], "dedover": medians[1], "how": how, "libraries": libraries}


def bounds():
    rows = {}
    for name, (path, title, may_refuse) in drawing.write_bounds(str(WORK / "bounds")).items():
        results = []
        for _ in range(3):
            r = run_child([DEDOVER, "select", "--filter", title, path], timeout=BOUND_SECONDS, memory=BOUND_MEMORY)
            results.append(r)
            if r.timed_out or r.seconds > 2:
                break
        say(f"bounds: {name}: {results[-1].seconds:.2f} s")
        rows[name] = {"bytes": Path(path).stat().st_size, "title": title,
                      "seconds": median([r.seconds for r in results]), "peak": median([r.peak_mib for r in results]),
                      "timed_out": any(r.timed_out for r in results), "codes": sorted({r.code for r in results}),
                      "allowed": [0, 1] if may_refuse else [0]}
    return rows


# --- The report.

def build_type():
    cache = BUILD / "CMakeCache.txt"
    if cache.exists():
        m = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", cache.read_text(), re.M)
        return m.group(1) if m else ""
    return ""


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


class Load:
    """The machine's 1-minute load average at the start and at the end of the run."""

    def __init__(self):
        self.start = os.getloadavg()[0]
        self.end = None

    def finish(self):
        self.end = os.getloadavg()[0]

    def short(self):
        return f"load average {self.start:.1f} to {self.end:.1f} on {cores()} cores"

    def text(self):
        n = cores()
        busy = max(self.start, self.end if self.end is not None else 0)
        verdict = ("an idle machine" if busy < 0.25 * n else
                   "other work beside the run: the figures are slower than on an idle machine"
                   if busy < n else
                   "a machine busier than its cores: the figures are much slower than on an idle one")
        return (f"Load: a 1-minute load average of {self.start:.1f} at the start and {self.end:.1f} at the end "
                f"of the run, on {n} cores ({verdict}).")


def machine():
    cpu = "unknown"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = ""
    try:
        kib = int(Path("/proc/meminfo").read_text().split()[1])
        mem = f", {kib / (1 << 20):.0f} GiB"
    except (OSError, ValueError, IndexError):
        pass
    os_name = platform.platform()
    try:
        for line in Path("/etc/os-release").read_text().splitlines():
            if line.startswith("PRETTY_NAME="):
                os_name = line.split("=", 1)[1].strip('"')
    except OSError:
        pass
    compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.splitlines()
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip()
    return (f"{cpu}, {os.cpu_count()} cores{mem}; {os_name}; {compiler[0] if compiler else 'c++'}; "
            f"build type {build_type() or 'default'}; commit {commit}; "
            f"{datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}")


def ms(seconds):
    return "—" if seconds is None else (f"{seconds * 1000:.1f} ms" if seconds < 10 else f"{seconds:.1f} s")


def ratio(a, b):
    return "—" if not a or not b else f"{a / b:.2f}×"


def stem_of(n):
    return f"drawing-{n}"


def report(sizes, files, pass_rows, cmd_rows, ink_rows, batch_rows, batch_note, bound_rows, runs, load,
           library_debug, output_row=None, start=None):
    titles = []
    for (stem, title) in pass_rows:
        if stem.startswith("drawing-") and title not in titles:
            titles.append(title)
    lines = []
    add = lines.append
    add(f"Machine: {machine()}.")
    add("")
    add(load.text())
    add("")
    if library_debug:
        add(f"Note: {LIBRARY_DEBUG_NOTE.format(build_type=build_type() or 'as configured')}.")
        add("")
    add(f"Medians of {runs} runs ({max(3, runs - 2)} for the command on 10⁶ objects, 3 for Inkscape, the "
        "batch and the bounds), each measurement beside its reference in the same run.")
    add("")

    add("### The whole command beside pugixml")
    add("")
    add(f"`dedover select --filter \"{COMMAND_FILTER}\" FILE --output OUT` (load, pass, write) against "
        "`pugixml_roundtrip FILE OUT` (pugixml's parse in place and save).")
    add("")
    add("| objects | file | dedover | peak | pugixml | peak | time ratio | memory ratio | dedover per object |")
    add("|---|---|---|---|---|---|---|---|---|")
    for n in sizes:
        r = cmd_rows[n]
        (t, m), (rt, rm) = r["ours"], r["ref"]
        note = "" if r["codes"] == [0] else f" (exit {', '.join(map(str, r['codes']))})"
        add(f"| {n:,} | {r['bytes'] / 1e6:.1f} MB | {ms(t)}{note} | {m:.0f} MiB | {ms(rt)} | {rm:.0f} MiB | "
            f"{ratio(t, rt)} | {ratio(m, rm)} | {t / n * 1e9:.0f} ns |")
    add("")

    add("### Each pass beside the host's direct evaluation of its rule")
    add("")
    add("Through `PluginMain` (\"AI Go\", trace off, no fault planned) against the host's own gather, test and "
        "mark over the same document model (`bench/DirectSelection.cpp`), one after the other in each iteration; "
        "ratio = pass / direct, the median of the repetitions' ratios.")
    add("")
    head = "| filter | " + " | ".join(f"{n:,}: pass | direct | ratio | calls/object" for n in sizes) + " |"
    add(head)
    add("|---|" + "---|---|---|---|" * len(sizes))
    for title in titles:
        cells = []
        for n in sizes:
            row = pass_rows.get((stem_of(n), title), {})
            p, d = row.get("pass", {}), row.get("direct", {})
            if p.get("error") or d.get("error"):
                cells.append(f"{p.get('error') or d.get('error')} | | |")
                continue
            r = row.get("ratio")
            cells.append(f"{ms(p.get('seconds'))} | {ms(d.get('seconds'))} | "
                         f"{f'{r:.2f}×' if r else '—'} | {p.get('callsPerObject', 0):.2f}")
        add(f"| {title} | " + " | ".join(cells) + " |")
    add("")
    start = pass_rows.get(("startup", ""), {}).get("run")
    reload_ = pass_rows.get(("unload+reload", ""), {}).get("run")
    if start:
        add(f"Start-up (\"Startup\": the fifteen filters registered, {start.get('hostCalls', 0):.0f} host calls): "
            f"{start['seconds'] * 1e6:.0f} µs. An unload/reload pair (the module really unloaded and loaded "
            f"again): {reload_['seconds'] * 1e6:.0f} µs." if reload_ else "")
        add("")

    add("### Beside the Inkscape command line")
    add("")
    if ink_rows is None:
        add("Inkscape is not installed, so these rows are left out. To measure them: "
            "`apt-get install -y --no-install-recommends inkscape` (not needed by the build or the tests).")
    else:
        add(f"`inkscape --actions=\"select-by-element:path;select-list\" FILE` against "
            f"`dedover select --filter \"{COMMAND_FILTER}\" FILE`; 3 runs each, 10⁶ objects left out "
            "(a minute or more a run).")
        add("")
        add("| objects | dedover | peak | Inkscape | peak | Inkscape / dedover |")
        add("|---|---|---|---|---|---|")
        for n, r in ink_rows.items():
            (t, m), (rt, rm) = r["ours"], r["ref"]
            add(f"| {n:,} | {ms(t)} | {m:.0f} MiB | {ms(rt)} | {rm:.0f} MiB | {ratio(rt, t)} |")
    add("")

    add("### The openclipart batch")
    add("")
    if batch_rows is None:
        add(batch_note)
    else:
        files_n = next(iter(batch_rows.values()))["files"]
        add(f"`dedover select --filter \"{COMMAND_FILTER}\" [-j N] FILE...` on the {files_n:,} distinct files "
            f"of Debian's openclipart-svg package; 3 runs each.")
        if batch_note:
            add("")
            add(f"Note: {batch_note}.")
        add("")
        add("| jobs | time | peak (largest process) | speed-up over -j 1 | exit |")
        add("|---|---|---|---|---|")
        one = batch_rows.get(1, batch_rows.get(None))
        for j, r in batch_rows.items():
            add(f"| {j if j else 'serial'} | {ms(r['seconds'])} | {r['peak']:.0f} MiB | "
                f"{ratio(one['seconds'], r['seconds']) if j else '—'} | {', '.join(map(str, r['codes']))} |")
    add("")

    if output_row:
        r = output_row
        add(f"With `-r {OPENCLIPART} -o DIR` (every marked copy written, to build/bench on the disk, and made "
            f"durable before the tool ends), `-j {r['jobs']}`: {ms(r['seconds'])}, peak {r['peak']:.0f} MiB, "
            f"{r['written']:,} files written, exit {', '.join(map(str, r['codes']))}; {max(3, runs)} runs, median.")
        add("")
    if start:
        add("### Start")
        add("")
        add(f"`dedover --version` beside `true` ({start['how']}); the tool loads {start['libraries']} shared "
            "libraries (`ldd`), the preview's renderer only when a preview is drawn.")
        add("")
        add("| command | median | over `true` |")
        add("|---|---|---|")
        add(f"| `true` | {start['true'] * 1e3:.2f} ms | — |")
        add(f"| `dedover --version` | {start['dedover'] * 1e3:.2f} ms | "
            f"{(start['dedover'] - start['true']) * 1e3:.2f} ms |")
        add("")

    add("### The bounds")
    add("")
    add(f"`dedover select --filter TITLE FILE`, each run limited to {BOUND_SECONDS} s and "
        f"{BOUND_MEMORY >> 30} GiB of address space. Exit 1 is a refusal (or a failure to allocate past the "
        "limit); for the clone files a quick refusal meets the target.")
    add("")
    add("| file | size | filter | time | peak | exit |")
    add("|---|---|---|---|---|---|")
    for name, r in bound_rows.items():
        t = f"> {BOUND_SECONDS} s (stopped)" if r["timed_out"] else ms(r["seconds"])
        add(f"| {name} | {r['bytes'] / 1e3:.0f} KB | {r['title']} | {t} | {r['peak']:.0f} MiB | "
            f"{', '.join(map(str, r['codes']))} |")
    add("")

    add("### Targets")
    add("")
    add("| target | measured | holds |")
    add("|---|---|---|")
    for target, measured, holds in targets(sizes, pass_rows, cmd_rows, ink_rows, batch_rows, bound_rows, titles,
                                           start):
        add(f"| {target} | {measured} | {holds} |")
    return "\n".join(lines) + "\n"


def targets(sizes, pass_rows, cmd_rows, ink_rows, batch_rows, bound_rows, titles, start=None):
    def verdict(ok):
        return "yes" if ok else "**no**"
    out = []
    big, small = max(sizes), min(sizes)
    (t, m), (rt, rm) = cmd_rows[big]["ours"], cmd_rows[big]["ref"]
    ok = cmd_rows[big]["codes"] == [0]
    out.append((f"command at {big:,} within 2× pugixml's time", f"{t / rt:.2f}×" + ("" if ok else " (failed)"),
                verdict(ok and t / rt <= 2)))
    out.append((f"peak memory at {big:,} within 1.5× pugixml's", f"{m / rm:.2f}×", verdict(ok and m / rm <= 1.5)))
    per_big, per_small = t / big, cmd_rows[small]["ours"][0] / small
    out.append((f"command time per object at {big:,} within 1.2× that at {small:,}",
                f"{per_big * 1e9:.0f} ns / {per_small * 1e9:.0f} ns = {per_big / per_small:.2f}×",
                verdict(per_big / per_small <= 1.2)))
    worst = None
    for title in titles:
        r = pass_rows.get((stem_of(big), title), {}).get("ratio")
        if r and (worst is None or r > worst[0]):
            worst = (r, title)
    if worst:
        out.append((f"each pass within 3× the direct evaluation at {big:,}", f"worst {worst[1]}: {worst[0]:.2f}×",
                    verdict(worst[0] <= 3)))
    if batch_rows and 1 in batch_rows and 8 in batch_rows:
        s = batch_rows[1]["seconds"] / batch_rows[8]["seconds"]
        out.append(("batch -j 8 at least 6× faster than -j 1", f"{s:.2f}×", verdict(s >= 6)))
    else:
        out.append(("batch -j 8 at least 6× faster than -j 1", "not measured (no -j)", "—"))
    if start:
        over = (start["dedover"] - start["true"]) * 1e3
        out.append(("start (`dedover --version`) within 2 ms of `true`", f"{over:.2f} ms over", verdict(over <= 2)))
    if ink_rows and 100000 in ink_rows:
        r = ink_rows[100000]
        s = r["ref"][0] / r["ours"][0]
        out.append(("at least 50× faster than Inkscape at 100,000", f"{s:.1f}×", verdict(s >= 50)))
    for name, r in bound_rows.items():
        ok = not r["timed_out"] and r["seconds"] <= 1 and all(c in r["allowed"] for c in r["codes"])
        out.append((f"{name} within 1 s",
                    (f"> {BOUND_SECONDS} s" if r["timed_out"] else f"{r['seconds']:.2f} s") +
                    f", {r['peak']:.0f} MiB", verdict(ok)))
    return out


def plot(sizes, pass_rows, cmd_rows, titles, path, load):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(11, 5), dpi=110)

    def line(values, label, **style):
        xs = [n for n, v in zip(sizes, values) if v]
        ys = [v / n * 1e9 for n, v in zip(sizes, values) if v]
        if xs:
            ax.plot(xs, ys, marker="o", label=label, **style)

    line([cmd_rows[n]["ours"][0] for n in sizes], f"dedover select --output ({COMMAND_FILTER})", color="C0", lw=2)
    line([cmd_rows[n]["ref"][0] for n in sizes], "pugixml parse + save", color="C0", ls="--")

    def of(kind, title, n):
        return pass_rows.get((stem_of(n), title), {}).get(kind, {}).get("seconds")

    def med(kind, n):
        return median([v for v in (of(kind, t, n) for t in titles) if v])

    line([med("pass", n) for n in sizes], "pass through PluginMain (median of 15 filters)", color="C1", lw=2)
    line([med("direct", n) for n in sizes], "direct evaluation (median of 15 rules)", color="C1", ls="--")
    for title, colour in (("Select Paths", "C2"), ("Select Groups", "C3")):
        line([of("pass", title, n) for n in sizes], f"pass: {title}", color=colour)
        line([of("direct", title, n) for n in sizes], f"direct: {title}", color=colour, ls="--")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("objects in the drawing")
    ax.set_ylabel("time per object (ns)")
    ax.set_title(f"Time per object against drawing size\n{load.short()}", fontsize=11)
    ax.grid(True, which="both", alpha=0.3)
    # The legend beside the plot, where it hides no curve.
    ax.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.02, 1), borderaxespad=0)
    fig.tight_layout()
    fig.savefig(path, bbox_inches="tight")
    plt.close(fig)


def write_report(text, doc):
    """Writes the page docs/performance.md with the results in text into doc
    (docs/performance.md itself with --docs)."""
    begin, end = "<!-- results: written by bench/run.py -->", "<!-- end of results -->"
    page = DOCS / "performance.md"
    if page.exists():
        old = page.read_text()
        if begin in old and end in old:
            head, rest = old.split(begin, 1)
            _, tail = rest.split(end, 1)
            doc.write_text(head + begin + "\n" + text + end + tail)
            return
    doc.write_text(f"# Performance\n\n{begin}\n{text}{end}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="10000,100000,1000000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--docs", action="store_true",
                        help="write the report into docs/ (the published figures) in place of build/bench/")
    args = parser.parse_args()
    sizes = sorted(int(s) for s in args.sizes.split(","))
    for exe in (DEDOVER, SELECTION_BENCH, PUGIXML):
        if not exe.exists():
            raise SystemExit(f"bench: {exe} is missing: run `make native` first")
    if not shutil.which("inkscape"):
        say("inkscape is not installed: its rows are left out "
            "(apt-get install -y --no-install-recommends inkscape to measure them)")

    load = Load()
    files = drawings(sizes)
    pass_rows = passes(files, args.runs)
    cmd_rows = command(files, args.runs)
    ink_rows = inkscape(files, args.runs)
    batch_rows, batch_note = batch(args.runs)
    output_row = batch_output(args.runs)
    start = start_time(args.runs)
    bound_rows = bounds()
    load.finish()

    library_debug = json.loads((WORK / "selection.json").read_text()).get("context", {}).get(
        "library_build_type") == "debug"
    text = report(sizes, files, pass_rows, cmd_rows, ink_rows, batch_rows, batch_note, bound_rows, args.runs,
                  load, library_debug, output_row, start)
    print(text)
    folder = DOCS if args.docs else WORK
    folder.mkdir(exist_ok=True)
    titles = [t for (s, t) in pass_rows if s == stem_of(sizes[0])]
    plot(sizes, pass_rows, cmd_rows, titles, folder / "performance.png", load)
    write_report(text, folder / "performance.md")
    say(f"written {(folder / 'performance.md').relative_to(ROOT)} and {(folder / 'performance.png').relative_to(ROOT)}")


if __name__ == "__main__":
    main()
