#!/usr/bin/env python3
""""Select Open Paths" with lxml: the script a user would write in place of
the tool, the bench's reference for the whole command.

    bench/lxml_select.py IN.svg -o OUT.svg
    bench/lxml_select.py --tree ROOT -o DIR FILE...   (outputs mirror ROOT; for xargs)

It parses the drawing, finds the eligible open paths with XPath, sets
`data-dedover-selected` on them as the tool does (empty on a path; on a path
of several subpaths, the open ones: "subpath1 subpath3") and writes the file.

The rules are the tool's: the layers are the top-level `g` marked as layers
(`inkscape:groupmode="layer"`, `i:layer="yes"`), or every top-level `g` when
none is marked, other top-level elements lying in a layer of their own; a
layer counts when it is editable (no `sodipodi:insensitive`, no
`i:editable="no"`) and visible (its own display not none, no
`i:visible="no"`); a path counts when it is neither locked
(`sodipodi:insensitive`) nor hidden (its own display none, its own
visibility hidden or collapse), whatever its parents are, and lies in
groups only (`g`, `a`, `switch`, `svg`: nothing in `defs`, clones, masks,
text ...). `line` and `polyline` are open; a `path` is open when a subpath
of it does not end with a closepath; a path with a path effect is not a
path of its own.

What it leaves out (outside() names the drawings that need it, so that the
bench's check compares only the others):
  - style sheets: a `<style>` that sets display or visibility is not read;
  - gradient meshes: a shape filled with a mesh is no path for the tool; the
    script does not resolve fills;
  - clones of groups and of paths of several subpaths: the tool marks the
    open paths of their copies on the `use` (`clone/...`); the script
    does not expand clones;
  - path data is split at its command letters (a moveto's numbers counted,
    for the linetos after its first pair) and not checked: data in error is
    read past the error, where the tool stops at it (outside() cannot tell
    these);
  - files lxml refuses (an xmlns that is no URI, a broken declaration): an
    error on standard error, exit 1 at the end, the other files done;
  - `.svgz` is read (libxml2 inflates it) but written uncompressed.
"""
import os
import re
import sys

from lxml import etree

SVG = "http://www.w3.org/2000/svg"
INKSCAPE = "http://www.inkscape.org/namespaces/inkscape"
SODIPODI = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
MARK = "data-dedover-selected"

# A style attribute in lower case, without white space, behind a ';'.
_STYLE = "concat(';', translate(@style, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ \t\r\n', 'abcdefghijklmnopqrstuvwxyz'))"
HIDDEN = ("(@display or @visibility or @style) and (@display='none' or @visibility='hidden' or "
          f"@visibility='collapse' or contains({_STYLE}, ';display:none') or "
          f"contains({_STYLE}, ';visibility:hidden') or contains({_STYLE}, ';visibility:collapse'))")
TAGS = ("path", "line", "polyline")


class Names:
    """How one drawing spells the names read, as the tool takes them: its
    elements in the SVG namespace, or in none where the root has none;
    inkscape: and sodipodi: by their URIs where the root binds them, else by
    their prefixes (old files bind sodipodi: to another URI); i: by its prefix."""

    def __init__(self, root):
        nsmap = {k: v for k, v in root.nsmap.items() if k}

        def uri(known, prefix):
            return known if known in nsmap.values() else nsmap.get(prefix, known)

        self.svg = SVG if root.tag == f"{{{SVG}}}svg" else ""
        self.inkscape, self.sodipodi, self.i = uri(INKSCAPE, "inkscape"), uri(SODIPODI, "sodipodi"), nsmap.get("i")
        self.key = (self.svg, self.inkscape, self.sodipodi)

    def tag(self, local):
        return f"{{{self.svg}}}{local}" if self.svg else local


_QUERIES = {}


def queries(names):
    """The eligible paths below a layer (the layer's own group is no path)
    and from a loose top-level element on: one query a tag (a union of the
    three would be sorted into document order, slowly, for nothing); the
    cheap tests first, as each predicate filters what the next one sees."""
    if names.key not in _QUERIES:
        s = "svg:" if names.svg else ""
        ns = {"svg": names.svg or SVG, "inkscape": names.inkscape, "sodipodi": names.sodipodi}
        eligible = (f"[not(@sodipodi:insensitive)][not(@inkscape:path-effect)][not({HIDDEN})]"
                    f"[not(ancestor::*[not(self::{s}g or self::{s}a or self::{s}switch or self::{s}svg)])]")
        _QUERIES[names.key] = {
            axis: [etree.XPath(f"{axis}::{s}{tag}{eligible}", namespaces=ns) for tag in TAGS]
            for axis in ("descendant", "descendant-or-self")}
    return _QUERIES[names.key]


