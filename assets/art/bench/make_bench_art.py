#!/usr/bin/env python3
"""Writes the crafting bench's pictures into assets/art/: the station behind the
counter (ws_moon_station.svg), the work mat (ws_mat17.svg), the nine customers
(ws_visitor_<look>_<mood>.svg) and the oxygen tank icon (oxygen.svg).
Flat shapes, a dark ink outline, two-tone shading; figures face right.
Run:  python3 assets/art/bench/make_bench_art.py
"""
import math
import os

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

INK, GOLD, MILK, AQUA, RED, FOG, CYAN, VIOLET = (
    '#091733', '#ffdb61', '#fff5d9', '#70f9ff', '#ff6373', '#bad7f6', '#3edaf4', '#cd91ff')


def f(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (w, h, w, h, body))


def shape(d, fill, stroke=INK, sw=5, extra=''):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw))
    return s + extra + '/>'


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=5, extra=''):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (f(cx), f(cy), f(rx), f(ry), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    return s + extra + '/>'


def rect(x, y, w, h, r, fill, stroke=INK, sw=5, extra=''):
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"' % (f(x), f(y), f(w), f(h), f(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    return s + extra + '/>'


def line(x1, y1, x2, y2, col, sw, extra=''):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>'
            % (f(x1), f(y1), f(x2), f(y2), col, f(sw), extra))


def star(cx, cy, r, fill, n=4, inner=0.42):
    pts = []
    for k in range(2 * n):
        a = -math.pi / 2 + math.pi * k / n
        d = r if k % 2 == 0 else r * inner
        pts.append('%s,%s' % (f(cx + d * math.cos(a)), f(cy + d * math.sin(a))))
    return '<polygon points="%s" fill="%s"/>' % (' '.join(pts), fill)


# ---------------------------------------------------------------- customers

def eyes(mood, lx, rx, y, r=9, ink=INK):
    """Eyes at (lx, y) and (rx, y) with the mood's brows and shine."""
    out = ''
    if mood == 'joy':
        for x in (lx, rx):
            out += '<path d="M%s,%s q%s,%s %s,0" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (
                f(x - r), f(y + 2), f(r), f(-r * 1.4), f(2 * r), ink)
        return out
    big = 1.25 if mood == 'gasp' else 1.0
    for x in (lx, rx):
        out += ellipse(x, y, r * big, r * 1.15 * big, ink, None)
        out += ellipse(x + r * 0.35, y - r * 0.4, r * 0.38, r * 0.38, '#ffffff', None)
    if mood == 'gasp':
        for x, s in ((lx, -1), (rx, 1)):
            out += line(x - 10, y - 22 - 4 * s, x + 10, y - 22 + 4 * s, ink, 5)
    return out


def mouth(mood, cx, cy, w=16):
    if mood == 'joy':
        return shape('M%s,%s q%s,%s %s,0 z' % (f(cx - w), f(cy - 3), f(w), f(w * 1.5), f(2 * w)), '#b8334a', INK, 4)
    if mood == 'gasp':
        return ellipse(cx, cy + 3, w * 0.55, w * 0.75, '#8a2238', INK, 4)
    return '<path d="M%s,%s q%s,%s %s,0" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (
        f(cx - w * 0.7), f(cy), f(w * 0.7), f(w * 0.6), f(w * 1.4), INK)


def extras(mood, x, y):
    """Sweat drop for a gasp, blush and sparkles for joy."""
    if mood == 'gasp':
        return shape('M%s,%s q-10,16 0,20 q10,-4 0,-20 z' % (f(x), f(y)), '#9fe8ff', INK, 3)
    if mood == 'joy':
        return star(x - 6, y - 6, 13, GOLD) + star(x + 18, y + 20, 8, MILK)
    return ''


def blush(mood, lx, rx, y):
    a = '0.75' if mood == 'joy' else '0.35'
    return (ellipse(lx, y, 13, 7, '#ff8fa3', None, extra=' opacity="%s"' % a) +
            ellipse(rx, y, 13, 7, '#ff8fa3', None, extra=' opacity="%s"' % a))


