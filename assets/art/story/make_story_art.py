#!/usr/bin/env python3
"""Writes the intro film's pictures into assets/art/: the maker's mascot
(kessa.svg) and the two portrait sheets of the film's video call, 3 x 2 cells
of 512 px each: headquarters' dispatcher (cg_hq.svg) and the heroine woken in
her bunk (cg_spark.svg). The heroine's head is the rig's own drawing, taken
from figures/make_figures.py, so she looks the same as in the game.
Run:  python3 assets/art/story/make_story_art.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
sys.path.insert(0, os.path.join(HERE, '..', 'figures'))
import make_figures as fig  # noqa: E402
from make_figures import SKIN, SKIN_D, SKIN_L, document  # noqa: E402
from svg_kit import (INK, GOLD, MILK, RED, GOLD_D, MILK_D, RED_D, Art, smooth, ellipse_d, rrect_d, f, uid,  # noqa: E402
                     write)

CELL = 512


def cell_at(i, body):
    """A cell's drawing, given in cell pixels (0..512), placed on the sheet."""
    x, y = (i % 3) * CELL, (i // 3) * CELL
    cid = uid('cell')
    return ('<clipPath id="%s"><rect x="4" y="4" width="504" height="504" rx="24"/></clipPath>'
            '<g transform="translate(%d,%d)"><g clip-path="url(#%s)">%s</g></g>' % (cid, x, y, cid, body))


def at(x, y, k, body, rot=0):
    return '<g transform="translate(%s,%s) rotate(%s) scale(%s)">%s</g>' % (f(x), f(y), f(rot), '%.4f' % k, body)


def rect(x, y, w, h, fill, r=0, stroke=None, sw=6, opacity=1):
    s = '' if not stroke else ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
    o = '' if opacity >= 1 else ' opacity="%s"' % f(opacity)
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s%s/>' % (
        f(x), f(y), f(w), f(h), f(r), fill, s, o)


# ---------------------------------------------------------------- the mascot
def kessa():
    """The maker's mascot: a round little moon sprite with a crescent on its brow."""
    a = Art(12)
    body = smooth([(256, 70), (360, 96), (430, 190), (440, 310), (396, 410), (300, 452), (212, 452),
                   (116, 410), (72, 310), (82, 190), (152, 96)])
    # ears
    for s in (-1, 1):
        ear = smooth([(256 + s * 70, 112), (256 + s * 150, 30), (256 + s * 176, 150)], t=0.6)
        a.shape(ear, '#8ff2e6', shades=[(smooth([(256 + s * 120, 80), (256 + s * 160, 60), (256 + s * 165, 140)]),
                                         '#ffb8c8')])
    a.shape(body, '#8ff2e6', shades=[(smooth([(40, 300), (180, 360), (330, 380), (480, 300), (480, 480), (40, 480)]),
                                      '#4fc9c4')],
            lights=[(ellipse_d(190, 160, 60, 34), '#dafffa')])
    # belly and little feet
    a.shape(ellipse_d(256, 350, 110, 80), MILK, shades=[(ellipse_d(256, 420, 120, 40), MILK_D)], width=8)
    for s in (-1, 1):
        a.shape(ellipse_d(256 + s * 80, 452, 52, 26), '#4fc9c4', width=9)
    # waving arms
    a.add(at(66, 226, 1, '<path d="%s" fill="#8ff2e6" stroke="%s" stroke-width="9"/>' % (ellipse_d(0, 0, 28, 52), INK),
             -38))
    a.add(at(446, 330, 1, '<path d="%s" fill="#8ff2e6" stroke="%s" stroke-width="9"/>' % (ellipse_d(0, 0, 26, 46), INK),
             -28))
    # face
    for cx in (196, 316):
        a.shape(ellipse_d(cx, 236, 34, 44), INK, width=6)
        a.fill(ellipse_d(cx - 10, 220, 13, 15), '#ffffff')
        a.fill(ellipse_d(cx + 12, 254, 7, 7), '#ffffff')
    a.fill(ellipse_d(150, 286, 28, 16), RED, 0.45)
    a.fill(ellipse_d(362, 286, 28, 16), RED, 0.45)
    a.line('M236,292 Q256,312 276,292', 9)
    # the crescent on its brow
    a.shape('M236,116 A46,46 0 1,0 292,178 A36,36 0 1,1 236,116 Z', GOLD, width=7)
    a.add('<circle cx="340" cy="132" r="10" fill="%s"/>' % GOLD)
    return document(512, 512, a.svg())


