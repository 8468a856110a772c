#!/usr/bin/env python3
"""Drawings for the benchmarks.

    bench/drawing.py OBJECTS OUT.svg     a drawing that makes exactly OBJECTS art objects
    bench/drawing.py --bounds DIR        the small files that once took minutes

A drawing is what an illustration looks like after a while in an editor: five
layers (one locked, one hidden) of blocks, each block a group holding a
group of open and closed paths, compound paths and a group of rects, circles
and an ellipse, beside texts, hidden lines, polylines, dashed paths and
background rects, styled by a small style sheet. Every element has an id.
A block makes 45 art objects; the layers' root groups and a few loose paths
make up the rest, so that the host's document holds exactly OBJECTS objects.
"""
import os
import sys

BLOCK_OBJECTS = 45
LAYERS = [
    # (label, extra attributes, share of the blocks)
    ("Background", ' sodipodi:insensitive="true"', 0.10),
    ("Art 1", "", 0.30),
    ("Art 2", "", 0.30),
    ("Art 3", "", 0.25),
    ("Notes", ' style="display:none"', 0.05),
]

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
     width="4000" height="4000" viewBox="0 0 4000 4000">
<style>
.s { fill: none; stroke: #222; stroke-width: 1 }
.f { fill: #c33; stroke: none }
.o { fill: #3a6; stroke: #222 }
.d { fill: none; stroke: #36c; stroke-dasharray: 4 2 }
.bg { fill: #eee }
text { font-family: sans-serif; font-size: 8px }
</style>
"""


def block(k):
    """The 45 objects of block k, as SVG text."""
    x, y = (k * 37) % 3900, (k * 53) % 3900
    b = f"b{k}"
    out = [f'<g id="{b}" transform="translate({x},{y})">\n<g id="{b}a">\n']
    for i in range(8):
        out.append(f'<path id="{b}o{i}" class="s" d="M{i} 0 l10 {i + 2} l4 -3"/>\n')
    for i in range(6):
        out.append(f'<path id="{b}c{i}" class="f" d="M{i} 20 h10 v10 h-10 z"/>\n')
    for i in range(2):
        out.append(f'<path id="{b}k{i}" class="o" d="M{i} 40 h20 v20 h-20 z M{i + 5} 45 h5 v5 h-5 z"/>\n')
    out.append(f'<g id="{b}g">\n')
    for i in range(4):
        out.append(f'<rect id="{b}r{i}" class="f" x="{i * 6}" y="70" width="5" height="5"/>\n')
    for i in range(4):
        out.append(f'<circle id="{b}e{i}" class="o" cx="{i * 6}" cy="80" r="2"/>\n')
    out.append(f'<ellipse id="{b}l" class="s" cx="10" cy="90" rx="6" ry="3"/>\n</g>\n</g>\n')
    for i in range(2):
        out.append(f'<text id="{b}t{i}" x="0" y="{100 + i * 10}">Label {k}.{i}</text>\n')
    for i in range(2):
        out.append(f'<line id="{b}h{i}" class="s" x1="0" y1="{120 + i}" x2="30" y2="{120 + i}" style="display:none"/>\n')
    for i in range(2):
        out.append(f'<polyline id="{b}p{i}" class="s" points="0,{130 + i} 10,{135 + i} 20,{130 + i}"/>\n')
    for i in range(3):
        out.append(f'<path id="{b}d{i}" class="d" d="M0 {140 + i * 3} l30 0"/>\n')
    for i in range(4):
        out.append(f'<rect id="{b}q{i}" class="bg" x="{i * 10}" y="150" width="9" height="9"/>\n')
    out.append("</g>\n")
    return "".join(out)


def write_drawing(objects, path):
    blocks = (objects - len(LAYERS)) // BLOCK_OBJECTS
    loose = objects - len(LAYERS) - blocks * BLOCK_OBJECTS
    if blocks < 1:
        raise SystemExit(f"drawing.py: {objects} objects is too few (at least {len(LAYERS) + BLOCK_OBJECTS})")
    counts = [int(blocks * share) for _, _, share in LAYERS]
    counts[1] += blocks - sum(counts)
    tmp = path + ".part"
    k = 0
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(HEAD)
        for n, ((label, extra, _), count) in enumerate(zip(LAYERS, counts)):
            f.write(f'<g id="layer{n}" inkscape:groupmode="layer" inkscape:label="{label}"{extra}>\n')
            for _ in range(count):
                f.write(block(k))
                k += 1
            if n == 1:
                for i in range(loose):
                    f.write(f'<path id="loose{i}" class="s" d="M{i} 3990 l5 5"/>\n')
            f.write("</g>\n")
        f.write("</svg>\n")
    os.replace(tmp, path)


# --- The files of the bounds: each was minutes of work for a few KB.

def write_bounds(directory):
    """Writes the bound files; returns {name: (path, filter, refusal allowed)}.
    The clone files may be refused (past the bound on what clones add)."""
    os.makedirs(directory, exist_ok=True)
    files = {}

    def put(name, text, filter_title, may_refuse=False):
        path = os.path.join(directory, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        files[name] = (path, filter_title, may_refuse)

    svg = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">\n'
    # 300 groups, each cloning the next, the last the first.
    ring = "".join(f'<g id="g{i}"><use xlink:href="#g{(i + 1) % 300}"/></g>\n' for i in range(300))
    put("clone-cycle-300.svg", svg + ring + "</svg>\n", "Select Paths", True)
    # 900 clones, each of the one before, the first of a path.
    chain = '<path id="u0" d="M0 0 h1"/>\n' + "".join(
        f'<use id="u{i}" xlink:href="#u{i - 1}"/>\n' for i in range(1, 900))
    put("clone-chain-900.svg", svg + chain + "</svg>\n", "Select Paths", True)
    # Groups nested 99,998 deep round a path: with the root, the 100,000 levels
    # of elements that the loader reads at most.
    depth = 99998
    put(f"nested-groups-{depth}.svg", svg + "<g>" * depth + '<path d="M0 0 h1"/>' + "</g>" * depth + "\n</svg>\n",
        "Select Groups")
    # 10,000 rules for every element over 10,000 rects.
    rules = "".join(f"* {{ stroke-width: {i % 7 + 1} }}\n" for i in range(10000))
    rects = "".join(f'<rect x="{i % 100}" y="{i // 100}" width="1" height="1"/>\n' for i in range(10000))
    put("rules-10000x10000.svg", svg + "<style>\n" + rules + "</style>\n" + rects + "</svg>\n", "Select Paths")
    return files


def main(argv):
    if len(argv) == 3 and argv[1] == "--bounds":
        for name in write_bounds(argv[2]):
            print(os.path.join(argv[2], name))
        return 0
    if len(argv) != 3 or not argv[1].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    write_drawing(int(argv[1]), argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