def visitor_ice(mood):
    """A frosty yeti kid in a parka, holding a little ice cube."""
    b = ''
    # Parka body.
    b += shape('M38,300 C40,244 64,206 120,200 C176,206 200,244 202,300 Z', '#4f8fe0')
    b += shape('M60,300 C64,262 84,236 120,232 C156,236 176,262 180,300 Z', '#3a72c4', None)
    b += line(120, 236, 120, 300, INK, 4)
    # Fur hood rim and head.
    b += ellipse(120, 128, 92, 90, '#eaf6ff')
    for k in range(10):
        a = math.pi * (0.05 + 0.9 * k / 9) + math.pi
        b += ellipse(120 + 92 * math.cos(a), 128 + 88 * math.sin(a) * 0.9, 14, 12, '#ffffff', INK, 3)
    b += ellipse(124, 140, 66, 62, '#bfe4ff')
    b += shape('M70,150 C78,190 170,190 178,150 C170,176 78,176 70,150 Z', '#9ccff5', None)
    # Icy tuft.
    b += shape('M96,62 L110,28 L122,58 L136,22 L146,64 Z', '#9fe8ff', INK, 4)
    b += eyes(mood, 104, 150, 130)
    b += blush(mood, 88, 166, 156)
    b += mouth(mood, 128, 164)
    # The ice cube held up in a mitten.
    b += rect(170, 206, 46, 42, 9, '#c8f2ff', INK, 4, ' transform="rotate(-12 193 227)"')
    b += line(180, 214, 196, 210, '#ffffff', 5)
    b += ellipse(182, 250, 22, 18, '#2f5fae')
    b += extras(mood, 212, 86)
    return b


def visitor_rock(mood):
    """A stout rock fellow with crystal shoulders and a mossy brow."""
    b = ''
    b += shape('M28,300 C26,240 52,196 120,190 C188,196 214,240 212,300 Z', '#5f7d8c')
    b += shape('M52,300 C56,254 80,226 120,222 C160,226 184,254 188,300 Z', '#4d6877', None)
    # Crystal shoulders.
    b += shape('M34,214 L48,170 L66,206 Z', '#cd91ff', INK, 4)
    b += shape('M206,214 L194,164 L176,206 Z', '#70f9ff', INK, 4)
    # Head: a rounded boulder.
    b += shape('M42,140 C38,74 78,36 124,36 C178,36 206,78 202,140 C198,196 166,214 122,214 '
               'C76,214 46,196 42,140 Z', '#a8978a')
    b += shape('M54,160 C64,200 180,204 192,160 C182,190 66,190 54,160 Z', '#8f7f72', None)
    # Cracks and the mossy brow.
    b += '<path d="M160,52 l-10,22 l12,10" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % INK
    b += '<path d="M66,84 l14,12 l-4,14" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % INK
    b += shape('M70,96 C92,82 150,80 176,96 C160,104 92,106 70,96 Z', '#7fd68a', INK, 4)
    b += eyes(mood, 100, 148, 122, 10)
    b += blush(mood, 82, 166, 150)
    b += mouth(mood, 124, 162, 18)
    b += extras(mood, 214, 70)
    return b


def visitor_pilot(mood):
    """A shuttle pilot in an orange flight suit with the helmet's visor up."""
    b = ''
    b += shape('M34,300 C36,242 62,204 120,198 C178,204 204,242 206,300 Z', '#ff9a4d')
    b += shape('M58,300 C62,258 86,232 120,230 C154,232 178,258 182,300 Z', '#e97c32', None)
    b += rect(86, 246, 68, 30, 8, MILK, INK, 4)
    b += rect(96, 254, 20, 14, 3, '#58b6ff', None)
    b += rect(124, 254, 20, 14, 3, RED, None)
    # Helmet shell, face and the raised visor.
    b += ellipse(120, 124, 96, 94, '#eef3fb')
    b += ellipse(120, 124, 96, 94, 'none', INK, 5)
    b += shape('M40,150 C44,206 196,206 200,150 C190,190 50,190 40,150 Z', '#c5d3e8', None)
    b += ellipse(122, 136, 64, 58, '#ffc39b')
    b += shape('M58,128 C60,86 184,86 186,128 C170,104 74,104 58,128 Z', '#5b3a2a', INK, 4)
    b += shape('M46,78 C70,30 172,30 196,78 C176,66 66,66 46,78 Z', '#2b3f6e', INK, 4)
    b += shape('M60,70 C84,44 160,44 182,70', 'none', '#70f9ff', 4)
    b += eyes(mood, 102, 146, 136)
    b += blush(mood, 86, 162, 160)
    b += mouth(mood, 126, 166)
    # Antenna light on the helmet.
    b += line(186, 52, 204, 22, INK, 5)
    b += ellipse(206, 18, 9, 9, GOLD, INK, 3)
    b += extras(mood, 36, 60)
    return b