# ---------------------------------------------------------------- headquarters
HQ_CAP, HQ_CAP_D = '#2b4a8f', '#1d3366'
HQ_COAT, HQ_COAT_D = '#3b5fae', '#284682'
HQ_HAIR = '#c9cfdb'


def control_room(alarm):
    """The dispatch room behind the dispatcher: screens, a map of the moon, lamps."""
    out = [rect(0, 0, 512, 512, '#0f2350')]
    out.append(rect(24, 40, 190, 130, '#143a7a', 14, INK, 6))
    out.append(rect(300, 40, 190, 130, '#143a7a', 14, INK, 6))
    out.append('<circle cx="119" cy="105" r="44" fill="#6f86c6" stroke="%s" stroke-width="5"/>' % INK)
    out.append('<circle cx="104" cy="92" r="10" fill="#4b62a8"/><circle cx="134" cy="120" r="14" fill="#4b62a8"/>')
    for i in range(5):
        out.append(rect(320, 60 + i * 20, 60 + (i * 37) % 90, 10, '#63e6ff' if not alarm else '#ff6b7a', 4))
    lamp = '#ff3b4e' if alarm else '#ffd45a'
    for x in (60, 256, 452):
        out.append('<circle cx="%d" cy="22" r="14" fill="%s" stroke="%s" stroke-width="4"/>' % (x, lamp, INK))
    out.append(rect(0, 440, 512, 72, '#26365f'))
    out.append(rect(0, 436, 512, 12, '#4a5f94'))
    return ''.join(out)


