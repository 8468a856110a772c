#!/usr/bin/env python3
"""Quick side-by-side measure of the loader: the whole `dedover select
--filter "Select Paths" --output` against pugixml's own parse and save of the
same generated drawing (time and peak memory, medians of a few runs), and the
inputs that once exploded (clone ring and chain, 10,000 universal rules over
10,000 elements). Not a test; run it by hand:

    bench/loader_measure.py [build/native/dedover] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd):
    """Seconds, peak KiB and exit status of one run of cmd. The peak comes
    from /usr/bin/time (a small parent, so that its own size does not count)."""
    start = time.perf_counter()
    r = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       text=True)
    seconds = time.perf_counter() - start
    return seconds, int(r.stderr.strip().splitlines()[-1]), r.returncode


def median_of(cmd, runs):
    results = [timed(cmd) for _ in range(runs)]
    return (statistics.median(r[0] for r in results), statistics.median(r[1] for r in results),
            results[-1][2])


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def main():
    dedover = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "native", "dedover")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    work = tempfile.mkdtemp(prefix="dedover-loader-")
    pugi = os.path.join(work, "pugixml_roundtrip")
    subprocess.run(["g++", "-O2", "-o", pugi, os.path.join(HERE, "pugixml_roundtrip.cpp"), "-lpugixml"], check=True)

    print(f"{'objects':>9} {'MB':>6} | {'dedover s':>9} {'MiB':>6} | {'pugixml s':>9} {'MiB':>6} | "
          f"{'time x':>6} {'mem x':>6} | {'us/object':>9}")
    per_object = {}
    for n in (10**4, 10**5, 10**6):
        svg = os.path.join(work, f"d{n}.svg")
        with open(svg, "w") as f:
            subprocess.run([sys.executable, os.path.join(HERE, "gen_drawing.py"), str(n)], stdout=f, check=True)
        out = os.path.join(work, f"d{n}.out.svg")
        d_s, d_k, rc = median_of([dedover, "select", "--filter", "Select Paths", "--output", out, svg], runs)
        p_s, p_k, _ = median_of([pugi, svg, os.path.join(work, f"d{n}.pugi.svg")], runs)
        per_object[n] = d_s / n * 1e6
        print(f"{n:>9} {os.path.getsize(svg) / 1e6:>6.1f} | {d_s:>9.3f} {d_k / 1024:>6.0f} | {p_s:>9.3f} "
              f"{p_k / 1024:>6.0f} | {d_s / p_s:>6.1f} {d_k / p_k:>6.2f} | {per_object[n]:>9.3f}"
              + ("" if rc == 0 else f"  (exit {rc})"))
    print(f"time per object at 10^6 / at 10^4: {per_object[10**6] / per_object[10**4]:.2f}")

    head = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">\n<g id="L">'
    ring = head + "".join(f'<g id="g{i}"><rect width="1" height="1"/><use xlink:href="#g{(i + 1) % 300}"/></g>\n'
                          for i in range(300)) + "</g></svg>\n"
    chain = head + '<rect id="u0" width="1" height="1"/>\n' + "".join(
        f'<use id="u{i}" xlink:href="#u{i - 1}"/>\n' for i in range(1, 901)) + "</g></svg>\n"
    rules = ("<svg xmlns=\"http://www.w3.org/2000/svg\"><style>" + "* { fill: red; stroke: blue }" * 10000 +
             "</style><g id=\"L\">" + "".join(f'<rect id="r{i}" width="1" height="1"/>' for i in range(10000)) +
             "</g></svg>\n")
    for name, text in (("clone ring of 300 groups", ring), ("chain of 900 clones", chain),
                       ("10,000 universal rules over 10,000 rects", rules)):
        path = os.path.join(work, name.split()[0] + ".svg")
        write(path, text)
        s, k, rc = median_of([dedover, "select", "--filter", "Select Paths", path], runs)
        print(f"{name} ({len(text) / 1000:.0f} KB): {s:.3f} s, {k / 1024:.0f} MiB, exit {rc}")


main()
