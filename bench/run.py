#!/usr/bin/env python3
"""`make bench`: measures Dedover beside its references, side by side in one
run, prints the table and writes it with a plot into build/bench/ (with
--docs, `make bench-docs`: into docs/, the published figures).

    bench/run.py [--sizes 10000,100000,1000000] [--runs 5] [--only PART,...] [--docs]

What runs (every figure is the median of --runs runs, fewer for the long ones;
peak memory as /usr/bin/time -f %M measures it); each part can be run alone
with --only (e.g. `--only lxml,stages`):
  passes    build/native/bench/selection_bench on the generated drawings:
            each filter through PluginMain beside the host's direct
            evaluation of its rule, host calls per object; start-up and an
            unload/reload pair
  command   `dedover select --filter "Select Paths" FILE --output OUT` beside
            pugixml's parse and save of the same file (time, peak memory)
  lxml      `dedover select --filter "Select Open Paths" FILE --output OUT`
            beside bench/lxml_select.py (the same selection with lxml and
            XPath, as a user would write it) on the drawings of 10^5 objects
            and more; the two selections compared first (the run stops when
            they differ)
  inkscape  `inkscape --actions=...` (load, select every path element, set an
            attribute on them, write plain SVG) beside the tool's "Select
            Open Paths" with --output, at 10^5 objects, where Debian's
            inkscape package is installed; each run limited in time
  batch     the distinct files of /usr/share/openclipart/svg with -j 1 and
            -j 8 (and -j <cores>), interleaved, when the tool has -j
  walk      each tree of WALK_TREES that is installed (openclipart,
            breeze's light theme) walked (-r) with every output written,
            "Select Open Paths", at -j 8 and -j <cores>, beside the lxml
            script run by `xargs -P N -n 100`; the selections of every
            drawing the script handles compared first (the run stops when
            they differ)
  start     `dedover --version` beside `true` (hyperfine, medians)
  bounds    small files that once took minutes (clone cycle and chain, deep
            nesting, many style rules), each with a time and memory limit
  stages    where the time of the command on the largest drawing goes, stage
            by stage, from a profile (perf record -e cpu-clock, DWARF call
            graphs); the stages and the functions that mark them are STAGES

The drawings, the results and the report go to build/bench/
(performance.md, performance.png); with --docs the report goes to
docs/performance.md (between its "results" markers) and docs/performance.png.
The report gives the machine's load beside the figures: the load average at
the start and at the end of the run, against the cores.
"""
import argparse
import datetime
import importlib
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
# The trees the walk reads: (name, root, the Debian package that installs it,
# what the report says of the tree beyond the common text; openclipart's
# section keeps the text of the reports before breeze's).
BREEZE = Path("/usr/share/icons/breeze")
WALK_TREES = (
    ("openclipart", OPENCLIPART, "openclipart-svg", None),
    # The light theme alone: -o mirrors each folder named on the command line
    # from its own top, so breeze-dark named beside it would land its
    # actions/16/x.svg on breeze's (refused before anything runs), and
    # /usr/share/icons holds other packages' themes.
    ("breeze", BREEZE, "breeze-icon-theme",
     "The light theme of Debian's breeze-icon-theme alone: breeze-dark is the same icons recoloured, many of its "
     "names links into breeze, and named beside breeze on one command line its copies would land on breeze's "
     "(each folder is mirrored from its own top)."),
)
COMMAND_FILTER = "Select Paths"
OPEN_FILTER = "Select Open Paths"  # the filter set beside the lxml script and Inkscape
LXML_SCRIPT = Path(__file__).resolve().parent / "lxml_select.py"
LXML_SIZES = (100000, 1000000)
WALK_RUNS = 3
INKSCAPE_SIZE = 100000
INKSCAPE_RUNS = 3
INKSCAPE_TOOL_RUNS = 5  # the tool's runs after each of Inkscape's: its median is not one slow moment's
INKSCAPE_SECONDS = 180
# What Inkscape's command line can do of the selection: every `path` element
# (open or closed, in every layer, locked and hidden ones too; no line or
# polyline), the attribute set on each, the file written as plain SVG.
INKSCAPE_ACTIONS = ("select-by-element:path;object-set-attribute:data-dedover-selected,;"
                    "export-plain-svg;export-filename:{out};export-do")
BOUND_SECONDS = 10
BOUND_MEMORY = 4 << 30
PARTS = ("passes", "command", "lxml", "inkscape", "batch", "walk", "start", "bounds", "stages")

# The stages of one command, each marked by the functions that are its entry
# points (the most stable names: the loader's inner functions change). A
# name matches a frame's function whose qualified name is it or ends in
# "::" and it (arguments and ABI tags left out). A sample goes to the stage
# of the innermost frame that matches (parse inside read is parse); its
# inclusive share counts every sample with a frame of the stage.
STAGES = [
    ("load", "the whole load, read to build (own: what no stage below takes: names, checks)",
     ["loadSvg", "parseSvg"]),
    ("read", "the file read, decoded, its markup scanned",
     ["readSourceFile", "prepareSource", "checkText"]),
    ("parse", "pugixml's parse in place; the index of the elements",
     ["pugi::xml_document::load_buffer_inplace", "pugi::xml_document::load_buffer", "ElementIndex::ElementIndex",
      "ElementIndex::makeIds"]),
    ("build", "the host's document made from the tree",
     ["ArtBuilder::build", "FactsAhead::read", "ElementReader::factsOf"]),
    ("cascade", "styles: the cascade, computed and path styles",
     ["ElementReader::specify", "ArtBuilder::computed", "cascade", "computeStyle", "makePathStyle", "hidesItself"]),
    ("pass", "the filter in the plug-in, its host calls included",
     ["PluginMain"]),
    ("locators", "the selection's locators and places, printed",
     ["describeSelection", "Document::locator", "startTagPlaces", "printSelection"]),
    ("splice", "the marks spliced into the source text",
     ["writeMarks", "OrderedAttributeEdits::edit", "spliceFor"]),
    ("write", "the output written and made durable",
     ["writeDrawingFiles", "writeFilesAtomically", "__GI___libc_write", "__libc_write", "write", "fsync",
      "__fsync", "fdatasync", "rename", "renameat"]),
    ("teardown", "the document and the plug-in let go, the process ends",
     ["SvgDocument::~SvgDocument", "Document::~Document", "PluginSession::~PluginSession",
      "PluginModule::~PluginModule", "exit", "__run_exit_handlers", "_dl_fini"]),
]
PERF = Path("/usr/bin/perf")

