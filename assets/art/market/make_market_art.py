#!/usr/bin/env python3
"""Writes the market's pictures into assets/art/: the guests' head sheet
(cc_head25.svg, 24 heads in the exact cells the figures cut), the prop sheet
(cc_prop25.svg, a 3 x 3 grid of 418 px cells), the machines and materials of
the two panels, the hand pump and the six products of the counter.

Every piece is drawn to fill its cell with a few pixels to spare, flat shapes
with a dark ink outline and one soft shade, like the rest of the game.
Run:  python3 assets/art/market/make_market_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from svg_kit import AQUA, AQUA_D, GOLD, GOLD_D, INK, MILK, RED, RED_D, Art, f, poly, smooth, write  # noqa: E402
from svg_kit import ellipse_d as ell, rrect_d as rr  # noqa: E402


def document(w, h, body, note):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '  <!-- %s -->\n%s\n</svg>\n' % (w, h, w, h, note, body))


# ------------------------------------------------------------------ heads
# The exact cells (x, y, width, height) that the guest figures cut: row = expression
# (calm, worried, angry, strained), column = face id.
CELLS = [
    [(22, 22, 218, 231), (259, 25, 256, 218), (522, 20, 239, 223), (775, 20, 247, 223), (1038, 19, 228, 236),
     (1285, 25, 240, 218)],
    [(18, 278, 222, 227), (255, 280, 259, 218), (522, 274, 239, 224), (773, 277, 249, 219), (1040, 274, 225, 234),
     (1286, 281, 239, 217)],
    [(17, 531, 227, 227), (258, 534, 254, 223), (520, 527, 244, 226), (774, 531, 248, 222), (1039, 527, 228, 233),
     (1282, 534, 246, 220)],
    [(20, 786, 223, 228), (261, 791, 250, 216), (518, 785, 244, 222), (771, 780, 251, 228), (1036, 783, 231, 228),
     (1285, 792, 240, 215)],
]

# Per face id: skin, skin shade, hair, hair shade, and the headwear or hair style.
FACES = [
    ('#ffd2ad', '#f0a982', '#3aa7b8', '#25798f', 'bob'),       # 0 teal bob with round glasses
    ('#f6c596', '#dc9a6c', '#5e8f3a', '#3f6a25', 'beanie'),    # 1 green beanie
    ('#ffd9bd', '#f1ab8a', '#ff9b3d', '#d66f1c', 'buns'),      # 2 orange twin buns
    ('#e9b98f', '#c98d63', '#8d7bd6', '#6352ad', 'tuft'),      # 3 lavender tuft and moustache
    ('#ffcfa6', '#eea27b', '#e0603a', '#b04325', 'ears'),      # 4 fox-ear hood
    ('#f3c7a0', '#d69d74', '#4a6fc8', '#324e9c', 'cap'),       # 5 blue cap with visor
]


def head(x, y, w, h, fid, expr):
    """One head filling (x, y, w, h) with 6 px to spare; the face looks a little to the right."""
    skin, skin_d, hair, hair_d, style = FACES[fid]
    a = Art(6)
    m = 7
    x0, y0, x1, y1 = x + m, y + m, x + w - m, y + h - m
    cx = (x0 + x1) / 2
    fw, fh = (x1 - x0), (y1 - y0)
    # face: a round bun shape in the lower 78 %
    fcx, fcy = cx, y0 + fh * 0.58
    frx, fry = fw * 0.40, fh * 0.38
    # ears behind the face
    for sx in (-1, 1):
        a.shape(ell(fcx + sx * frx * 0.98, fcy + fry * 0.08, fw * 0.075, fh * 0.085), skin,
                shades=[(ell(fcx + sx * frx * 0.98, fcy + fry * 0.12, fw * 0.04, fh * 0.05), skin_d)])
    # back hair (behind the face)
    if style == 'bob':
        a.shape(smooth([(fcx - frx * 1.12, fcy + fry * 0.55), (fcx - frx * 1.18, fcy - fry * 0.5),
                        (fcx - frx * 0.6, fcy - fry * 1.25), (fcx + frx * 0.5, fcy - fry * 1.3),
                        (fcx + frx * 1.16, fcy - fry * 0.55), (fcx + frx * 1.12, fcy + fry * 0.55),
                        (fcx, fcy + fry * 0.2)]), hair,
                shades=[(ell(fcx + frx * 0.8, fcy + fry * 0.4, frx * 0.5, fry * 0.7), hair_d)])
    if style == 'buns':
        for sx in (-1, 1):
            a.shape(ell(fcx + sx * frx * 0.82, fcy - fry * 1.08, fw * 0.14, fh * 0.13), hair,
                    shades=[(ell(fcx + sx * frx * 0.9, fcy - fry * 1.0, fw * 0.08, fh * 0.08), hair_d)])
    if style == 'ears':
        for sx in (-1, 1):
            tip = (fcx + sx * frx * 0.95, y0 + 2)
            a.shape(poly([(fcx + sx * frx * 0.25, fcy - fry * 0.9), tip, (fcx + sx * frx * 1.1, fcy - fry * 0.3)]),
                    hair, shades=[(poly([(fcx + sx * frx * 0.5, fcy - fry * 0.75), (tip[0], tip[1] + 30),
                                         (fcx + sx * frx * 0.95, fcy - fry * 0.45)]), '#ffe3cf')])
    face = smooth([(fcx - frx, fcy - fry * 0.2), (fcx - frx * 0.78, fcy - fry * 0.86), (fcx, fcy - fry),
                   (fcx + frx * 0.8, fcy - fry * 0.86), (fcx + frx, fcy - fry * 0.2), (fcx + frx * 0.86, fcy + fry * 0.6),
                   (fcx + frx * 0.3, fcy + fry * 0.98), (fcx - frx * 0.3, fcy + fry * 0.98),
                   (fcx - frx * 0.86, fcy + fry * 0.6)])
    a.shape(face, skin, shades=[(ell(fcx - frx * 0.55, fcy + fry * 0.55, frx * 0.75, fry * 0.55), skin_d)])
    # front hair or headwear over the top of the face
    top = fcy - fry
    if style == 'bob':
        a.shape(smooth([(fcx - frx * 1.08, fcy - fry * 0.1), (fcx - frx * 0.9, fcy - fry * 0.95),
                        (fcx, top - fry * 0.32), (fcx + frx * 0.95, fcy - fry * 0.95),
                        (fcx + frx * 1.08, fcy - fry * 0.1), (fcx + frx * 0.55, fcy - fry * 0.62),
                        (fcx + frx * 0.05, fcy - fry * 0.5), (fcx - frx * 0.5, fcy - fry * 0.66)]), hair,
                shades=[(ell(fcx + frx * 0.2, top - fry * 0.1, frx * 0.3, fry * 0.12), '#7fe0ea')])
    elif style == 'beanie':
        a.shape(smooth([(fcx - frx * 1.06, fcy - fry * 0.35), (fcx - frx * 0.85, top - fry * 0.25),
                        (fcx, top - fry * 0.5), (fcx + frx * 0.85, top - fry * 0.25),
                        (fcx + frx * 1.06, fcy - fry * 0.35)]), hair,
                shades=[(rr(fcx - frx * 1.2, fcy - fry * 0.62, frx * 2.4, fry * 0.3, 4), hair_d)])
        for k in range(5):
            xx = fcx - frx * 0.6 + k * frx * 0.3
            a.line('M%s,%s L%s,%s' % (f(xx), f(top - fry * 0.3), f(xx), f(fcy - fry * 0.66)), 3, hair_d)
        a.shape(ell(fcx, top - fry * 0.55, fw * 0.09, fw * 0.09), '#e9f5c8')
    elif style == 'buns':
        a.shape(smooth([(fcx - frx * 1.04, fcy - fry * 0.1), (fcx - frx * 0.8, fcy - fry * 1.0),
                        (fcx, top - fry * 0.2), (fcx + frx * 0.8, fcy - fry * 1.0), (fcx + frx * 1.04, fcy - fry * 0.1),
                        (fcx + frx * 0.7, fcy - fry * 0.58), (fcx + frx * 0.2, fcy - fry * 0.72),
                        (fcx - frx * 0.05, fcy - fry * 0.5), (fcx - frx * 0.6, fcy - fry * 0.7)]), hair,
                shades=[(ell(fcx - frx * 0.5, top, frx * 0.3, fry * 0.14), '#ffc98a')])
    elif style == 'tuft':
        a.shape(smooth([(fcx - frx * 1.0, fcy - fry * 0.35), (fcx - frx * 0.7, fcy - fry * 0.95),
                        (fcx - frx * 0.2, top - fry * 0.1), (fcx + frx * 0.1, top - fry * 0.62),
                        (fcx + frx * 0.35, top - fry * 0.15), (fcx + frx * 0.85, fcy - fry * 0.9),
                        (fcx + frx * 1.0, fcy - fry * 0.35), (fcx + frx * 0.5, fcy - fry * 0.72),
                        (fcx - frx * 0.5, fcy - fry * 0.74)]), hair,
                shades=[(ell(fcx + frx * 0.6, fcy - fry * 0.6, frx * 0.4, fry * 0.2), hair_d)])
    elif style == 'ears':
        a.shape(smooth([(fcx - frx * 1.1, fcy + fry * 0.2), (fcx - frx * 0.95, fcy - fry * 0.9),
                        (fcx, top - fry * 0.3), (fcx + frx * 0.95, fcy - fry * 0.9), (fcx + frx * 1.1, fcy + fry * 0.2),
                        (fcx + frx * 0.85, fcy - fry * 0.45), (fcx, fcy - fry * 0.68),
                        (fcx - frx * 0.85, fcy - fry * 0.45)]), hair,
                shades=[(ell(fcx + frx * 0.9, fcy - fry * 0.2, frx * 0.3, fry * 0.5), hair_d)])
    elif style == 'cap':
        a.shape(smooth([(fcx - frx * 1.04, fcy - fry * 0.32), (fcx - frx * 0.8, top - fry * 0.28),
                        (fcx, top - fry * 0.45), (fcx + frx * 0.8, top - fry * 0.28),
                        (fcx + frx * 1.04, fcy - fry * 0.32)]), hair,
                shades=[(ell(fcx - frx * 0.4, top - fry * 0.2, frx * 0.35, fry * 0.15), '#7fa1ef')])
        a.shape(smooth([(fcx - frx * 0.1, fcy - fry * 0.42), (fcx + frx * 0.7, fcy - fry * 0.52),
                        (fcx + frx * 1.25, fcy - fry * 0.3), (fcx + frx * 0.9, fcy - fry * 0.22),
                        (fcx + frx * 0.2, fcy - fry * 0.28)]), hair_d)
        a.shape(ell(fcx - frx * 0.1, top - fry * 0.05, fw * 0.07, fh * 0.07), GOLD, width=4)
    # eyes, brows and mouth by expression; the face looks a little right
    ex = fcx + frx * 0.08
    gap = frx * 0.42
    ey = fcy - fry * 0.05
    er = fw * 0.062
    cheek_c = '#ff8a8a'
    for sx in (-1, 1):
        a.fill(ell(ex + sx * gap * 1.28, ey + fry * 0.36, fw * 0.07, fh * 0.04), cheek_c,
               0.85 if expr == 2 else 0.55)
    for sx in (-1, 1):
        px = ex + sx * gap
        if expr == 0:
            a.fill(ell(px, ey, er * 0.9, er * 1.2), INK)
            a.fill(ell(px + er * 0.3, ey - er * 0.45, er * 0.36, er * 0.36), MILK)
            a.line('M%s,%s Q%s,%s %s,%s' % (f(px - er), f(ey - er * 2.1), f(px), f(ey - er * 2.6),
                                            f(px + er), f(ey - er * 2.1)), 5, hair_d)
        elif expr == 1:
            a.fill(ell(px, ey + er * 0.2, er * 0.8, er * 1.0), INK)
            a.fill(ell(px + er * 0.25, ey - er * 0.2, er * 0.3, er * 0.3), MILK)
            a.line('M%s,%s L%s,%s' % (f(px - er * 1.1), f(ey - er * 1.6 - sx * er * 0.5 * -1),
                                      f(px + er * 1.1), f(ey - er * 1.6 + sx * er * 0.5 * -1)), 5, hair_d)
        elif expr == 2:
            a.fill(ell(px, ey + er * 0.3, er * 0.85, er * 0.8), INK)
            a.fill(ell(px + er * 0.2, ey + er * 0.05, er * 0.25, er * 0.25), MILK)
            a.line('M%s,%s L%s,%s' % (f(px - er * 1.2), f(ey - er * 1.3 + sx * er * 0.8),
                                      f(px + er * 1.2), f(ey - er * 1.3 - sx * er * 0.8)), 7, INK)
        else:
            a.line('M%s,%s L%s,%s L%s,%s' % (f(px - sx * er), f(ey - er * 0.8), f(px + sx * er * 0.8), f(ey),
                                             f(px - sx * er), f(ey + er * 0.8)), 6, INK)
    if style == 'bob':
        # round glasses
        for sx in (-1, 1):
            a.line(ell(ex + sx * gap, ey, er * 1.9, er * 1.9), 5, INK)
        a.line('M%s,%s L%s,%s' % (f(ex - gap + er * 1.9), f(ey), f(ex + gap - er * 1.9), f(ey)), 5, INK)
    my = fcy + fry * 0.45
    mx = ex
    if expr == 0:
        a.shape('M%s,%s Q%s,%s %s,%s Z' % (f(mx - fw * 0.08), f(my - 4), f(mx), f(my + fh * 0.1),
                                          f(mx + fw * 0.08), f(my - 4)), '#b6374d', width=5)
    elif expr == 1:
        a.line('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s' % (
            f(mx - fw * 0.07), f(my + 3), f(mx - fw * 0.035), f(my - 7), f(mx), f(my + 2),
            f(mx + fw * 0.035), f(my + 9), f(mx + fw * 0.07), f(my - 1)), 5)
        # a sweat drop at the temple
        sxp, syp = fcx + frx * 0.92, fcy - fry * 0.35
        a.shape('M%s,%s Q%s,%s %s,%s A%s,%s 0 1,1 %s,%s Q%s,%s %s,%s Z' % (
            f(sxp), f(syp - 24), f(sxp + 4), f(syp - 10), f(sxp + 9), f(syp), f(9), f(9), f(sxp - 9), f(syp),
            f(sxp - 4), f(syp - 10), f(sxp), f(syp - 24)), '#9fe7ff', width=4)
    elif expr == 2:
        a.shape(rr(mx - fw * 0.09, my - fh * 0.03, fw * 0.18, fh * 0.08, 8), MILK, width=5)
        a.line('M%s,%s L%s,%s' % (f(mx - fw * 0.08), f(my + fh * 0.01), f(mx + fw * 0.08), f(my + fh * 0.01)), 3)
        # an angry vein mark
        vx, vy = fcx + frx * 0.55, fcy - fry * 0.62
        for ang in range(4):
            t = ang * math.pi / 2 + math.pi / 4
            a.line('M%s,%s Q%s,%s %s,%s' % (f(vx + math.cos(t) * 4), f(vy + math.sin(t) * 4),
                                            f(vx + math.cos(t + 0.5) * 12), f(vy + math.sin(t + 0.5) * 12),
                                            f(vx + math.cos(t) * 16), f(vy + math.sin(t) * 16)), 5, '#e23a52')
    else:
        a.shape(ell(mx, my + fh * 0.02, fw * 0.075, fh * 0.065), '#8f2440', width=5)
        a.fill(ell(mx, my + fh * 0.055, fw * 0.045, fh * 0.025), '#ff8d9a')
    if style == 'tuft':
        a.shape(smooth([(mx - fw * 0.14, my - fh * 0.075), (mx, my - fh * 0.12), (mx + fw * 0.14, my - fh * 0.075),
                        (mx + fw * 0.09, my - fh * 0.05), (mx, my - fh * 0.075), (mx - fw * 0.09, my - fh * 0.05)]),
                hair_d, width=4)
    return a.svg()


def head_sheet():
    body = []
    for r in range(4):
        for c in range(6):
            x, y, w, h = CELLS[r][c]
            body.append(head(x, y, w, h, c, r))
    write('cc_head25.svg', document(1536, 1024, '\n'.join(body),
                                    'Guest heads: rows calm, worried, angry, strained; columns face ids 0..5.'))


# ------------------------------------------------------------------ props
def prop_mochi(a, cx, cy, s):
    a.shape(smooth([(cx - 150 * s, cy + 60 * s), (cx - 160 * s, cy - 20 * s), (cx - 90 * s, cy - 110 * s),
                    (cx + 30 * s, cy - 125 * s), (cx + 140 * s, cy - 60 * s), (cx + 165 * s, cy + 40 * s),
                    (cx + 100 * s, cy + 115 * s), (cx - 80 * s, cy + 118 * s)]), '#fffaf0',
            shades=[(ell(cx + 20 * s, cy + 120 * s, 190 * s, 70 * s), '#f3dcc8'),
                    (ell(cx - 70 * s, cy - 70 * s, 50 * s, 26 * s), '#ffffff')], width=8)
    a.fill(ell(cx - 20 * s, cy - 10 * s, 120 * s, 70 * s), '#ffd3df', 0.6)
    for px, py in ((-60, -30), (10, -60), (60, 10), (-20, 40), (90, -30)):
        a.fill(ell(cx + px * s, cy + py * s, 6 * s, 6 * s), '#e9b8c9')


def prop_boot(a, cx, cy, s):
    # toe to the right
    a.shape(smooth([(cx - 120 * s, cy - 150 * s), (cx - 10 * s, cy - 155 * s), (cx + 10 * s, cy - 30 * s),
                    (cx + 120 * s, cy + 10 * s), (cx + 170 * s, cy + 70 * s), (cx + 150 * s, cy + 120 * s),
                    (cx - 140 * s, cy + 125 * s), (cx - 150 * s, cy + 20 * s)]), '#c8743c',
            shades=[(rr(cx - 200 * s, cy + 70 * s, 420 * s, 80 * s, 0), '#3a2a3f'),
                    (ell(cx - 100 * s, cy - 20 * s, 40 * s, 120 * s), '#a65a2b')], width=8)
    a.shape(rr(cx - 128 * s, cy - 170 * s, 130 * s, 44 * s, 16 * s), '#e8a35f', width=7)
    for k in range(3):
        yy = cy - 100 * s + k * 34 * s
        a.line('M%s,%s L%s,%s' % (f(cx - 40 * s), f(yy), f(cx + 5 * s), f(yy + 12 * s)), 7, MILK)
    a.line('M%s,%s L%s,%s' % (f(cx - 130 * s), f(cy + 70 * s), f(cx + 158 * s), f(cy + 70 * s)), 6)


def prop_claw(a, cx, cy, s):
    a.shape(rr(cx - 14 * s, cy - 190 * s, 28 * s, 90 * s, 8 * s), '#8aa0c8', width=7)
    a.shape(rr(cx - 70 * s, cy - 110 * s, 140 * s, 70 * s, 24 * s), GOLD,
            shades=[(rr(cx - 80 * s, cy - 60 * s, 160 * s, 30 * s, 0), GOLD_D)], width=8)
    a.shape(ell(cx, cy - 75 * s, 20 * s, 20 * s), RED, width=6)
    for sx in (-1, 0, 1):
        if sx == 0:
            d = smooth([(cx - 16 * s, cy - 40 * s), (cx + 16 * s, cy - 40 * s), (cx + 18 * s, cy + 90 * s),
                        (cx, cy + 130 * s), (cx - 18 * s, cy + 90 * s)])
        else:
            d = smooth([(cx + sx * 40 * s, cy - 44 * s), (cx + sx * 110 * s, cy + 20 * s), (cx + sx * 120 * s, cy + 110 * s),
                        (cx + sx * 80 * s, cy + 170 * s), (cx + sx * 90 * s, cy + 100 * s), (cx + sx * 70 * s, cy + 30 * s),
                        (cx + sx * 20 * s, cy - 20 * s)])
        a.shape(d, '#c9d6ee', shades=[(ell(cx + sx * 120 * s, cy + 120 * s, 50 * s, 80 * s), '#8ea3c8')], width=8)


def prop_hat(a, cx, cy, s):
    a.shape(smooth([(cx - 175 * s, cy + 60 * s), (cx - 150 * s, cy + 30 * s), (cx + 150 * s, cy + 30 * s),
                    (cx + 180 * s, cy + 62 * s), (cx + 150 * s, cy + 90 * s), (cx - 150 * s, cy + 90 * s)]),
            GOLD_D, width=8)
    a.shape(smooth([(cx - 140 * s, cy + 50 * s), (cx - 125 * s, cy - 60 * s), (cx, cy - 130 * s),
                    (cx + 125 * s, cy - 60 * s), (cx + 140 * s, cy + 50 * s)]), GOLD,
            shades=[(ell(cx + 90 * s, cy + 20 * s, 60 * s, 90 * s), GOLD_D),
                    (ell(cx - 60 * s, cy - 70 * s, 40 * s, 20 * s), '#fff0b8')], width=8)
    a.shape(rr(cx - 22 * s, cy - 128 * s, 44 * s, 170 * s, 18 * s), '#ffe88f', width=6)


def prop_hand(a, cx, cy, s):
    # an open glove, fingers up, thumb on the left
    palm = smooth([(cx - 80 * s, cy - 10 * s), (cx - 70 * s, cy + 90 * s), (cx, cy + 130 * s),
                   (cx + 75 * s, cy + 95 * s), (cx + 85 * s, cy - 10 * s)])
    fingers = []
    for k, (ox, ln) in enumerate(((-62, 120), (-22, 160), (20, 165), (60, 130))):
        fingers.append(rr(cx + (ox - 19) * s, cy - ln * s, 38 * s, (ln + 30) * s, 19 * s))
    thumb = smooth([(cx - 78 * s, cy + 40 * s), (cx - 150 * s, cy - 10 * s), (cx - 165 * s, cy - 45 * s),
                    (cx - 140 * s, cy - 55 * s), (cx - 70 * s, cy - 5 * s)])
    for d in fingers + [thumb, palm]:
        a.shape(d, '#fff5e6', shades=[(ell(cx + 60 * s, cy + 60 * s, 70 * s, 110 * s), '#e6d3bd')], width=8)
    a.shape(rr(cx - 85 * s, cy + 110 * s, 170 * s, 50 * s, 18 * s), GOLD, width=8)


def prop_fist(a, cx, cy, s):
    a.shape(smooth([(cx - 130 * s, cy - 40 * s), (cx - 110 * s, cy - 110 * s), (cx + 100 * s, cy - 115 * s),
                    (cx + 135 * s, cy - 50 * s), (cx + 130 * s, cy + 60 * s), (cx + 60 * s, cy + 110 * s),
                    (cx - 80 * s, cy + 105 * s), (cx - 135 * s, cy + 50 * s)]), '#fff5e6',
            shades=[(ell(cx + 60 * s, cy + 100 * s, 140 * s, 60 * s), '#e6d3bd')], width=8)
    for k in range(1, 4):
        xx = cx - 110 * s + k * 60 * s
        a.line('M%s,%s L%s,%s' % (f(xx), f(cy - 110 * s), f(xx), f(cy - 40 * s)), 6)
    a.shape(smooth([(cx - 120 * s, cy + 5 * s), (cx + 40 * s, cy - 10 * s), (cx + 60 * s, cy + 30 * s),
                    (cx - 100 * s, cy + 55 * s)]), '#fff5e6', width=7)
    a.shape(rr(cx - 90 * s, cy + 100 * s, 180 * s, 55 * s, 18 * s), GOLD, width=8)


def prop_watch(a, cx, cy, s):
    a.shape(rr(cx - 50 * s, cy - 180 * s, 100 * s, 360 * s, 30 * s), '#5b6fa8', width=8)
    a.shape(ell(cx, cy, 130 * s, 130 * s), GOLD, shades=[(ell(cx + 40 * s, cy + 50 * s, 110 * s, 100 * s), GOLD_D)],
            width=9)
    a.shape(ell(cx, cy, 100 * s, 100 * s), MILK, width=7)
    for k in range(12):
        t = k * math.pi / 6
        r0 = 80 if k % 3 else 68
        a.line('M%s,%s L%s,%s' % (f(cx + math.cos(t) * r0 * s), f(cy + math.sin(t) * r0 * s),
                                  f(cx + math.cos(t) * 92 * s), f(cy + math.sin(t) * 92 * s)), 6 if k % 3 else 9)
    a.line('M%s,%s L%s,%s' % (f(cx), f(cy), f(cx), f(cy - 66 * s)), 10)
    a.line('M%s,%s L%s,%s' % (f(cx), f(cy), f(cx + 50 * s), f(cy + 20 * s)), 8, RED)
    a.shape(ell(cx, cy, 12 * s, 12 * s), INK)


def prop_vest(a, cx, cy, s):
    # a rounded torso in light grey so the figure tints it with its coat colour
    body = smooth([(cx - 120 * s, cy - 120 * s), (cx - 40 * s, cy - 165 * s), (cx + 40 * s, cy - 165 * s),
                   (cx + 120 * s, cy - 120 * s), (cx + 150 * s, cy + 20 * s), (cx + 140 * s, cy + 150 * s),
                   (cx, cy + 175 * s), (cx - 140 * s, cy + 150 * s), (cx - 150 * s, cy + 20 * s)])
    a.shape(body, '#f4f7ff', shades=[(ell(cx + 120 * s, cy + 80 * s, 90 * s, 160 * s), '#c9d1e6'),
                                     (rr(cx - 200 * s, cy + 110 * s, 400 * s, 90 * s, 0), '#b7c0d9')], width=9)
    a.shape(smooth([(cx - 50 * s, cy - 160 * s), (cx, cy - 90 * s), (cx + 50 * s, cy - 160 * s)], closed=False),
            '#ffffff', width=7)
    a.line('M%s,%s L%s,%s' % (f(cx), f(cy - 90 * s), f(cx), f(cy + 170 * s)), 6)
    for k in range(3):
        a.shape(ell(cx + 24 * s, cy - 40 * s + k * 60 * s, 11 * s, 11 * s), GOLD, width=5)
    a.shape(rr(cx - 110 * s, cy + 10 * s, 70 * s, 60 * s, 14 * s), '#e2e7f5', width=6)


def prop_badge(a, cx, cy, s):
    pts = []
    for k in range(10):
        t = -math.pi / 2 + k * math.pi / 5
        r = (165 if k % 2 == 0 else 80) * s
        pts.append((cx + math.cos(t) * r, cy + 15 * s + math.sin(t) * r))
    a.shape(smooth(pts, t=0.25), GOLD, shades=[(ell(cx + 80 * s, cy + 90 * s, 110 * s, 90 * s), GOLD_D)], width=9)
    a.shape(ell(cx, cy + 15 * s, 55 * s, 55 * s), '#fff0b0', width=7)
    a.shape(ell(cx, cy + 15 * s, 24 * s, 24 * s), '#c94a3c', width=5)


PROPS = [prop_mochi, prop_boot, prop_claw, prop_hat, prop_hand, prop_fist, prop_watch, prop_vest, prop_badge]


def prop_sheet():
    a = Art(8)
    for k, fn in enumerate(PROPS):
        cx = (k % 3) * 418 + 209
        cy = (k // 3) * 418 + 209
        fn(a, cx, cy, 1.0)
    write('cc_prop25.svg', document(1254, 1254, a.svg(),
                                    'Guest props in 418 px cells: mochi, boot, claw, hat, hand, fist, watch, vest, badge.'))


# ------------------------------------------------------------------ machines and materials
def single(name, w, h, fn, note):
    a = Art(7)
    fn(a)
    write(name + '.svg', document(w, h, a.svg(), note))


def wood(a):
    # a raw log lying across, cut end to the right
    a.shape(smooth([(30, 100), (60, 70), (190, 64), (226, 90), (226, 168), (190, 194), (60, 190), (30, 160)]),
            '#b8743f', shades=[(rr(0, 150, 256, 80, 0), '#8d522a')])
    a.shape(ell(196, 129, 36, 62), '#f2c783', shades=[(ell(206, 150, 26, 40), '#dfa866')])
    for r in (44, 28, 14):
        a.line(ell(196, 129, r * 0.58, r), 4, '#b8743f')
    for y in (98, 128, 160):
        a.line('M50,%d Q100,%d 150,%d' % (y, y - 8, y + 2), 4, '#8d522a')
    a.shape(smooth([(80, 68), (100, 40), (122, 36), (112, 66)]), '#7fd36b', width=5)


def metal(a):
    # a rough ore chunk with blue crystal veins
    a.shape(smooth([(40, 150), (60, 80), (120, 46), (190, 60), (228, 120), (206, 190), (130, 214), (64, 200)]),
            '#8496b8', shades=[(ell(190, 190, 110, 70), '#5d6d93'), (ell(100, 80, 50, 24), '#b4c3de')])
    a.shape(poly([(96, 120), (120, 84), (146, 118), (122, 150)]), AQUA, shades=[(poly([(120, 84), (146, 118), (122, 150)]), AQUA_D)], width=5)
    a.shape(poly([(160, 150), (178, 124), (196, 150), (178, 172)]), AQUA, width=5)
    a.fill(ell(112, 106, 6, 6), '#ffffff')


def plank(a):
    # three planks stacked
    for k, y in enumerate((150, 112, 74)):
        a.shape(rr(26 + k * 6, y, 204 - k * 10, 40, 10), '#e8b06a',
                shades=[(rr(0, y + 26, 256, 20, 0), '#c98a47')])
        a.line('M%d,%d Q128,%d 210,%d' % (44 + k * 6, y + 16, y + 10, y + 18), 4, '#b8743f')
        a.shape(ell(170 - k * 20, y + 20, 7, 5), '#b8743f', width=3)
    a.line('M70,196 L70,66', 10, '#3a4a7a')


def mill(a):
    # the sawmill body: a chunky workbench cabinet with a saw arch and a chute
    a.shape(rr(26, 120, 204, 110, 22), '#f0b05a', shades=[(rr(0, 196, 256, 60, 0), '#cf8a3a')])
    a.shape(rr(44, 146, 68, 58, 12), '#2b3a66', width=5)
    a.shape(rr(132, 146, 80, 24, 8), '#ffe2a6', width=5)
    a.shape(rr(132, 178, 80, 24, 8), '#ffe2a6', width=5)
    a.shape(smooth([(56, 126), (70, 40), (128, 18), (186, 40), (200, 126)], closed=False, t=0.9) + ' Z', '#ffd16a',
            shades=[(ell(170, 100, 50, 70), '#e8a93c')])
    a.shape(ell(128, 86, 46, 46), '#d8e4f6', shades=[(ell(140, 100, 34, 34), '#a9bedf')])
    for k in range(12):
        t = k * math.pi / 6
        a.line('M%s,%s L%s,%s' % (f(128 + math.cos(t) * 36), f(86 + math.sin(t) * 36),
                                  f(128 + math.cos(t + 0.2) * 46), f(86 + math.sin(t + 0.2) * 46)), 4)
    a.shape(ell(128, 86, 10, 10), INK)
    for x in (48, 208):
        a.shape(rr(x - 12, 222, 24, 22, 6), '#3a4a7a', width=5)


def press(a):
    # the press: two columns, a crown and a bed
    a.shape(rr(30, 200, 196, 40, 14), '#4aa6d8', shades=[(rr(0, 224, 256, 30, 0), '#2783b9')])
    for x in (40, 184):
        a.shape(rr(x, 40, 32, 170, 10), '#8fd4f6', shades=[(rr(x + 18, 30, 20, 190, 0), '#5fb1e0')])
    a.shape(rr(26, 22, 204, 58, 20), '#72e7ff', shades=[(rr(0, 58, 256, 30, 0), '#3fc4de')])
    a.shape(rr(100, 72, 56, 42, 8), '#c9d6ee', width=6)
    a.shape(rr(110, 110, 36, 22, 4), '#7f95c0', width=5)
    for x in (60, 196):
        a.shape(ell(x, 52, 9, 9), GOLD, width=4)


def pump(a):
    # a hand air pump: barrel, handle on top, hose and foot
    a.shape(rr(70, 206, 120, 28, 12), '#3a4a7a')
    a.shape(rr(96, 84, 64, 140, 26), RED, shades=[(rr(136, 60, 40, 180, 0), RED_D),
                                                  (rr(106, 96, 12, 110, 6), '#ffa0a8')])
    a.shape(rr(120, 38, 16, 60, 6), '#c9d6ee')
    a.shape(rr(66, 22, 124, 30, 14), GOLD, shades=[(rr(60, 40, 140, 20, 0), GOLD_D)])
    a.line('M160,190 C220,190 230,120 206,96', 10, '#2b3a66')
    a.shape(ell(202, 92, 10, 10), '#c9d6ee', width=5)
    a.shape(rr(108, 150, 40, 16, 6), MILK, width=4)


def p_spring(a):
    for k in range(6):
        y = 200 - k * 28
        a.line('M62,%d C62,%d 194,%d 194,%d' % (y, y - 30, y - 30, y - 14), 22)
        a.line('M62,%d C62,%d 194,%d 194,%d' % (y, y - 30, y - 30, y - 14), 12, '#9dffb7' if k % 2 else '#6be89a')
    a.shape(rr(44, 196, 168, 30, 12), '#c9d6ee')
    a.shape(rr(44, 30, 168, 30, 12), '#c9d6ee')


def p_coil(a):
    a.shape(rr(40, 60, 176, 136, 40), '#e8894a', shades=[(rr(0, 150, 256, 60, 0), '#c0622c')])
    for k in range(7):
        x = 58 + k * 23
        a.line('M%d,66 L%d,190' % (x, x), 5, '#ffc08a')
    a.shape(rr(26, 108, 30, 40, 8), '#c9d6ee')
    a.shape(rr(200, 108, 30, 40, 8), '#c9d6ee')
    a.shape(poly([(140, 18), (102, 100), (132, 100), (112, 160), (168, 82), (136, 82), (156, 18)]), GOLD, width=6)


def p_frost(a):
    for k in range(3):
        t = k * math.pi / 3
        dx, dy = math.cos(t) * 100, math.sin(t) * 100
        a.line('M%s,%s L%s,%s' % (f(128 - dx), f(128 - dy), f(128 + dx), f(128 + dy)), 26)
        a.line('M%s,%s L%s,%s' % (f(128 - dx), f(128 - dy), f(128 + dx), f(128 + dy)), 14, '#bfefff')
    for k in range(6):
        t = k * math.pi / 3
        bx, by = 128 + math.cos(t) * 62, 128 + math.sin(t) * 62
        for sgn in (-1, 1):
            a.line('M%s,%s L%s,%s' % (f(bx), f(by), f(bx + math.cos(t + sgn * 0.8) * 30),
                                      f(by + math.sin(t + sgn * 0.8) * 30)), 9, '#8ee9ff')
    a.shape(ell(128, 128, 26, 26), '#e8fbff')


def p_shield(a):
    d = smooth([(128, 24), (210, 50), (216, 120), (190, 190), (128, 232), (66, 190), (40, 120), (46, 50)], t=0.6)
    a.shape(d, '#7fd3ff', shades=[(poly([(128, 0), (256, 0), (256, 256), (128, 256)]), '#4aa6d8')], width=8)
    a.shape(smooth([(128, 56), (180, 72), (182, 122), (164, 168), (128, 196), (92, 168), (74, 122), (76, 72)], t=0.6),
            '#bfefff', shades=[(poly([(128, 0), (256, 0), (256, 256), (128, 256)]), '#91dcf6')], width=5)
    a.shape(poly([(128, 84), (140, 114), (172, 116), (146, 136), (156, 168), (128, 150), (100, 168), (110, 136),
                  (84, 116), (116, 114)]), GOLD, width=5)


def p_oxygen(a):
    a.shape(rr(78, 54, 100, 180, 40), '#8effc0', shades=[(rr(140, 40, 60, 210, 0), '#4fd48e'),
                                                        (rr(92, 80, 16, 120, 8), '#d8ffe9')], width=8)
    a.shape(rr(108, 26, 40, 36, 8), '#c9d6ee', width=6)
    a.shape(rr(96, 16, 64, 16, 6), '#8aa0c8', width=5)
    a.shape(rr(78, 120, 100, 36, 4), MILK, width=5)
    a.add('<text x="128" y="148" font-family="sans-serif" font-weight="bold" font-size="30" '
          'text-anchor="middle" fill="%s">O&#8322;</text>' % INK)


def p_spark(a):
    a.shape(rr(62, 46, 132, 190, 26), '#ffb35a', shades=[(rr(140, 30, 70, 220, 0), '#e8893a')], width=8)
    a.shape(rr(100, 22, 56, 30, 8), '#c9d6ee', width=6)
    a.shape(poly([(142, 70), (96, 148), (126, 148), (108, 214), (166, 126), (134, 126), (156, 70)]), '#fff2a0',
            width=6)


def singles():
    single('sl_wood', 256, 256, wood, 'Raw wood for the sawmill.')
    single('metal', 256, 256, metal, 'Raw metal ore for the press.')
    single('sl_plank', 256, 256, plank, 'Sawn planks, the sawmill product.')
    single('sl_mill', 256, 256, mill, 'The sawmill body; the panel draws the blade, cut and eyes over it.')
    single('sl_press', 256, 256, press, 'The press frame; the panel draws the ram, slab and eyes over it.')
    single('mkt_pump', 256, 256, pump, 'The hand pump the pump gesture works.')
    single('mk_spring', 256, 256, p_spring, 'Product: the jump spring.')
    single('mk_coil', 256, 256, p_coil, 'Product: the speed coil.')
    single('mk_frost', 256, 256, p_frost, 'Product: the frost crystal.')
    single('mk_shield', 256, 256, p_shield, 'Product: the shield plate.')
    single('oxygen', 256, 256, p_oxygen, 'Product: the oxygen tank (first aid).')
    single('mk_spark', 256, 256, p_spark, 'Product: the spark cell.')


if __name__ == '__main__':
    head_sheet()
    prop_sheet()
    singles()
