"""Shared pieces of the picture scripts under assets/art/: the palette, SVG path
helpers and `Art`, which collects one picture's shapes with their ink outline.

A script one folder down imports it with
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from svg_kit import ...
and `write` puts its SVG files beside this module, in assets/art/.
"""
import os

OUT = os.path.dirname(os.path.abspath(__file__))

INK, GOLD, MILK, AQUA, RED, FOG, CYAN, VIOLET = (
    '#091733', '#ffdb61', '#fff5d9', '#70f9ff', '#ff6373', '#bad7f6', '#3edaf4', '#cd91ff')
# The one soft shade of each.
GOLD_D, MILK_D, AQUA_D, RED_D, FOG_D, CYAN_D, VIOLET_D = (
    '#e8a93c', '#e3cfa6', '#3fc4de', '#d43f5c', '#86a6d8', '#1f9fc8', '#9a63dc')

_ids = [0]


def uid(p):
    """A fresh element id (clip paths, gradients) starting with p."""
    _ids[0] += 1
    return '%s%d' % (p, _ids[0])


def f(v):
    """A coordinate with at most one decimal and no trailing zeros."""
    return ('%.1f' % v).rstrip('0').rstrip('.')


def smooth(pts, closed=True, t=0.85):
    """Closed (or open) Catmull-Rom curve through pts as a path."""
    n = len(pts)
    d = 'M%s,%s' % (f(pts[0][0]), f(pts[0][1]))
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 6, p1[1] + (p2[1] - p0[1]) * t / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 6, p2[1] - (p3[1] - p1[1]) * t / 6)
        d += ' C%s,%s %s,%s %s,%s' % tuple(map(f, (c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])))
    return d + (' Z' if closed else '')


def ellipse_d(cx, cy, rx, ry):
    return 'M%s,%s a%s,%s 0 1,0 %s,0 a%s,%s 0 1,0 %s,0 Z' % tuple(
        map(f, (cx - rx, cy, rx, ry, 2 * rx, rx, ry, -2 * rx)))


def rrect_d(x, y, w, h, r):
    """A rectangle with corners rounded by r (at most half a side)."""
    r = min(r, w / 2, h / 2)
    return ('M%s,%s h%s a%s,%s 0 0 1 %s,%s v%s a%s,%s 0 0 1 %s,%s h%s a%s,%s 0 0 1 %s,%s v%s '
            'a%s,%s 0 0 1 %s,%s Z') % tuple(map(f, (
                x + r, y, w - 2 * r, r, r, r, r, h - 2 * r, r, r, -r, r, -(w - 2 * r),
                r, r, -r, -r, -(h - 2 * r), r, r, r, -r)))


def poly(pts):
    return 'M' + ' L'.join('%s,%s' % (f(x), f(y)) for x, y in pts) + ' Z'


class Art:
    """Collects one picture's elements; `w` is the ink outline width, in the current units."""

    def __init__(self, w=6):
        self.w = w
        self.parts = []

    def add(self, s):
        self.parts.append(s)

    def shape(self, d, fill, shades=(), lights=(), stroke=True, width=None):
        """A filled shape, its shading clipped inside it, then its ink outline."""
        out = ['<path d="%s" fill="%s"/>' % (d, fill)]
        if shades or lights:
            cid = uid('c')
            out.append('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">' % (cid, d, cid))
            for sd, col in list(shades) + list(lights):
                out.append('<path d="%s" fill="%s"/>' % (sd, col))
            out.append('</g>')
        if stroke:
            out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                       % (d, INK, f(width or self.w)))
        self.add(''.join(out))

    def line(self, d, width=None, color=INK, cap='round'):
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                 'stroke-linejoin="round"/>' % (d, color, f(width or self.w), cap))

    def fill(self, d, color, opacity=1.0):
        op = '' if opacity >= 1 else ' opacity="%s"' % f(opacity)
        self.add('<path d="%s" fill="%s"%s/>' % (d, color, op))

    def group(self, transform, inner):
        self.add('<g transform="%s">%s</g>' % (transform, inner.svg()))

    def svg(self):
        return ''.join(self.parts)


def write(name, text):
    with open(os.path.join(OUT, name), 'w') as fh:
        fh.write(text)