LOOKS = {'ice': visitor_ice, 'rock': visitor_rock, 'pilot': visitor_pilot}


# ---------------------------------------------------------------- station, mat, oxygen

def station():
    w, h = 1080, 640
    b = '<defs><linearGradient id="wall" x1="0" y1="0" x2="0" y2="1">' \
        '<stop offset="0" stop-color="#132c5c"/><stop offset="1" stop-color="#0b1a3a"/></linearGradient>' \
        '<radialGradient id="sky" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#1c3f86"/>' \
        '<stop offset="1" stop-color="#07122c"/></radialGradient></defs>'
    b += '<rect width="%d" height="%d" fill="url(#wall)"/>' % (w, h)
    # Wall panels.
    for k in range(7):
        x = 20 + 150 * k
        b += rect(x, 40, 132, 330, 14, '#17356b', '#0a1838', 4)
        b += line(x + 18, 64, x + 114, 64, '#2a4f8f', 4)
    # Round window with the Earth and stars.
    b += ellipse(540, 190, 170, 150, '#0a1838', None)
    b += ellipse(540, 190, 150, 132, 'url(#sky)', INK, 10)
    for (x, y, r) in ((450, 120, 5), (610, 110, 4), (640, 250, 6), (470, 260, 3), (540, 90, 3), (600, 170, 3)):
        b += star(x, y, r * 2, MILK)
    b += ellipse(585, 210, 46, 46, '#3f8fe8', INK, 5)
    b += shape('M560,190 C572,176 600,182 604,196 C596,210 574,214 560,190 Z', '#6fd37a', None)
    b += shape('M588,230 C600,222 618,226 620,236 C610,246 594,244 588,230 Z', '#6fd37a', None)
    b += ellipse(470, 212, 26, 20, '#d8d2c4', INK, 4)
    b += ellipse(464, 206, 6, 5, '#b7b0a2', None)
    # Neon sign.
    b += rect(760, 70, 250, 86, 20, '#0a1838', '#ff6fb5', 6)
    b += rect(772, 82, 226, 62, 14, 'none', '#ff9fd0', 2)
    b += star(812, 113, 20, GOLD, 5, 0.45)
    b += line(844, 100, 980, 100, '#70f9ff', 8)
    b += line(844, 126, 950, 126, '#ffdb61', 8)
    # Shelves with parts, left.
    for k, y in enumerate((110, 220, 330)):
        b += rect(60, y, 300, 14, 4, '#5b3a2a', INK, 4)
    parts = [(90, 84, AQUA), (150, 90, GOLD), (220, 80, RED), (300, 92, VIOLET),
             (100, 194, GOLD), (180, 190, CYAN), (260, 196, '#7de08a'),
             (120, 304, RED), (210, 300, AQUA), (300, 306, GOLD)]
    for (x, y, c) in parts:
        b += rect(x - 20, y - 6, 40, 32, 8, c, INK, 4)
        b += line(x - 10, y + 4, x + 6, y + 4, '#ffffff', 4, ' opacity="0.7"')
    # Pipes and a lamp, right.
    b += rect(760, 190, 24, 210, 10, '#3a5f9a', INK, 4)
    b += rect(760, 236, 260, 22, 10, '#3a5f9a', INK, 4)
    b += ellipse(900, 247, 20, 20, GOLD, INK, 4)
    b += rect(830, 300, 180, 80, 14, '#17356b', INK, 4)
    for k in range(4):
        b += ellipse(860 + 40 * k, 340, 10, 10, (AQUA, GOLD, RED, '#7de08a')[k], INK, 3)
    # Ceiling lights.
    for x in (150, 390, 690, 930):
        b += shape('M%s,0 L%s,26 L%s,26 L%s,0 Z' % (x - 40, x - 56, x + 56, x + 40), '#2a4f8f', INK, 4)
        b += ellipse(x, 30, 40, 8, '#ffe9a8', None, ' opacity="0.8"')
    # The lower part under the counter (mostly hidden by the screen).
    b += rect(0, 404, w, 236, 0, '#3b2618', None)
    b += rect(0, 404, w, 26, 0, '#7a4d33', INK, 4)
    return svg(w, h, b)