def hq_person(mood):
    """The dispatcher, head and shoulders, in cell pixels. mood: talk, shout, stern, point, slam."""
    a = Art(8)
    # shoulders and coat
    coat = smooth([(70, 512), (96, 400), (170, 350), (256, 340), (342, 350), (416, 400), (442, 512)])
    a.shape(coat, HQ_COAT, shades=[(smooth([(40, 430), (200, 470), (300, 470), (470, 430), (470, 520), (40, 520)]),
                                    HQ_COAT_D)])
    a.shape(smooth([(216, 346), (256, 420), (296, 346)], t=0.4), MILK, width=6)
    a.shape(smooth([(240, 360), (256, 470), (272, 360)], t=0.3), RED, width=5)
    for x in (150, 362):
        a.shape(rrect_d(x - 30, 380, 60, 18, 8), GOLD, width=5)
    # face
    face = smooth([(170, 170), (160, 250), (190, 320), (256, 346), (322, 320), (352, 250), (342, 170), (256, 140)])
    a.shape(face, SKIN, shades=[(smooth([(140, 260), (200, 300), (256, 320), (312, 300), (370, 260), (370, 360), (140, 360)]),
                                 SKIN_D)], lights=[(ellipse_d(300, 200, 26, 16), SKIN_L)])
    for s in (-1, 1):
        a.shape(ellipse_d(256 + s * 100, 244, 20, 28), SKIN, width=6)
    # grey side hair and a big moustache
    for s in (-1, 1):
        a.shape(smooth([(256 + s * 88, 168), (256 + s * 100, 200), (256 + s * 92, 228), (256 + s * 80, 200)]), HQ_HAIR,
                width=6)
    brow_y = 204 if mood in ('talk', 'point') else 210
    if mood in ('stern', 'slam', 'shout'):
        a.line('M196,%d L236,%d' % (brow_y - 10, brow_y + 6), 12)
        a.line('M316,%d L276,%d' % (brow_y - 10, brow_y + 6), 12)
    else:
        a.line('M196,%d Q216,%d 238,%d' % (brow_y, brow_y - 12, brow_y), 10)
        a.line('M274,%d Q296,%d 316,%d' % (brow_y, brow_y - 12, brow_y), 10)
    if mood == 'slam':
        for cx in (218, 294):
            a.shape(ellipse_d(cx, 240, 20, 22), '#ffffff', width=6)
            a.fill(ellipse_d(cx, 242, 7, 8), INK)
    else:
        for cx in (218, 294):
            a.shape(ellipse_d(cx, 240, 13, 17), INK, width=4)
            a.fill(ellipse_d(cx - 4, 234, 5, 5), '#ffffff')
    a.fill(ellipse_d(190, 280, 22, 12), RED, 0.3)
    a.fill(ellipse_d(322, 280, 22, 12), RED, 0.3)
    a.shape(ellipse_d(256, 262, 18, 14), SKIN_D, width=5)
    # mouth under the moustache
    if mood == 'talk':
        a.shape(ellipse_d(256, 312, 18, 10), '#5a1430', width=5)
    elif mood == 'shout':
        a.shape(smooth([(226, 298), (286, 298), (280, 334), (256, 344), (232, 334)]), '#5a1430',
                shades=[(ellipse_d(256, 340, 20, 10), RED)], width=6)
    elif mood == 'slam':
        a.shape(smooth([(216, 296), (296, 296), (288, 338), (256, 350), (224, 338)]), '#5a1430',
                shades=[(ellipse_d(256, 344, 26, 12), RED)], width=6)
        a.fill(rrect_d(224, 296, 64, 10, 4), '#ffffff')
    elif mood == 'point':
        a.line('M238,314 Q256,326 274,312', 7)
    else:
        a.line('M236,318 L276,318', 8)
    a.shape(smooth([(196, 296), (226, 276), (256, 286), (286, 276), (316, 296), (292, 304), (256, 296), (220, 304)]),
            MILK, shades=[(rrect_d(190, 296, 140, 20, 0), MILK_D)], width=6)
    # cap with its badge, and the headset
    cap = smooth([(164, 178), (170, 120), (210, 88), (256, 80), (302, 88), (342, 120), (348, 178)])
    a.shape(cap, HQ_CAP, shades=[(rrect_d(150, 150, 220, 40, 0), HQ_CAP_D)])
    a.shape(rrect_d(150, 166, 212, 26, 12), INK, width=4)
    a.shape('M256,100 L270,126 L298,128 L276,146 L284,172 L256,158 L228,172 L236,146 L214,128 L242,126 Z', GOLD,
            width=5)
    a.line('M152,240 Q150,170 190,150', 12, '#3b4058')
    a.shape(rrect_d(134, 220, 30, 56, 12), '#3b4058', width=5)
    a.line('M150,270 Q170,330 226,326', 8, '#3b4058')
    a.shape(ellipse_d(230, 326, 12, 10), '#ff5b6e', width=4)
    # hands
    if mood == 'point':
        a.shape(smooth([(330, 512), (346, 420), (390, 350), (420, 300), (440, 312), (420, 370), (404, 430), (400, 512)]),
                HQ_COAT, width=8)
        a.shape(smooth([(392, 308), (414, 262), (450, 250), (458, 276), (440, 300), (420, 320)]), SKIN, width=7)
        a.shape(smooth([(436, 260), (470, 176), (488, 182), (462, 268)], t=0.5), SKIN, width=7)
    elif mood == 'slam':
        for s in (-1, 1):
            a.shape(ellipse_d(256 + s * 150, 452, 52, 40), SKIN, shades=[(ellipse_d(256 + s * 150, 476, 52, 20), SKIN_D)],
                    width=8)
            for k in range(3):
                a.line('M%s,%s L%s,%s' % (f(256 + s * (150 + 28 * k - 28)), 420, f(256 + s * (150 + 28 * k - 28)), 440), 5)
    return a.svg()


