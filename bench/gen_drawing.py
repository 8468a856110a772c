#!/usr/bin/env python3
"""Writes a drawing of about N art objects to standard output: layers of
nested groups holding paths, compound paths, rects, circles, texts and hidden
lines, under a small style sheet. Usage: gen_drawing.py N"""
import sys


def main():
    n = int(sys.argv[1])
    out = sys.stdout
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
    out.write('<svg xmlns="http://www.w3.org/2000/svg" '
              'xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" '
              'width="1000" height="1000" viewBox="0 0 1000 1000">\n')
    out.write('<style>.a{fill:#c00} .b{stroke:#00c;stroke-dasharray:2 1} rect{stroke-width:2}</style>\n')
    made = 0
    layer = 0
    k = 0
    while made < n:
        layer += 1
        out.write(f'<g inkscape:groupmode="layer" inkscape:label="L{layer}">\n')
        made += 1
        for _ in range(50):
            if made >= n:
                break
            out.write(f'<g id="g{k}"><g>\n')
            made += 2
            for _ in range(20):
                if made >= n:
                    break
                k += 1
                kind = k % 6
                if kind == 0:
                    out.write(f'<path id="p{k}" class="a" d="M{k % 997} 1 L5 5 L9 1 Z"/>\n')
                    made += 1
                elif kind == 1:
                    out.write(f'<path id="p{k}" class="b" d="M0 0 L4 4 Z M6 6 L8 9"/>\n')
                    made += 3
                elif kind == 2:
                    out.write(f'<rect id="r{k}" x="{k % 991}" y="3" width="10" height="10"/>\n')
                    made += 1
                elif kind == 3:
                    out.write(f'<circle id="c{k}" class="a b" cx="{k % 983}" cy="5" r="4"/>\n')
                    made += 1
                elif kind == 4:
                    out.write(f'<text id="t{k}" x="1" y="2">label {k}</text>\n')
                    made += 1
                else:
                    out.write(f'<line id="l{k}" x1="0" y1="0" x2="{k % 977}" y2="9" '
                              'stroke="black" style="display:none"/>\n')
                    made += 1
            out.write('</g></g>\n')
        out.write('</g>\n')
    out.write('</svg>\n')


main()