# The bench's own modules (drawing, lxml_select) leave no byte code in the source tree.
sys.dont_write_bytecode = True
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


# --- The lxml script and Inkscape: what a user would run in place of the tool.

def lxml_missing():
    """Why the lxml script cannot run here, or None."""
    try:
        importlib.import_module("lxml.etree")
    except ImportError:
        return (f"lxml is not importable by {sys.executable} (`apt-get install python3-lxml`; "
                "`make bench` runs /usr/bin/python3)")
    return None


def marks_of(path):
    """What a marked copy marks: {the marked element's place in document
    order (the same in every copy of one source): (its mark, its id or
    name, for messages)}. One walk of the tree (lxml's getpath counts the
    siblings before each step, which on 10^6 objects takes minutes)."""
    import lxml_select
    from lxml import etree
    tree = etree.parse(str(path), lxml_select.PARSER)
    return {i: (e.get(lxml_select.MARK), e.get("id") or etree.QName(e).localname)
            for i, e in enumerate(tree.iter(etree.Element)) if e.get(lxml_select.MARK) is not None}


def same_marks(ours, theirs):
    return ours.keys() == theirs.keys() and all(ours[i][0] == theirs[i][0] for i in ours)


def differences(ours, theirs, limit=5):
    """The first differences, as (element's place, id or name, mark)."""
    def listed(a, b):
        return [(i, a[i][1], a[i][0]) for i in sorted(a) if i not in b or b[i][0] != a[i][0]][:limit]
    return f"marked by the tool only or otherwise: {listed(ours, theirs)}; by the script: {listed(theirs, ours)}"


def lxml(files, runs):
    """The tool's "Select Open Paths" with --output beside the lxml script,
    on the drawings of 10^5 objects and more; the selections compared first."""
    missing = lxml_missing()
    if missing:
        return None, missing
    rows = {}
    for n, path in files.items():
        if n not in LXML_SIZES:
            continue
        out, ref_out = WORK / f"open-{n}.svg", WORK / f"lxml-{n}.svg"
        ours_cmd = [DEDOVER, "select", "--filter", OPEN_FILTER, path, "--output", out]
        ref_cmd = [sys.executable, LXML_SCRIPT, path, "-o", ref_out]
        say(f"lxml: {path.name}: the two selections compared")
        out.unlink(missing_ok=True)
        first = [run_child(ours_cmd), run_child(ref_cmd)]
        if any(r.code != 0 for r in first):
            raise SystemExit(f"bench: lxml: on {path.name} the tool exited {first[0].code}, "
                             f"the script {first[1].code}")
        ours_marks, ref_marks = marks_of(out), marks_of(ref_out)
        if not same_marks(ours_marks, ref_marks):
            raise SystemExit(f"bench: lxml: the script and the tool select differently on {path.name} "
                             f"({len(ours_marks):,} and {len(ref_marks):,} marked elements): "
                             f"{differences(ours_marks, ref_marks)}")
        count = max(3, runs - 2) if n >= 1000000 else runs
        say(f"lxml: {path.name}, {count} runs each")
        ours, ref = [], []
        for _ in range(count):
            out.unlink(missing_ok=True)
            ours.append(run_child(ours_cmd))
            ref.append(run_child(ref_cmd))
        rows[n] = {"ours": (median([r.seconds for r in ours]), median([r.peak_mib for r in ours])),
                   "ref": (median([r.seconds for r in ref]), median([r.peak_mib for r in ref])),
                   "marked": len(ours_marks), "runs": count,
                   "codes": sorted({r.code for r in ours} | {r.code for r in ref})}
    return rows, None


def inkscape(files, runs):
    """Inkscape's command line at 10^5 objects (INKSCAPE_ACTIONS), beside the
    tool's "Select Open Paths" with --output; each run limited in time."""
    exe = shutil.which("inkscape")
    if not exe:
        return None, "Inkscape is not installed, so these rows are left out (`scripts/install-deps --bench`)"
    path = files.get(INKSCAPE_SIZE)
    if path is None:
        return None, f"the sizes measured do not include {INKSCAPE_SIZE:,} objects"
    version = subprocess.run([exe, "--version"], capture_output=True, text=True).stdout.strip()
    # Its first run makes its caches and settings: not measured.
    warm = WORK / "inkscape-warm.svg"
    warm.write_text('<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0 l1 1"/></svg>\n')
    run_child([exe, "--actions=" + INKSCAPE_ACTIONS.format(out=WORK / "inkscape-warm-out.svg"), warm],
              timeout=INKSCAPE_SECONDS, cwd=WORK)
    out, ref_out = WORK / f"open-{INKSCAPE_SIZE}.svg", WORK / f"inkscape-{INKSCAPE_SIZE}.svg"
    ours_cmd = [DEDOVER, "select", "--filter", OPEN_FILTER, path, "--output", out]
    ref_cmd = [exe, "--actions=" + INKSCAPE_ACTIONS.format(out=ref_out), path]
    ours, ref = [], []
    for i in range(INKSCAPE_RUNS):
        say(f"inkscape: {path.name}, run {i + 1} of {INKSCAPE_RUNS}")
        out.unlink(missing_ok=True)
        ref_out.unlink(missing_ok=True)
        r = run_child(ref_cmd, timeout=INKSCAPE_SECONDS, cwd=WORK)
        ref.append(r)
        for _ in range(INKSCAPE_TOOL_RUNS):
            out.unlink(missing_ok=True)
            ours.append(run_child(ours_cmd))
        if r.timed_out:
            break  # the next runs would be stopped too
    marked = ref_out.read_bytes().count(b"data-dedover-selected=") if ref_out.exists() else None
    row = {"ours": (median([r.seconds for r in ours]), median([r.peak_mib for r in ours])),
           "ref": (median([r.seconds for r in ref]), median([r.peak_mib for r in ref])),
           "timed_out": any(r.timed_out for r in ref), "codes": sorted({r.code for r in ref}),
           "marked": marked, "ours_marked": len(marks_of(out)) if not lxml_missing() else None,
           "runs": len(ref), "ours_runs": len(ours), "version": version}
    return {INKSCAPE_SIZE: row}, None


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
                   "codes": sorted({r.code for r in rs}), "files": len(files), "runs": len(rs)}
    return rows, note