def hq_cell(mood):
    alarm = mood in ('slam', 'shout')
    body = control_room(alarm) + hq_person(mood)
    if mood == 'slam':  # the desk shakes under both fists
        for s in (-1, 1):
            cx = 256 + s * 150
            body += ('<path d="M%s,400 l%s,-40 M%s,410 l%s,-10 M%s,396 l%s,-52" stroke="%s" stroke-width="8" '
                     'stroke-linecap="round" fill="none"/>' % (f(cx - 40 * s), f(-20 * s), f(cx + 50 * s), f(30 * s),
                                                                f(cx), f(4 * s), GOLD))
    return body


def hq_svg():
    moods = ['talk', 'stern', 'slam', 'shout', 'point', 'talk']
    return document(3 * CELL, 2 * CELL, ''.join(cell_at(i, hq_cell(m)) for i, m in enumerate(moods)))


# ---------------------------------------------------------------- the heroine's bunk
def head(state, x, y, k, rot=0):
    """The rig's own head drawing (neck at the origin, about 530 x 470 units)."""
    return at(x, y, k, '<g>%s</g>' % fig.hero_head(state), rot)


def bedroom(light):
    out = [rect(0, 0, 512, 512, '#1a1840' if not light else '#2a2460')]
    # the round window with the Earth in it
    out.append('<circle cx="400" cy="110" r="74" fill="#0a0f2c" stroke="%s" stroke-width="10"/>' % INK)
    out.append('<circle cx="400" cy="110" r="66" fill="none" stroke="#8a97b8" stroke-width="8"/>')
    out.append('<circle cx="420" cy="96" r="24" fill="#4fa8ff"/><path d="M406,90 q10,-8 20,2 q-6,10 -20,-2 Z" '
               'fill="#7be08a"/>')
    for x, y in ((360, 80), (380, 150), (440, 140)):
        out.append('<circle cx="%d" cy="%d" r="3" fill="#fff5d9"/>' % (x, y))
    # shelf with a tiny hammer poster
    out.append(rect(30, 60, 150, 96, '#3a3070', 10, INK, 6))
    out.append('<path d="M70,130 l40,-40 l14,14 l-40,40 Z" fill="%s" stroke="%s" stroke-width="5"/>' % (GOLD, INK))
    out.append('<text x="105" y="148" font-family="sans-serif" font-weight="bold" font-size="22" fill="%s" '
               'text-anchor="middle">GO!</text>' % MILK)
    # the bunk: frame, mattress and pillow
    out.append(rect(-20, 330, 552, 200, '#5b3a2e', 20, INK, 8))
    out.append(rect(-20, 300, 552, 70, '#f2e6ff', 30, INK, 8))
    return ''.join(out)


def blanket(y=360):
    a = Art(8)
    d = smooth([(-40, y), (120, y - 24), (300, y - 10), (560, y - 30), (560, 560), (-40, 560)])
    a.shape(d, '#4a7be0', shades=[(smooth([(-40, y + 60), (560, y + 40), (560, 560), (-40, 560)]), '#3560bb')])
    for k in range(5):
        a.fill(ellipse_d(60 + k * 100, y + 70 + (k % 2) * 30, 16, 16), GOLD, 0.8)
    return a.svg()


def pillow():
    a = Art(8)
    a.shape(smooth([(40, 250), (230, 230), (300, 260), (290, 330), (60, 340), (24, 300)]), MILK,
            shades=[(rrect_d(0, 310, 320, 40, 0), MILK_D)])
    return a.svg()