COMMANDS = re.compile(r"([MmZzLlHhVvCcSsQqTtAa])([^MmZzLlHhVvCcSsQqTtAa]*)")
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def subpaths(d):
    """Whether each subpath of path data d is closed. A moveto starts a
    subpath only when something is drawn after it: a drawing command, or
    the coordinate pairs after its first, which are linetos; a drawing
    command after a closepath starts one at the same point."""
    closed = []
    moved = after_close = False
    for c, args in COMMANDS.findall(d or ""):
        if c in "Mm" and len(NUMBER.findall(args)) <= 2:
            moved = True
        elif c in "Mm":  # a moveto and its linetos
            closed.append(False)
            moved = after_close = False
        elif c in "Zz":
            if moved or not closed:
                closed.append(True)
            else:
                closed[-1] = True
            moved, after_close = False, True
        else:
            if moved or after_close or not closed:
                closed.append(False)
            moved = after_close = False
    return closed


def mark(element, path_tag):
    """The mark of an open path, None for a closed one."""
    if element.tag != path_tag:
        return ""
    closed = subpaths(element.get("d"))
    if len(closed) <= 1:
        return None if closed and closed[0] else ""
    open_ = [f"subpath{i}" for i, c in enumerate(closed, 1) if not c]
    return " ".join(open_) if open_ else None


HIDDEN_SELF = etree.XPath(f"boolean(self::*[{HIDDEN}])")


def layers(root, names):
    """The top-level elements, each with whether it is a layer that counts
    (True), one that does not (False), or a loose element (None)."""
    def attr(e, uri, name):
        return e.get(f"{{{uri}}}{name}") if uri else None

    groups = [e for e in root if e.tag == names.tag("g")]
    marked = [g for g in groups
              if attr(g, names.inkscape, "groupmode") == "layer" or attr(g, names.i, "layer") == "yes"]
    layer_set = set(marked or groups)
    for e in root:
        if not isinstance(e.tag, str):
            continue
        if e in layer_set:
            yield e, (attr(e, names.sodipodi, "insensitive") is None and attr(e, names.i, "editable") != "no" and
                      not HIDDEN_SELF(e) and attr(e, names.i, "visible") != "no")
        else:
            yield e, None


def select(tree):
    """Marks the eligible open paths of tree; returns how many it marked."""
    root = tree.getroot()
    names = Names(root)
    found = queries(names)
    path_tag = names.tag("path")
    count = 0
    for top, counts in layers(root, names):
        if counts is False:
            continue
        for query in found["descendant" if counts else "descendant-or-self"]:
            for element in query(top):
                m = mark(element, path_tag)
                if m is not None:
                    element.set(MARK, m)
                    count += 1
    return count


PARSER = etree.XMLParser(huge_tree=True)


def run(source, target):
    tree = etree.parse(source, PARSER)
    select(tree)
    tree.write(target, xml_declaration=True, encoding=tree.docinfo.encoding or "UTF-8")


SHAPES = ("rect", "circle", "ellipse", "polygon", "line", "polyline", "text", "image")


def outside(tree):
    """Why the drawing needs what the script leaves out, or None: for the
    bench's check, which compares only the drawings the script handles."""
    root = tree.getroot()
    names = Names(root)
    if root.tag != names.tag("svg"):
        return "not an SVG root"
    for style in root.iter(names.tag("style")):
        if re.search(r"display|visibility", style.text or "", re.I):
            return "a style sheet sets display or visibility"
    if any(root.iter(names.tag("meshgradient"), names.tag("meshGradient"), names.tag("mesh"))):
        return "gradient meshes"
    ids = {e.get("id"): e for e in root.iter() if isinstance(e.tag, str) and e.get("id")}
    for use in root.iter(names.tag("use")):
        href = use.get("{http://www.w3.org/1999/xlink}href") or use.get("href") or ""
        target = ids.get(href[1:]) if href.startswith("#") else None
        if target is None:
            continue
        shape = target.tag in [names.tag(t) for t in SHAPES] or (
            target.tag == names.tag("path") and len(subpaths(target.get("d"))) <= 1)
        if not shape:
            return "clones of groups or of paths of several subpaths"
    return None


def main(argv):
    args, out, tree_root, files = list(argv[1:]), None, None, []
    while args:
        a = args.pop(0)
        if a in ("-o", "--output") and args:
            out = args.pop(0)
        elif a == "--tree" and args:
            tree_root = args.pop(0)
        else:
            files.append(a)
    if not out or not files or (tree_root is None and len(files) != 1):
        print(__doc__, file=sys.stderr)
        return 2
    status = 0
    for f in files:
        target = out if tree_root is None else os.path.join(out, os.path.relpath(f, tree_root))
        try:
            if tree_root is not None:
                os.makedirs(os.path.dirname(target), exist_ok=True)
            run(f, target)
        except (etree.XMLSyntaxError, OSError) as e:
            print(f"{f}: {e}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