def walk_files(root):
    """The drawings the tool's walk (-r) of root reaches, under the names it
    reads them by, in its order: each folder's entries sorted by their
    names' bytes, files and folders together; links to folders followed,
    except one back into a folder being walked; .svg and .svgz in any case,
    a link that leads nowhere too, special files left out."""
    found = []

    def walk_folder(folder, walking):
        with os.scandir(folder) as listing:
            entries = sorted(listing, key=lambda e: os.fsencode(e.name))
        for e in entries:
            try:
                folder_here = e.is_dir()
            except OSError:
                folder_here = False
            if folder_here:
                st = os.stat(e.path)
                if (st.st_dev, st.st_ino) not in walking:
                    walk_folder(e.path, walking | {(st.st_dev, st.st_ino)})
                continue
            if not e.name.lower().endswith((".svg", ".svgz")):
                continue
            if e.is_file() or not os.path.exists(e.path):
                found.append(e.path)

    st = os.stat(root)
    walk_folder(str(root), {(st.st_dev, st.st_ino)})
    return found


def walk_check_one(root, rel, ours_dir, ref_dir):
    """Compares the tool's and the script's copies of one drawing of the
    tree at root: (rel, why it was left out or None, same, marks)."""
    import lxml_select
    from lxml import etree
    ref = Path(ref_dir) / rel
    try:
        tree = etree.parse(str(Path(root) / rel), lxml_select.PARSER)
    except etree.XMLSyntaxError:
        return rel, "lxml cannot parse it", None, 0
    if not ref.exists():
        return rel, "the script wrote nothing", None, 0
    why = lxml_select.outside(tree)
    if why:
        return rel, why, None, 0
    ours = Path(ours_dir) / rel
    if not ours.exists():
        return rel, "the tool refused it", None, 0
    a, b = marks_of(ours), marks_of(ref)
    return rel, None, same_marks(a, b) or differences(a, b, 3), len(a)


def walk_check(root, files, ours_dir, ref_dir):
    """The selections of every drawing of the tree at root that the script
    handles, compared; stops the run where they differ. Returns the counts
    for the report."""
    import concurrent.futures
    rels = [os.path.relpath(f, root) for f in files]
    left_out, compared, marks, differ = {}, 0, 0, []
    many = len(rels)
    with concurrent.futures.ProcessPoolExecutor(max_workers=cores()) as pool:
        for rel, why, same, n in pool.map(walk_check_one, [root] * many, rels, [ours_dir] * many,
                                          [ref_dir] * many, chunksize=64):
            if why:
                left_out[why] = left_out.get(why, 0) + 1
            elif same is True:
                compared += 1
                marks += n
            else:
                differ.append(f"{rel}: {same}")
    if differ:
        raise SystemExit(f"bench: walk: the script and the tool select differently on {len(differ)} drawings "
                         f"of {root} the script handles:\n  " + "\n  ".join(differ[:10]))
    return {"compared": compared, "marks": marks, "left_out": left_out}


def walk_missing(name, package):
    """Why the tree of package is not there to walk."""
    if name == "openclipart":
        return "openclipart-svg is not installed (apt-get install openclipart-svg)"
    return f"{package} is not installed (apt-get install {package}, or scripts/install-deps --bench)"


def walks():
    """Each tree of WALK_TREES walked: {name: (the walk's figures or None,
    why not)}."""
    found = {}
    for name, root, package, about in WALK_TREES:
        found[name] = walk(name, root, package, about)
        if found[name][0] is None:
            say(f"walk: {name}: not measured: {found[name][1]}")
    return found, None


def tree_names(root, files):
    """How the tree's drawings are reached: the .svg and .svgz names in its
    folders, the links among them, the links to folders, and the drawings
    reached through one of those links (a linked name, or a name in a linked
    folder)."""
    names = links = folder_links = 0
    for folder, subfolders, entries in os.walk(root):
        folder_links += sum(1 for d in subfolders if os.path.islink(os.path.join(folder, d)))
        for e in entries:
            if e.lower().endswith((".svg", ".svgz")):
                names += 1
                links += os.path.islink(os.path.join(folder, e))
    top = os.path.realpath(root)
    linked = sum(1 for f in files if os.path.realpath(f) != os.path.join(top, os.path.relpath(f, root)))
    return {"names": names, "links": links, "folder_links": folder_links, "linked": linked}