def phone(x, y, glow):
    a = Art(6)
    if glow:
        a.fill(ellipse_d(x, y, 70, 70), '#ffe15a', 0.35)
    a.shape(rrect_d(x - 24, y - 40, 48, 80, 12), '#2b2f45')
    a.shape(rrect_d(x - 17, y - 31, 34, 56, 6), '#7ff3ff' if glow else '#3a4a70', width=4)
    if glow:
        for s in (-1, 1):
            a.line('M%s,%s q%s,20 0,40' % (f(x + s * 40), f(y - 20), f(s * 14)), 6, '#ffe15a')
    return a.svg()


def mallet(x, y, k, rot):
    """The heroine's hammer: a white-blue barrel with a red band and a bolt, on a gold grip."""
    a = Art(8)
    a.shape(rrect_d(-16, 0, 32, 230, 14), GOLD, shades=[(rrect_d(4, 0, 20, 230, 0), GOLD_D)])
    a.shape(rrect_d(-120, -130, 240, 130, 40), '#e8f4ff', shades=[(rrect_d(-120, -50, 240, 60, 0), '#a9c8ef')])
    a.shape(rrect_d(-40, -134, 80, 138, 10), RED, shades=[(rrect_d(-40, -50, 80, 60, 0), RED_D)])
    a.shape('M6,-118 L-18,-62 L2,-62 L-8,-14 L22,-76 L2,-76 Z', GOLD, width=5)
    for s in (-1, 1):
        a.shape(rrect_d(s * 120 - 18, -140, 36, 150, 14), GOLD, width=7)
    return at(x, y, k, a.svg(), rot)


def spark_cell(i):
    if i == 0:  # awake, calm, sitting up
        return bedroom(True) + head(0, 256, 420, 0.62) + blanket(400)
    if i in (1, 2, 3):  # asleep with her hat still on
        tilt = {1: -78, 2: -70, 3: -84}[i]
        body = bedroom(False) + pillow() + head(1, 210, 330, 0.5, tilt) + blanket(356)
        if i == 2:  # a snore bubble
            body += '<circle cx="250" cy="238" r="30" fill="#bfe9ff" opacity="0.8" stroke="%s" stroke-width="5"/>' % INK
            body += '<circle cx="240" cy="228" r="8" fill="#ffffff"/>'
        if i == 3:  # an arm flopped over the edge
            a = Art(8)
            a.shape(smooth([(300, 380), (380, 400), (440, 460), (420, 480), (360, 430), (296, 410)]), SKIN,
                    shades=[(rrect_d(280, 430, 200, 60, 0), SKIN_D)])
            body += a.svg()
        return body + phone(440, 300, i == 3)
    if i == 4:  # bolt upright: the call!
        a = Art(8)
        body = bedroom(True) + blanket(420) + head(0, 256, 430, 0.6)
        a.fill(smooth([(356, 190), (372, 150), (388, 190), (372, 212)]), '#9fe6ff')
        for k in range(5):
            ang = -2.6 + k * 0.35
            a.line('M%s,%s L%s,%s' % (f(256 + 190 * math.cos(ang)), f(260 + 190 * math.sin(ang)),
                                      f(256 + 240 * math.cos(ang)), f(260 + 240 * math.sin(ang))), 10)
        return body + a.svg() + phone(90, 360, True)
    # 5: fired up, hammer raised
    body = bedroom(True)
    body += '<g opacity="0.5">%s</g>' % ''.join(
        '<path d="M256,300 L%s,%s L%s,%s Z" fill="#ffb14a"/>' % (
            f(256 + 600 * math.cos(k * 0.5)), f(300 + 600 * math.sin(k * 0.5)),
            f(256 + 600 * math.cos(k * 0.5 + 0.2)), f(300 + 600 * math.sin(k * 0.5 + 0.2))) for k in range(13))
    body += mallet(390, 250, 0.85, 24) + head(3, 236, 440, 0.62) + blanket(460)
    return body


def spark_svg():
    return document(3 * CELL, 2 * CELL, ''.join(cell_at(i, spark_cell(i)) for i in range(6)))


if __name__ == '__main__':
    write('kessa.svg', kessa())
    write('cg_hq.svg', hq_svg())
    write('cg_spark.svg', spark_svg())