def mat():
    w, h = 1000, 540
    b = rect(10, 10, w - 20, h - 20, 40, '#123d4a', INK, 8)
    b += rect(26, 26, w - 52, h - 52, 28, '#164b5a', None)
    for x in range(66, w - 40, 40):
        b += line(x, 34, x, h - 34, '#2b7184', 2 if (x - 66) % 200 else 4, ' opacity="0.7"')
    for y in range(50, h - 30, 40):
        b += line(34, y, w - 34, y, '#2b7184', 2 if (y - 50) % 200 else 4, ' opacity="0.7"')
    for x in range(46, w - 40, 20):
        b += line(x, 26, x, 40 if (x - 46) % 100 else 52, '#8fe3e8', 3)
        b += line(x, h - 26, x, h - 40 if (x - 46) % 100 else h - 52, '#8fe3e8', 3)
    b += ellipse(w / 2, h / 2, 170, 170, 'none', '#4fd6e0', 4, ' opacity="0.5"')
    b += ellipse(w / 2, h / 2, 90, 90, 'none', '#4fd6e0', 3, ' opacity="0.35"')
    b += line(w / 2 - 200, h / 2, w / 2 + 200, h / 2, '#4fd6e0', 2, ' opacity="0.4"')
    b += line(w / 2, h / 2 - 200, w / 2, h / 2 + 200, '#4fd6e0', 2, ' opacity="0.4"')
    for (x, y) in ((70, 70), (w - 70, 70), (70, h - 70), (w - 70, h - 70)):
        b += ellipse(x, y, 16, 16, '#0d2d38', '#8fe3e8', 3)
        b += line(x - 8, y, x + 8, y, '#8fe3e8', 3)
    return svg(w, h, b)


def oxygen():
    b = rect(78, 58, 100, 170, 44, '#58e0f0', INK, 8)
    b += rect(120, 66, 46, 150, 22, '#8ff3ff', None)
    b += rect(102, 26, 52, 36, 8, '#c5d3e8', INK, 7)
    b += rect(92, 14, 72, 16, 6, '#8fa7c8', INK, 6)
    b += ellipse(128, 130, 36, 30, MILK, INK, 5)
    b += '<text x="128" y="142" text-anchor="middle" font-family="sans-serif" font-weight="bold" ' \
         'font-size="34" fill="%s">O2</text>' % INK
    b += rect(78, 184, 100, 16, 0, '#2fb6cc', None)
    b += rect(78, 58, 100, 170, 44, 'none', INK, 8)
    return svg(256, 256, b)


def main():
    for look, draw in LOOKS.items():
        for mood in ('look', 'gasp', 'joy'):
            with open(os.path.join(OUT, 'ws_visitor_%s_%s.svg' % (look, mood)), 'w') as fh:
                # Kept inside a clear border: mipmaps bleed.
                fh.write(svg(240, 300, '<g transform="translate(7,7) scale(0.94)">%s</g>' % draw(mood)))
    for name, make in (('ws_moon_station', station), ('ws_mat17', mat), ('oxygen', oxygen)):
        with open(os.path.join(OUT, name + '.svg'), 'w') as fh:
            fh.write(make())


if __name__ == '__main__':
    main()