def walk(name, root, package, about):
    """The walk of the tree at root with every marked copy written (to
    build/bench, on the disk), "Select Open Paths", beside the lxml script
    under `xargs -P N -n 100` at the same N: -j 8 and -j <cores>,
    interleaved. The tool's time includes making its outputs durable; the
    script's does not (it writes as Python does). Both write into the same
    folders of build/bench, emptied before each run."""
    if not root.is_dir():
        return None, walk_missing(name, package)
    if not tool_has_jobs():
        return None, "the tool has no -j yet"
    missing = lxml_missing()
    files = walk_files(root)
    listing = WORK / f"{name}-walk"
    listing.write_text("\n".join(files) + "\n")
    ours_dir, ref_dir = WORK / "walk-dedover", WORK / "walk-lxml"
    n_cores = cores()
    settings = sorted({8, n_cores})

    def ours_cmd(j):
        return [DEDOVER, "select", "--filter", OPEN_FILTER, "-r", root, "-j", str(j), "-o", ours_dir]

    def ref_cmd(j):
        return ["xargs", "-d", "\n", "-a", listing, "-P", str(j), "-n", "100", sys.executable, LXML_SCRIPT,
                "--tree", root, "-o", ref_dir]

    def fresh():
        shutil.rmtree(ours_dir, ignore_errors=True)
        shutil.rmtree(ref_dir, ignore_errors=True)
        subprocess.run(["sync"])

    check = None
    if not missing:
        say(f"walk: {name}: {len(files):,} drawings, the two selections compared")
        fresh()
        run_child(ours_cmd(n_cores))
        run_child(ref_cmd(n_cores))
        check = walk_check(root, files, ours_dir, ref_dir)
        say(f"walk: {name}: {check['compared']:,} drawings the same, {sum(check['left_out'].values()):,} left out")
    results = {j: ([], []) for j in settings}
    written = {}
    for i in range(WALK_RUNS):
        for j in settings:
            say(f"walk: -r {root}, -j {j}, run {i + 1} of {WALK_RUNS}")
            fresh()
            results[j][0].append(run_child(ours_cmd(j)))
            written["ours"] = sum(1 for p in ours_dir.rglob("*") if p.is_file())
            if not missing:
                results[j][1].append(run_child(ref_cmd(j)))
                written["ref"] = sum(1 for p in ref_dir.rglob("*") if p.is_file())
    fresh()
    rows = {}
    for j in settings:
        ours, ref = results[j]
        rows[j] = {"ours": (median([r.seconds for r in ours]), median([r.peak_mib for r in ours])),
                   "ref": (median([r.seconds for r in ref]), median([r.peak_mib for r in ref])) if ref else None,
                   "codes": (sorted({r.code for r in ours}), sorted({r.code for r in ref}))}
    return {"rows": rows, "files": len(files), "written": written, "check": check, "missing": missing,
            "root": root, "about": about, "names": tree_names(root, files)}, None


# --- Where the time goes: a profile of one command, stage by stage.

def frame_name(symbol):
    """A frame's function as STAGES names it: no arguments, no ABI tag."""
    name = symbol.replace("(anonymous namespace)", "{anonymous}")
    name = re.sub(r"\[abi:\w+\]", "", name)
    cut = name.find("(")
    return name[:cut] if cut >= 0 else name


def stage_matcher():
    table = {}
    for stage, _, names in STAGES:
        for name in names:
            table[name] = stage
    cache = {}

    def match(name):
        """The STAGES name that the function is, or None."""
        if name not in cache:
            cache[name] = None
            if name in table:
                cache[name] = name
            else:
                parts = name.split("::")
                for k in range(1, len(parts)):
                    tail = "::".join(parts[k:])
                    if tail in table:
                        cache[name] = tail
                        break
        return cache[name]
    return match, table


def perf_samples(text):
    """The call chains of `perf script -F ip,sym` output, leaf first."""
    samples, chain = [], []
    for line in text.splitlines():
        parts = line.split(None, 1)
        if not parts:
            if chain:
                samples.append(chain)
                chain = []
            continue
        if len(parts) == 2 and parts[1] != "[unknown]":
            chain.append(frame_name(parts[1]))
    if chain:
        samples.append(chain)
    return samples


def stages(files):
    """The command on the largest drawing under perf: the share of the
    samples in each stage. cpu-clock (a software event: this machine has no
    hardware counters) and DWARF call graphs, as the native build keeps no
    frame pointers (`-g` alone would lose most callers)."""
    if not PERF.exists():
        return None, "perf is not installed (apt-get install linux-perf): the stages are not measured"
    n = max(files)
    path = files[n]
    data, out = WORK / "perf.data", WORK / f"open-{n}.svg"
    out.unlink(missing_ok=True)
    data.unlink(missing_ok=True)
    tool = [DEDOVER, "select", "--filter", OPEN_FILTER, path, "--output", out]
    cmd = [PERF, "record", "-q", "-e", "cpu-clock", "-F", "1000", "--call-graph", "dwarf,16384", "-o", data, "--"] + tool
    say(f"stages: {path.name} under perf record")
    start = time.perf_counter()
    recorded = subprocess.run([str(c) for c in cmd], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if recorded.returncode != 0 or not data.exists():
        last = (recorded.stderr.strip().splitlines() or ["no message"])[-1]
        data.unlink(missing_ok=True)
        return None, f"perf record could not profile the command (exit {recorded.returncode}: {last})"
    script = subprocess.run([str(PERF), "script", "-i", str(data), "--no-inline", "-F", "ip,sym"],
                            capture_output=True, text=True)
    data.unlink(missing_ok=True)
    if script.returncode != 0:
        return None, f"perf script failed: {(script.stderr.strip().splitlines() or ['no message'])[-1]}"
    samples = perf_samples(script.stdout)
    if not samples:
        return None, "perf recorded no samples"
    match, table = stage_matcher()
    inclusive = {stage: 0 for stage, _, _ in STAGES}
    attributed = dict(inclusive)
    found = set()
    other = 0
    for chain in samples:
        innermost, seen = None, set()
        for name in chain:
            m = match(name)
            if m:
                found.add(m)
                seen.add(table[m])
                innermost = innermost or table[m]
        for stage in seen:
            inclusive[stage] += 1
        if innermost:
            attributed[innermost] += 1
        else:
            other += 1
    rows = []
    for stage, what, names in STAGES:
        present = [x for x in names if x in found]
        rows.append({"stage": stage, "what": what, "names": names, "found": present,
                     "inclusive": inclusive[stage] / len(samples) if present else None,
                     "attributed": attributed[stage] / len(samples) if present else None})
    return {"rows": rows, "other": other / len(samples), "samples": len(samples), "objects": n,
            "seconds": seconds, "command": " ".join(str(c) for c in cmd)}, None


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


def report(sizes, res, runs, load, library_debug):
    """The report: a section for each part that ran. res maps each part to
    its rows (None where it did not run) and note."""
    pass_rows = res["passes"][0] if res.get("passes") else None
    titles = pass_titles(pass_rows)
    lines = []
    add = lines.append
    add(f"Machine: {machine()}.")
    add("")
    add(load.text())
    add("")
    if library_debug:
        add(f"Note: {LIBRARY_DEBUG_NOTE.format(build_type=build_type() or 'as configured')}.")
        add("")
    add(f"Medians of {runs} runs ({max(3, runs - 2)} on 10⁶ objects; the batch, the walk, Inkscape and the bounds "
        "say theirs), each measurement beside its reference in the same run.")
    add("")

    if res.get("command"):
        cmd_rows = res["command"][0]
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

    if res.get("lxml"):
        rows, note = res["lxml"]
        add("### Beside an lxml script: the tool a user would write instead")
        add("")
        if rows is None:
            add(f"Not measured: {note}.")
        else:
            add(f"`dedover select --filter \"{OPEN_FILTER}\" FILE --output OUT` against "
                "`python3 bench/lxml_select.py FILE -o OUT`: lxml parses the drawing, XPath finds the eligible "
                "`path`, `line` and `polyline` elements by the tool's rules (layer editable and visible, object "
                "neither locked nor hidden, in groups only), Python tells the open ones from their path data, "
                "sets `data-dedover-selected` as the tool does and writes the file. Before the runs, the marked "
                "elements of both outputs (place in the document and mark) are compared: they are the same, "
                "or the bench stops.")
            add("")
            add("| objects | marked (the same in both) | dedover | peak | lxml script | peak | lxml / dedover |")
            add("|---|---|---|---|---|---|---|")
            for n, r in rows.items():
                (t, m), (rt, rm) = r["ours"], r["ref"]
                note = "" if r["codes"] == [0] else f" (exit {', '.join(map(str, r['codes']))})"
                add(f"| {n:,} | {r['marked']:,} | {ms(t)}{note} | {m:.0f} MiB | {ms(rt)} | {rm:.0f} MiB | "
                    f"{ratio(rt, t)} |")
        add("")

    if res.get("inkscape"):
        rows, note = res["inkscape"]
        add("### Beside the Inkscape command line")
        add("")
        if rows is None:
            add(f"Not measured: {note}.")
        else:
            r = rows[INKSCAPE_SIZE]
            add(f"{r['version']}: `inkscape --actions=\"{INKSCAPE_ACTIONS.format(out='OUT')}\" FILE` against "
                f"`dedover select --filter \"{OPEN_FILTER}\" FILE --output OUT`. Inkscape's actions cannot tell an "
                "open path from a closed one, nor pass over locked and hidden layers: this row is what it does "
                "of the job, load, select every `path` element (open or closed, in every layer; no `line` or "
                "`polyline`), set the attribute on each, write plain SVG; not the same selection. "
                f"{r['runs']} runs of Inkscape, each stopped after {INKSCAPE_SECONDS} s, each followed by "
                f"{INKSCAPE_TOOL_RUNS} of the tool ({r['ours_runs']} in all).")
            add("")
            add("| objects | dedover | peak | marked | Inkscape | peak | marked | Inkscape / dedover |")
            add("|---|---|---|---|---|---|---|---|")
            (t, m), (rt, rm) = r["ours"], r["ref"]
            ink = f"> {INKSCAPE_SECONDS} s (stopped)" if r["timed_out"] else ms(rt)
            if r["codes"] != [0] and not r["timed_out"]:
                ink += f" (exit {', '.join(map(str, r['codes']))})"
            add(f"| {INKSCAPE_SIZE:,} | {ms(t)} | {m:.0f} MiB | {count(r['ours_marked'])} | {ink} | {rm:.0f} MiB | "
                f"{count(r['marked'])} | {'—' if r['timed_out'] else ratio(rt, t)} |")
        add("")

    if pass_rows is not None:
        sizes_p = [n for n in sizes if any(k[0] == stem_of(n) for k in pass_rows)]
        add("### Each pass beside the host's direct evaluation of its rule")
        add("")
        add("Through `PluginMain` (\"AI Go\", trace off, no fault planned) against the host's own gather, test and "
            "mark over the same document model (`bench/DirectSelection.cpp`), one after the other in each "
            "iteration; ratio = pass / direct, the median of the repetitions' ratios.")
        add("")
        add("| filter | " + " | ".join(f"{n:,}: pass | direct | ratio | calls/object" for n in sizes_p) + " |")
        add("|---|" + "---|---|---|---|" * len(sizes_p))
        for title in titles:
            cells = []
            for n in sizes_p:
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
        start_up = pass_rows.get(("startup", ""), {}).get("run")
        reload_ = pass_rows.get(("unload+reload", ""), {}).get("run")
        if start_up:
            add(f"Start-up (\"Startup\": the fifteen filters registered, {start_up.get('hostCalls', 0):.0f} host "
                f"calls): {start_up['seconds'] * 1e6:.0f} µs. An unload/reload pair (the module really unloaded "
                f"and loaded again): {reload_['seconds'] * 1e6:.0f} µs." if reload_ else "")
            add("")

    if res.get("batch"):
        batch_rows, batch_note = res["batch"]
        add("### The openclipart batch")
        add("")
        if batch_rows is None:
            add(batch_note)
        else:
            first = next(iter(batch_rows.values()))
            add(f"`dedover select --filter \"{COMMAND_FILTER}\" [-j N] FILE...` on the {first['files']:,} distinct "
                f"files of Debian's openclipart-svg package; {first['runs']} runs each, interleaved.")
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

    for name, (w, note) in (res["walk"][0] if res.get("walk") else {}).items():
        add(f"### The {name} walk with outputs, beside the lxml script under xargs")
        add("")
        if w is None:
            add(f"Not measured: {note}.")
        else:
            add(f"`dedover select --filter \"{OPEN_FILTER}\" -r {w['root']} -j N -o DIR` (every marked copy "
                "written, to build/bench on the disk, and made durable before the tool ends) against "
                f"`xargs -d '\\n' -a LIST -P N -n 100 python3 bench/lxml_select.py --tree {w['root']} -o DIR` "
                f"over the same {w['files']:,} drawings (LIST: the walk's files, links followed; the script's "
                f"outputs are not made durable); {WALK_RUNS} runs each, interleaved.")
            add("")
            if w["about"]:
                t = w["names"]
                add(f"{w['about']} Its {t['names']:,} drawing names ({t['links']:,} of them links) and "
                    f"{t['folder_links']:,} links to folders make the {w['files']:,} drawings the walk reaches, "
                    f"{t['linked']:,} of them through a link; the tool and the script read each by its name in "
                    "the walk and write its copy at that name below DIR.")
                add("")
            if w["missing"]:
                add(f"The script did not run: {w['missing']}.")
                add("")
            add("| jobs | dedover | peak (largest process) | lxml script | peak (largest process) | "
                "lxml / dedover | exit (dedover; xargs) |")
            add("|---|---|---|---|---|---|---|")
            for j, r in w["rows"].items():
                (t, m) = r["ours"]
                rt, rm = r["ref"] if r["ref"] else (None, None)
                codes = "; ".join(", ".join(map(str, c)) or "—" for c in r["codes"])
                add(f"| {j} | {ms(t)} | {m:.0f} MiB | {ms(rt)} | {'—' if rm is None else f'{rm:.0f} MiB'} | "
                    f"{ratio(rt, t)} | {codes} |")
            add("")
            written = w["written"]
            add(f"Written: {written.get('ours', 0):,} copies by the tool, {written.get('ref', 0):,} by the script "
                "(xargs exits 123 when a run of the script reported a drawing lxml cannot parse).")
            c = w["check"]
            if c:
                left = "; ".join(f"{why}: {n}" for why, n in sorted(c["left_out"].items(), key=lambda x: -x[1]))
                add("")
                add(f"Checked before the runs, drawing by drawing: the {c['compared']:,} drawings the script "
                    f"handles are marked the same by both ({c['marks']:,} marked elements). Left out of the "
                    f"comparison, as the script does not handle them: {left or 'none'}.")
        add("")

    if res.get("start"):
        start = res["start"][0]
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

    if res.get("bounds"):
        bound_rows = res["bounds"][0]
        add("### The bounds")
        add("")
        add(f"`dedover select --filter TITLE FILE`, each run limited to {BOUND_SECONDS} s and "
            f"{BOUND_MEMORY >> 30} GiB of address space; up to 3 runs. Exit 1 is a refusal (or a failure to "
            "allocate past the limit); for the clone files a quick refusal meets the target.")
        add("")
        add("| file | size | filter | time | peak | exit |")
        add("|---|---|---|---|---|---|")
        for name, r in bound_rows.items():
            t = f"> {BOUND_SECONDS} s (stopped)" if r["timed_out"] else ms(r["seconds"])
            add(f"| {name} | {r['bytes'] / 1e3:.0f} KB | {r['title']} | {t} | {r['peak']:.0f} MiB | "
                f"{', '.join(map(str, r['codes']))} |")
        add("")

    if res.get("stages"):
        st, note = res["stages"]
        add("### Where the time goes, stage by stage")
        add("")
        if st is None:
            add(f"Not measured: {note}.")
        else:
            add(f"`dedover select --filter \"{OPEN_FILTER}\" drawing-{st['objects']}.svg --output OUT` under "
                "`perf record -e cpu-clock -F 1000 --call-graph dwarf` (a software clock: this machine has no "
                "hardware counters; DWARF call graphs, as the build keeps no frame pointers), "
                f"{st['samples']:,} samples, {st['seconds']:.1f} s under perf. Each stage is known by the "
                "functions that enter it (`STAGES` in bench/run.py). Inclusive: the samples with a frame of the "
                "stage on the stack (as `perf report --children` counts them; nested stages count in both). "
                "Own: each sample given to the innermost stage on its stack, so that the column adds up. The "
                "samples of every thread count (a large drawing's text is checked, its facts read, its ids' "
                "table and its marked copy made on threads of their own): the shares are of the processor's "
                "time, not of the run's length.")
            add("")
            add("| stage | what | inclusive | own | functions found |")
            add("|---|---|---|---|---|")
            for r in st["rows"]:
                if r["found"]:
                    names = ", ".join(f"`{x}`" for x in r["found"])
                    add(f"| {r['stage']} | {r['what']} | {r['inclusive'] * 100:.1f} % | {r['attributed'] * 100:.1f} % "
                        f"| {names} |")
                else:
                    add(f"| {r['stage']} | {r['what']} | not found | not found | none of "
                        f"{', '.join(f'`{x}`' for x in r['names'])} |")
            add(f"| other | in no stage (start, the plug-in loaded, the command's own work) | | "
                f"{st['other'] * 100:.1f} % | |")
            unseen = [x for r in st["rows"] if r["found"] for x in r["names"] if x not in r["found"]]
            if unseen:
                add("")
                add("Named in `STAGES` but in no sample of this run (not called, too brief to be sampled, or "
                    f"renamed): {', '.join(f'`{x}`' for x in unseen)}.")
        add("")

    add("### Targets")
    add("")
    add("| target | measured | holds |")
    add("|---|---|---|")
    for target, measured, holds in targets(sizes, res, titles):
        add(f"| {target} | {measured} | {holds} |")
    return "\n".join(lines) + "\n"


def count(n):
    return "—" if n is None else f"{n:,}"


def pass_titles(pass_rows):
    titles = []
    for (stem, title) in pass_rows or {}:
        if stem.startswith("drawing-") and title not in titles:
            titles.append(title)
    return titles


def targets(sizes, res, titles):
    def verdict(ok):
        return "yes" if ok else "**no**"
    out = []
    big, small = max(sizes), min(sizes)
    cmd_rows = res["command"][0] if res.get("command") else None
    if cmd_rows:
        (t, m), (rt, rm) = cmd_rows[big]["ours"], cmd_rows[big]["ref"]
        ok = cmd_rows[big]["codes"] == [0]
        out.append((f"command at {big:,} within 2× pugixml's time", f"{t / rt:.2f}×" + ("" if ok else " (failed)"),
                    verdict(ok and t / rt <= 2)))
        out.append((f"peak memory at {big:,} within 1.5× pugixml's", f"{m / rm:.2f}×", verdict(ok and m / rm <= 1.5)))
        per_big, per_small = t / big, cmd_rows[small]["ours"][0] / small
        out.append((f"command time per object at {big:,} within 1.2× that at {small:,}",
                    f"{per_big * 1e9:.0f} ns / {per_small * 1e9:.0f} ns = {per_big / per_small:.2f}×",
                    verdict(per_big / per_small <= 1.2)))
    pass_rows = res["passes"][0] if res.get("passes") else None
    if pass_rows:
        worst = None
        for title in titles:
            r = pass_rows.get((stem_of(big), title), {}).get("ratio")
            if r and (worst is None or r > worst[0]):
                worst = (r, title)
        if worst:
            out.append((f"each pass within 3× the direct evaluation at {big:,}",
                        f"worst {worst[1]}: {worst[0]:.2f}×", verdict(worst[0] <= 3)))
    lxml_rows = res["lxml"][0] if res.get("lxml") else None
    if lxml_rows and 1000000 in lxml_rows:
        r = lxml_rows[1000000]
        s = r["ref"][0] / r["ours"][0]
        out.append(("at least 10× faster than the lxml script at 1,000,000", f"{s:.2f}×", verdict(s >= 10)))
    ink_rows = res["inkscape"][0] if res.get("inkscape") else None
    if ink_rows and INKSCAPE_SIZE in ink_rows:
        r = ink_rows[INKSCAPE_SIZE]
        if r["timed_out"]:
            out.append((f"at least 50× faster than Inkscape at {INKSCAPE_SIZE:,}",
                        f"Inkscape stopped after {INKSCAPE_SECONDS} s", "yes"
                        if INKSCAPE_SECONDS / r["ours"][0] >= 50 else "—"))
        else:
            s = r["ref"][0] / r["ours"][0]
            out.append((f"at least 50× faster than Inkscape at {INKSCAPE_SIZE:,} (load, select paths, mark, save)",
                        f"{s:.1f}×", verdict(s >= 50)))
    batch_rows = res["batch"][0] if res.get("batch") else None
    if res.get("batch"):
        if batch_rows and 1 in batch_rows and 8 in batch_rows:
            s = batch_rows[1]["seconds"] / batch_rows[8]["seconds"]
            out.append(("batch -j 8 at least 6× faster than -j 1", f"{s:.2f}×", verdict(s >= 6)))
        else:
            out.append(("batch -j 8 at least 6× faster than -j 1", "not measured (no -j)", "—"))
    for name, (w, _) in (res["walk"][0] if res.get("walk") else {}).items():
        if not w or w["missing"]:
            continue
        # openclipart's rows keep the names of the reports before breeze's.
        tree = "" if name == "openclipart" else f"{name} "
        for j, r in w["rows"].items():
            s = r["ref"][0] / r["ours"][0]
            out.append((f"{tree}walk with outputs at -j {j} at least 2× faster than the lxml script under "
                        f"xargs -P {j}", f"{s:.2f}×", verdict(s >= 2)))
    start = res["start"][0] if res.get("start") else None
    if start:
        over = (start["dedover"] - start["true"]) * 1e3
        out.append(("start (`dedover --version`) within 2 ms of `true`", f"{over:.2f} ms over", verdict(over <= 2)))
    for name, r in (res["bounds"][0] if res.get("bounds") else {}).items():
        ok = not r["timed_out"] and r["seconds"] <= 1 and all(c in r["allowed"] for c in r["codes"])
        out.append((f"{name} within 1 s",
                    (f"> {BOUND_SECONDS} s" if r["timed_out"] else f"{r['seconds']:.2f} s") +
                    f", {r['peak']:.0f} MiB", verdict(ok)))
    return out


def plot(sizes, res, path, load):
    try:
        import matplotlib
    except ImportError:
        say(f"matplotlib is not importable by {sys.executable}: no plot (scripts/install-deps --bench)")
        return
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # The walk panel: a pair of bars for each tree and N.
    walked = [(name, w) for name, (w, _) in (res["walk"][0] if res.get("walk") else {}).items()
              if w and not w["missing"]]
    if walked:
        pairs = sum(len(w["rows"]) for _, w in walked)
        fig, (ax, bx) = plt.subplots(1, 2, figsize=(14 + max(0, pairs - 2), 5), dpi=110,
                                     gridspec_kw={"width_ratios": [3, max(1, pairs / 2)]})
    else:
        fig, ax = plt.subplots(figsize=(11, 5), dpi=110)

    def line(xs_values, label, **style):
        pts = [(n, v / n * 1e9) for n, v in xs_values if v]
        if pts:
            ax.plot([p[0] for p in pts], [p[1] for p in pts], marker="o", label=label, **style)

    cmd_rows = res["command"][0] if res.get("command") else None
    if cmd_rows:
        line([(n, cmd_rows[n]["ours"][0]) for n in sizes], f"dedover select --output ({COMMAND_FILTER})",
             color="C0", lw=2)
        line([(n, cmd_rows[n]["ref"][0]) for n in sizes], "pugixml parse + save", color="C0", ls="--")
    lxml_rows = res["lxml"][0] if res.get("lxml") else None
    if lxml_rows:
        line([(n, r["ours"][0]) for n, r in lxml_rows.items()], f"dedover select --output ({OPEN_FILTER})",
             color="C4", lw=2)
        line([(n, r["ref"][0]) for n, r in lxml_rows.items()], "lxml script (the same selection)", color="C4",
             ls="--")
    ink_rows = res["inkscape"][0] if res.get("inkscape") else None
    if ink_rows:
        for n, r in ink_rows.items():
            if not r["timed_out"]:
                ax.plot([n], [r["ref"][0] / n * 1e9], marker="s", ls="none", color="C5",
                        label="Inkscape: load, select every path, mark, save")

    pass_rows = res["passes"][0] if res.get("passes") else None
    if pass_rows:
        titles = pass_titles(pass_rows)

        def of(kind, title, n):
            return pass_rows.get((stem_of(n), title), {}).get(kind, {}).get("seconds")

        def med(kind, n):
            return median([v for v in (of(kind, t, n) for t in titles) if v])

        line([(n, med("pass", n)) for n in sizes], "pass through PluginMain (median of 15 filters)", color="C1",
             lw=2)
        line([(n, med("direct", n)) for n in sizes], "direct evaluation (median of 15 rules)", color="C1", ls="--")
        for title, colour in (("Select Paths", "C2"), ("Select Groups", "C3")):
            line([(n, of("pass", title, n)) for n in sizes], f"pass: {title}", color=colour)
            line([(n, of("direct", title, n)) for n in sizes], f"direct: {title}", color=colour, ls="--")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("objects in the drawing")
    ax.set_ylabel("time per object (ns)")
    ax.set_title(f"Time per object against drawing size\n{load.short()}", fontsize=11)
    ax.grid(True, which="both", alpha=0.3)
    # The legend below the plot, where it hides no curve.
    ax.legend(fontsize=8, loc="upper center", bbox_to_anchor=(0.5, -0.2), ncol=2, borderaxespad=0)

    if walked:
        bars = [(name, w, j) for name, w in walked for j in w["rows"]]
        xs = range(len(bars))
        bx.bar([x - 0.2 for x in xs], [w["rows"][j]["ours"][0] for _, w, j in bars], width=0.4, color="C4",
               label=f"dedover -r -o ({OPEN_FILTER})")
        bx.bar([x + 0.2 for x in xs], [w["rows"][j]["ref"][0] for _, w, j in bars], width=0.4, color="C4",
               alpha=0.4, hatch="//", label="lxml script, xargs -P N -n 100")
        bx.set_xticks(list(xs), [f"{name}\nN = {j}" for name, _, j in bars], fontsize=8)
        bx.set_ylabel("seconds")
        bx.set_title(", ".join(f"{name} {w['files']:,}" for name, w in walked) +
                     " drawings:\nthe walks, every output written", fontsize=11)
        bx.grid(True, axis="y", alpha=0.3)
        bx.legend(fontsize=8, loc="upper center", bbox_to_anchor=(0.5, -0.2), borderaxespad=0)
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
    parser.add_argument("--only", default=",".join(PARTS),
                        help=f"the parts to run, comma-separated, of: {', '.join(PARTS)} (default: all)")
    parser.add_argument("--docs", action="store_true",
                        help="write the report into docs/ (the published figures) in place of build/bench/")
    args = parser.parse_args()
    sizes = sorted(int(s) for s in args.sizes.split(","))
    only = [p.strip() for p in args.only.split(",") if p.strip()]
    unknown = [p for p in only if p not in PARTS]
    if unknown:
        raise SystemExit(f"bench: unknown part {', '.join(unknown)} (the parts: {', '.join(PARTS)})")
    if args.docs and set(only) != set(PARTS):
        raise SystemExit("bench: --docs publishes the whole run: leave out --only")
    for exe in (DEDOVER, SELECTION_BENCH, PUGIXML):
        if not exe.exists():
            raise SystemExit(f"bench: {exe} is missing: run `make native` first")
    if "inkscape" in only and not shutil.which("inkscape"):
        say("inkscape is not installed: its rows are left out (scripts/install-deps --bench installs it)")

    load = Load()
    # The drawings the parts measure: only those needed.
    needed = set()
    if {"passes", "command"} & set(only):
        needed |= set(sizes)
    if "lxml" in only:
        needed |= {n for n in sizes if n in LXML_SIZES}
    if "inkscape" in only and INKSCAPE_SIZE in sizes:
        needed.add(INKSCAPE_SIZE)
    if "stages" in only:
        needed.add(max(sizes))
    files = drawings(sorted(needed))
    parts = {
        "passes": lambda: (passes(files, args.runs), None),
        "command": lambda: (command(files, args.runs), None),
        "lxml": lambda: lxml(files, args.runs),
        "inkscape": lambda: inkscape(files, args.runs),
        "batch": lambda: batch(args.runs),
        "walk": walks,
        "start": lambda: (start_time(args.runs), None),
        "bounds": lambda: (bounds(), None),
        "stages": lambda: stages(files),
    }
    res = {}
    for part in PARTS:
        if part in only:
            started = time.perf_counter()
            res[part] = parts[part]()
            say(f"{part}: {time.perf_counter() - started:.0f} s")
            if res[part][0] is None and res[part][1]:
                say(f"{part}: {res[part][1]}")
    load.finish()

    library_debug = "passes" in res and json.loads((WORK / "selection.json").read_text()).get("context", {}).get(
        "library_build_type") == "debug"
    text = report(sizes, res, args.runs, load, library_debug)
    print(text)
    folder = DOCS if args.docs else WORK
    folder.mkdir(exist_ok=True)
    plot(sizes, res, folder / "performance.png", load)
    write_report(text, folder / "performance.md")
    say(f"written {(folder / 'performance.md').relative_to(ROOT)} and {(folder / 'performance.png').relative_to(ROOT)}")


if __name__ == "__main__":
    main()
