#!/usr/bin/env python3
"""Writes the heroine's sheets (suit.svg, faces.svg) and the crew pictures
(crew_<who>.svg, crew_<who>_<mood>.svg) into assets/art/.

Body pieces are drawn in their bone's frame, in skeleton units, and mapped
onto the sheet through the inverse of the rig's sprite transform (pivot,
scale, rotation), so a piece looks right after the rig squashes it.
Run:  python3 assets/art/figures/make_figures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from svg_kit import (AQUA, AQUA_D, CYAN, CYAN_D, FOG, FOG_D, GOLD, GOLD_D, INK, MILK, MILK_D, RED, RED_D,  # noqa: E402
                     VIOLET, VIOLET_D, Art, ellipse_d, f, rrect_d, smooth, uid, write)

SKIN, SKIN_D, SKIN_L = '#ffc39b', '#ee9573', '#ffe0c0'
HAIR, HAIR_D, HAIR_L = '#ff6373', '#c93a57', '#ffa0a8'


def piece(rect, pivot, scale, rot, body):
    """Map a bone-frame drawing onto the sheet: pivot is relative to rect."""
    x, y = rect[0] + pivot[0], rect[1] + pivot[1]
    return '<g transform="translate(%s,%s) scale(%s,%s) rotate(%s)">%s</g>' % (
        f(x), f(y), '%.5f' % (1 / scale[0]), '%.5f' % (1 / scale[1]), '%.3f' % (-math.degrees(rot)), body)


def seg_rot(s, e, sx, sy):
    vx, vy = (e[0] - s[0]) * sx, (e[1] - s[1]) * sy
    return math.atan2(vx, vy)


def document(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (w, h, w, h, body))


# ---------------------------------------------------------------- the suit
W = 7  # outline in skeleton units: about 1 px on screen at the rig's usual scale


def shirt():
    a = Art(W)
    # oxygen pack on her back, behind the jacket
    a.shape(rrect_d(-116, -158, 62, 150, 26), FOG, shades=[(rrect_d(-116, -60, 62, 60, 0), FOG_D)])
    a.shape(ellipse_d(-96, -120, 10, 10), AQUA, width=4)
    a.shape(rrect_d(-104, -92, 18, 50, 8), CYAN, width=4)
    body = smooth([(-40, -172), (-78, -148), (-92, -110), (-90, -40), (-86, 32), (0, 36), (92, 32),
                   (100, -40), (98, -112), (82, -150), (46, -172), (4, -166)])
    a.shape(body, CYAN,
            shades=[(smooth([(-100, -120), (-40, -130), (-30, 0), (-60, 50), (-110, 50)]), CYAN_D),
                    (rrect_d(-120, 14, 240, 40, 0), CYAN_D)],
            lights=[(smooth([(50, -160), (84, -130), (88, -60), (64, -100), (40, -140)]), '#8ff0ff')])
    # hi-vis strap and reflective band
    a.shape('M-70,-150 L-40,-160 L96,-44 L92,-8 Z', GOLD, shades=[('M40,-80 L96,-44 L92,-8 L30,-60 Z', GOLD_D)], width=5)
    a.shape(rrect_d(-89, -30, 187, 20, 4), MILK, width=5)
    # collar
    a.shape(smooth([(-44, -170), (-10, -148), (30, -150), (56, -172), (20, -178), (-20, -178)]), MILK,
            shades=[(rrect_d(-50, -165, 120, 30, 0), MILK_D)])
    # chest badge
    a.shape(rrect_d(46, -116, 30, 22, 5), RED, width=4)
    return a.svg()


def belt():
    a = Art(W)
    # tool pouch hanging at her back
    a.shape(rrect_d(-128, -4, 50, 78, 14), GOLD, shades=[(rrect_d(-128, 40, 50, 40, 0), GOLD_D)])
    a.line('M-124,22 H-84', 5)
    a.shape(rrect_d(-112, -28, 12, 30, 4), FOG, width=4)
    shorts = smooth([(-86, -6), (-92, 50), (-80, 92), (-20, 96), (4, 74), (30, 96), (88, 92),
                     (96, 50), (90, -6), (0, 2)])
    a.shape(shorts, VIOLET, shades=[(smooth([(-100, 20), (-30, 40), (-10, 110), (-100, 110)]), VIOLET_D),
                                    (smooth([(10, 90), (50, 70), (110, 80), (110, 120), (10, 120)]), VIOLET_D)])
    a.line('M4,78 L4,30', 5)
    band = smooth([(-90, -24), (0, -16), (88, -24), (92, -8), (88, 6), (0, 12), (-90, 6)], t=0.5)
    a.shape(band, '#3b3f80', shades=[(rrect_d(-100, -2, 200, 20, 0), '#2b2d63')])
    a.shape(rrect_d(34, -26, 36, 36, 8), GOLD, shades=[(rrect_d(34, -4, 40, 20, 0), GOLD_D)], width=5)
    a.shape(rrect_d(45, -15, 14, 14, 3), '#3b3f80', width=3)
    return a.svg()


def thigh():
    a = Art(W)
    d = smooth([(-40, -10), (-36, 50), (-26, 96), (-12, 112), (14, 112), (28, 96), (38, 50), (40, -4),
                (18, -18), (-16, -30)])
    a.shape(d, VIOLET, shades=[(smooth([(-60, -40), (-14, -30), (-10, 60), (-4, 130), (-60, 130)]), VIOLET_D)],
            lights=[(smooth([(22, -10), (32, 0), (26, 60), (18, 40)]), '#e2b8ff')])
    a.line('M-20,88 Q0,98 22,88', 4, VIOLET_D)
    return a.svg()


def calf():
    a = Art(W)
    d = smooth([(-30, 6), (-36, 40), (-28, 80), (-24, 104), (22, 104), (26, 70), (30, 30), (28, 2), (0, -4)])
    a.shape(d, VIOLET, shades=[(smooth([(-50, 0), (-8, 0), (-6, 60), (-2, 120), (-50, 120)]), VIOLET_D)])
    # reflective ankle band
    a.shape(smooth([(-26, 76), (24, 70), (24, 96), (-25, 100)]), MILK, shades=[(rrect_d(-30, 90, 60, 20, 0), MILK_D)], width=5)
    return a.svg()


def shoe():
    a = Art(W)
    sole = rrect_d(-38, 84, 148, 17, 8)
    boot = smooth([(-34, -14), (-38, 40), (-38, 88), (40, 94), (106, 90), (108, 58), (82, 34), (40, 24),
                   (32, -14), (0, -18)])
    a.shape(boot, MILK, shades=[(smooth([(-60, 40), (40, 60), (130, 70), (130, 120), (-60, 120)]), MILK_D)],
            lights=[(smooth([(60, 36), (96, 46), (100, 58), (70, 52)]), '#ffffff')])
    a.shape(sole, RED, shades=[(rrect_d(-60, 100, 200, 20, 0), RED_D)])
    a.shape(rrect_d(-36, -18, 72, 22, 10), CYAN, shades=[(rrect_d(-40, -6, 80, 10, 0), CYAN_D)], width=5)
    a.line('M44,40 L62,62 M60,34 L76,56', 5)
    return a.svg()


def sleeve():
    a = Art(W)
    d = smooth([(-28, -18), (-44, 10), (-46, 60), (-36, 92), (0, 98), (40, 92), (54, 56), (52, 8), (32, -18), (2, -22)])
    a.shape(d, CYAN, shades=[(smooth([(-70, 0), (-20, 10), (-8, 80), (-20, 130), (-70, 120)]), CYAN_D)],
            lights=[(smooth([(20, -18), (44, 0), (46, 40), (30, 10)]), '#8ff0ff')])
    a.shape(smooth([(-38, 80), (0, 86), (40, 80), (38, 98), (0, 102), (-36, 98)]), MILK,
            shades=[(rrect_d(-50, 100, 100, 20, 0), MILK_D)], width=5)
    a.shape(rrect_d(-42, 30, 92, 16, 5), GOLD, width=4)
    return a.svg()


def glove():
    a = Art(W)
    a.shape(smooth([(-30, 26), (-32, 62), (0, 66), (30, 58), (30, 24), (0, 18)]), GOLD_D,
            shades=[(rrect_d(-40, 56, 80, 30, 0), '#c98a2e')])
    a.line('M-30,40 Q0,48 31,38', 4)
    fist = smooth([(-42, -10), (-32, -32), (0, -38), (30, -36), (42, -12), (38, 20), (0, 30), (-36, 22)])
    a.shape(fist, GOLD, shades=[(smooth([(-60, 0), (-10, 10), (10, 40), (-60, 40)]), GOLD_D)],
            lights=[(smooth([(-16, -38), (14, -40), (8, -30), (-12, -30)]), '#fff0b0')])
    a.line('M-20,-32 Q-18,-20 -10,-10 M4,-36 Q6,-24 12,-12 M24,-34 Q26,-22 30,-14', 4)
    a.shape(smooth([(26, -6), (44, -4), (45, 12), (30, 16)]), GOLD, shades=[(rrect_d(30, 8, 40, 20, 0), GOLD_D)], width=5)
    return a.svg()


def mallet():
    """Drawn in sheet pixels (its scales are nearly even) with its top-left at (0, 0)."""
    a = Art(5)
    # shaft from under the head to a knob; the grip sits at (156, 333)
    a.shape(rrect_d(136, 140, 40, 260, 14), '#e8a55a', shades=[(rrect_d(136, 140, 14, 270, 0), '#c07a3a')],
            lights=[(rrect_d(162, 150, 7, 160, 3), '#ffd08a')])
    a.shape(rrect_d(130, 290, 52, 96, 14), RED, shades=[(rrect_d(126, 290, 20, 100, 0), RED_D)])
    a.line('M132,312 L180,300 M132,338 L180,326 M132,364 L180,352', 4)
    a.shape(ellipse_d(156, 400, 30, 15), GOLD, shades=[(rrect_d(120, 404, 80, 30, 0), GOLD_D)])
    # the head: a steel barrel with gold bands and a glowing core, about the size of her head
    a.shape(rrect_d(64, 32, 192, 112, 30), FOG, shades=[(rrect_d(50, 106, 220, 60, 0), FOG_D)],
            lights=[(rrect_d(80, 42, 160, 14, 7), '#e6f2ff')])
    for x0 in (38, 238):
        a.shape(rrect_d(x0, 18, 43, 140, 17), GOLD, shades=[(rrect_d(x0 - 4, 112, 60, 60, 0), GOLD_D)],
                lights=[(rrect_d(x0 + 9, 28, 10, 64, 5), '#fff3c0')])
    a.shape(rrect_d(126, 30, 60, 116, 14), RED, shades=[(rrect_d(120, 108, 80, 60, 0), RED_D)])
    a.shape('M163,44 L140,92 L157,92 L149,132 L180,78 L162,78 L172,44 Z', AQUA, width=4)
    return '<g transform="translate(1390,455)">%s</g>' % a.svg()


SUIT = [
    ('SHIRT', (99, 12, 296, 429), (136, 342), (0.911, 0.557), 0, shirt),
    ('BELT', (475, 106, 385, 299), (210, 70), (0.641, 0.48), 0, belt),
    ('LEG', (984, 12, 259, 435), (104, 107), (0.695, 0.334), seg_rot((104, 107), (185, 389), 0.695, 0.334), thigh),
    ('CALF', (1466, 11, 176, 424), (105, 41), (0.689, 0.294), seg_rot((105, 41), (61, 383), 0.689, 0.294), calf),
    ('SHOE', (63, 502, 357, 338), (104, 71), (0.494, 0.424), 0, shoe),
    ('SLEEVE', (525, 478, 269, 383), (124, 87), (0.467, 0.384), 0, sleeve),
    ('HAND', (983, 504, 263, 353), (135, 136), (0.401, 0.369), -0.2, glove),
]


def suit_svg():
    body = ''.join(piece(r, p, s, rot, fn()) for _, r, p, s, rot, fn in SUIT) + mallet()
    return document(1712, 888, body)


# ---------------------------------------------------------------- the faces
def eye_open(a, cx, cy, rx, ry, iris=CYAN, iris_d=CYAN_D):
    d = ellipse_d(cx, cy, rx, ry)
    a.shape(d, INK, shades=[(ellipse_d(cx, cy + ry * 0.45, rx * 0.95, ry * 0.7), iris_d),
                            (ellipse_d(cx, cy + ry * 0.62, rx * 0.7, ry * 0.42), iris)], width=4)
    a.fill(ellipse_d(cx - rx * 0.32, cy - ry * 0.4, rx * 0.38, ry * 0.28), '#ffffff')
    a.fill(ellipse_d(cx + rx * 0.35, cy + ry * 0.3, rx * 0.16, ry * 0.12), '#ffffff')


def hero_head(state):
    a = Art(W)
    # back hair, behind the face
    a.shape(smooth([(-110, -380), (-226, -330), (-272, -200), (-262, -70), (-218, 26), (-146, 44),
                    (-96, -20), (40, -120), (160, -250), (110, -360)]), HAIR,
            shades=[(smooth([(-300, -150), (-200, -110), (-150, 60), (-300, 60)]), HAIR_D)])
    face = smooth([(-148, -250), (-176, -140), (-156, -30), (-90, 28), (14, 44), (120, 26), (196, -40),
                   (222, -140), (206, -250), (40, -286)])
    a.shape(face, SKIN, shades=[(smooth([(-200, -200), (-110, -180), (-100, -40), (-20, 60), (-200, 60)]), SKIN_D)],
            lights=[(ellipse_d(150, -200, 40, 22), SKIN_L)])
    # ear and side lock
    a.shape(ellipse_d(-112, -118, 28, 36), SKIN, shades=[(ellipse_d(-104, -112, 12, 18), SKIN_D)], width=5)
    a.shape(smooth([(-166, -250), (-130, -240), (-136, -140), (-150, -60), (-176, -120)]), HAIR,
            shades=[(smooth([(-190, -200), (-150, -190), (-160, -40), (-190, -50)]), HAIR_D)], width=5)
    # cheeks
    flush = 0.55 if state == 3 else 0.35
    a.fill(ellipse_d(-10, -62, 38, 20), RED, flush)
    a.fill(ellipse_d(182, -64, 16, 15), RED, flush)
    # eyes and brows
    if state == 0:
        eye_open(a, 36, -128, 34, 48)
        eye_open(a, 160, -126, 27, 46)
        a.line('M6,-196 Q36,-210 66,-198', 6)
        a.line('M138,-194 Q160,-206 184,-196', 6)
    elif state == 1:
        a.line('M2,-122 Q36,-96 70,-122', 9)
        a.line('M134,-120 Q160,-98 186,-120', 9)
        a.line('M8,-180 Q36,-192 64,-182', 6)
        a.line('M138,-178 Q160,-190 184,-180', 6)
    elif state == 2:
        a.line('M8,-156 L58,-126 L8,-96', 11)
        a.line('M186,-154 L140,-124 L186,-94', 11)
        a.line('M0,-200 L64,-178', 8)
        a.line('M200,-200 L140,-178', 8)
        a.shape(smooth([(-150, -300), (-130, -250), (-150, -230), (-170, -250)]), AQUA, width=5)
    else:
        for cx, rx in ((38, 34), (160, 27)):
            cid = uid('e')
            a.add('<clipPath id="%s"><path d="M%s,-150 L%s,-126 L%s,-60 L%s,-60 Z"/></clipPath>'
                  % (cid, f(cx - 60), f(cx + 60), f(cx + 60), f(cx - 60)))
            a.add('<g clip-path="url(#%s)">' % cid)
            eye_open(a, cx, -118, rx, 44, RED, RED_D)
            a.add('</g>')
        a.line('M-6,-176 L74,-136', 14)
        a.line('M206,-176 L136,-140', 14)
    # mouth
    if state == 0:
        a.line('M92,-46 Q112,-28 134,-48', 6)
    elif state == 1:
        a.line('M90,-48 Q112,-22 136,-50', 6)
    elif state == 2:
        d = rrect_d(76, -62, 70, 34, 12)
        a.shape(d, MILK, width=5)
        a.line('M78,-45 H144 M100,-60 V-30 M122,-60 V-30', 4)
    else:
        d = smooth([(70, -58), (112, -64), (150, -52), (140, 0), (108, 16), (80, 0)])
        a.shape(d, '#5a1430', shades=[(ellipse_d(110, 10, 30, 18), RED)], width=6)
        a.fill(rrect_d(80, -60, 64, 12, 5), '#ffffff')
    # bangs under the brim
    a.shape(smooth([(-152, -252), (-90, -262), (60, -268), (208, -254), (210, -206), (176, -176),
                    (140, -214), (96, -178), (46, -218), (-6, -184), (-56, -224), (-114, -196)]), HAIR,
            shades=[(smooth([(-160, -280), (220, -280), (220, -236), (-160, -236)]), HAIR_D)],
            lights=[(smooth([(0, -226), (90, -228), (60, -218)]), HAIR_L)])
    if state == 3:  # hair bristling out from under the hat
        a.shape(smooth([(-200, -300), (-268, -330), (-236, -276), (-276, -256), (-214, -246)], t=0.4), HAIR,
                shades=[(rrect_d(-290, -270, 100, 40, 0), HAIR_D)], width=5)
    # the hard hat with its headlamp
    dome = smooth([(-216, -256), (-208, -350), (-116, -410), (30, -416), (160, -378), (214, -302), (206, -256)])
    a.shape(dome, GOLD, shades=[(smooth([(-240, -330), (-120, -300), (100, -290), (240, -300), (240, -240), (-240, -240)]), GOLD_D)],
            lights=[(smooth([(-90, -400), (10, -420), (-20, -404), (-110, -380)]), '#fff3b8')])
    a.shape(smooth([(-30, -412), (20, -414), (40, -270), (-20, -268)]), MILK, width=5)
    a.shape(smooth([(-230, -262), (-200, -284), (100, -290), (226, -272), (230, -248), (196, -234), (-200, -240)]),
            GOLD, shades=[(rrect_d(-260, -258, 520, 40, 0), GOLD_D)])
    a.shape(ellipse_d(160, -334, 40, 36), MILK, shades=[(ellipse_d(160, -320, 42, 20), MILK_D)], width=6)
    a.shape(ellipse_d(162, -334, 26, 24), AQUA, lights=[(ellipse_d(154, -342, 10, 8), '#ffffff')], width=5)
    return a.svg()


def tail_hanging():
    a = Art(W)
    d = smooth([(26, -60), (38, 30), (10, 150), (-50, 280), (-120, 380), (-196, 420), (-170, 370), (-200, 300),
                (-186, 180), (-140, 70), (-90, -10), (-50, -70)])
    a.shape(d, HAIR, shades=[(smooth([(-300, 150), (-200, 160), (-120, 300), (-150, 460), (-300, 460)]), HAIR_D)],
            lights=[(smooth([(-10, 20), (10, 60), (-40, 240), (-40, 140)]), HAIR_L)])
    a.line('M-60,60 Q-140,200 -150,340', 5, HAIR_D)
    a.shape(smooth([(-30, -40), (32, -30), (32, 20), (-36, 8)]), AQUA, shades=[(rrect_d(-50, 0, 100, 30, 0), AQUA_D)], width=6)
    return a.svg()


def tail_flying():
    a = Art(W)
    d = smooth([(60, -30), (50, 70), (-40, 112), (-190, 90), (-330, -10), (-404, -260), (-300, -200),
                (-190, -150), (-70, -110)])
    a.shape(d, HAIR, shades=[(smooth([(-420, -100), (-260, 40), (-100, 60), (-100, 140), (-420, 140)]), HAIR_D)],
            lights=[(smooth([(-60, -80), (-200, -110), (-300, -150), (-200, -90)]), HAIR_L)])
    a.line('M-80,40 Q-220,20 -320,-120', 5, HAIR_D)
    a.shape(smooth([(20, -60), (50, 10), (6, 40), (-20, -30)]), AQUA, shades=[(rrect_d(-30, 10, 90, 40, 0), AQUA_D)], width=6)
    return a.svg()


FACES = [
    ((53, 12, 444, 427), (237, 373), (1.23, 1.205), lambda: hero_head(0)),
    ((534, 12, 444, 427), (237, 373), (1.23, 1.205), lambda: hero_head(1)),
    ((53, 529, 444, 427), (237, 368), (1.23, 1.205), lambda: hero_head(2)),
    ((534, 529, 444, 448), (237, 377), (1.23, 1.205), lambda: hero_head(3)),
    # the ponytails at the scales the pose gives them
    ((1088, 2, 332, 508), (283, 98), (1.09, 1.08), tail_hanging),
    ((991, 520, 542, 446), (409, 300), (1.04, 0.963), tail_flying),
]


def faces_svg():
    return document(1536, 984, ''.join(piece(r, p, s, 0, fn()) for r, p, s, fn in FACES))



# ---------------------------------------------------------------- the crew
CREW = {
    # hair, hair shade, hair light, iris, shirt, shirt shade, apron, apron shade, trousers, trousers shade
    'gold': ('#b8663a', '#86432a', '#e69a66', '#f0a020', MILK, MILK_D, GOLD, GOLD_D, '#5b6fd8', '#4152ad'),
    'teal': ('#2ec9be', '#18948c', '#92f3ea', '#2a8fd6', FOG, FOG_D, '#43d6c7', '#22a497', VIOLET, VIOLET_D),
    'green': ('#8ade58', '#55a83b', '#c5f59a', '#3aa04a', '#ffe9b0', '#e8c778', VIOLET, VIOLET_D, '#3b4d9c', '#2c3a7c'),
}
# Outer edge of each crew member's hair, in head units (origin at the neck,
# about 540 wide, y up): the head patches are cut along it.
HAIR_EDGE = {
    'gold': [(-60, -396), (-170, -390), (-262, -270), (-276, -130), (-250, -10), (-180, 40), (-70, 56),
             (60, 56), (170, 30), (236, -60), (262, -190), (236, -320), (130, -390)],
    'teal': [(-40, -396), (-180, -372), (-262, -280), (-278, -140), (-262, 20), (-170, 56), (-60, 56),
             (60, 56), (170, 40), (240, 0), (262, -150), (236, -310), (120, -390)],
    'green': [(-30, -400), (-120, -380), (-220, -396), (-230, -300), (-270, -200), (-250, -40), (-160, 40),
              (-60, 56), (60, 56), (170, 30), (236, -60), (280, -230), (200, -330), (150, -398), (40, -370)],
}


def crew_head(who, mood):
    hair, hair_d, hair_l, iris, *_ = CREW[who]
    a = Art(W)
    edge = HAIR_EDGE[who]
    if who == 'gold':  # a bun at the back, tied with a gold ribbon
        a.shape(ellipse_d(-200, -318, 70, 64), hair, shades=[(ellipse_d(-220, -290, 60, 44), hair_d)])
        a.shape(smooth([(-150, -330), (-110, -372), (-96, -318), (-130, -300)]), GOLD, width=5)
    a.shape(smooth(edge), hair, shades=[(smooth([(-300, -200), (-160, -170), (-120, 80), (-300, 80)]), hair_d)],
            lights=[(smooth([(-120, -370), (40, -390), (-20, -372), (-150, -340)]), hair_l)])
    face = smooth([(-150, -250), (-176, -140), (-150, -30), (-80, 26), (20, 44), (120, 26), (192, -40),
                   (214, -140), (196, -250), (40, -286)])
    a.shape(face, SKIN, shades=[(smooth([(-200, -200), (-110, -180), (-100, -40), (-20, 60), (-200, 60)]), SKIN_D)],
            lights=[(ellipse_d(150, -200, 36, 20), SKIN_L)])
    a.shape(ellipse_d(-112, -118, 28, 36), SKIN, shades=[(ellipse_d(-104, -112, 12, 18), SKIN_D)], width=5)
    # bangs
    if who == 'green':
        bangs = [(-160, -250), (-100, -300), (60, -300), (200, -262), (196, -200), (150, -230), (120, -186),
                 (70, -232), (20, -190), (-30, -236), (-90, -196)]
    elif who == 'teal':
        bangs = [(-160, -240), (-100, -292), (60, -300), (206, -254), (214, -150), (170, -200), (110, -206),
                 (20, -206), (-60, -212), (-120, -190)]
    else:
        bangs = [(-160, -240), (-80, -300), (80, -300), (210, -250), (200, -200), (140, -226), (60, -196),
                 (0, -230), (-70, -200), (-120, -208)]
    a.shape(smooth(bangs, t=0.6), hair, shades=[(smooth([(-180, -300), (230, -300), (230, -270), (-180, -270)]), hair_d)],
            lights=[(smooth([(-20, -280), (90, -282), (60, -270)]), hair_l)])
    a.fill(ellipse_d(-10, -62, 38, 20), RED, 0.35 if mood != 'gasp' else 0.2)
    a.fill(ellipse_d(178, -64, 16, 15), RED, 0.35 if mood != 'gasp' else 0.2)
    if mood == 'joy':
        a.line('M4,-118 Q36,-158 68,-118', 10)
        a.line('M134,-116 Q160,-152 186,-116', 10)
        a.shape(smooth([(74, -54), (150, -58), (140, -10), (110, 6), (84, -12)]), '#5a1430',
                shades=[(ellipse_d(112, 4, 26, 14), RED)], width=6)
    elif mood == 'gasp':
        for cx, rx in ((36, 36), (160, 29)):
            a.shape(ellipse_d(cx, -128, rx, 50), '#ffffff', width=6)
            a.fill(ellipse_d(cx + 4, -124, rx * 0.36, 16), INK)
        a.line('M0,-212 Q36,-232 70,-214', 7)
        a.line('M136,-210 Q160,-228 186,-212', 7)
        a.shape(ellipse_d(110, -30, 22, 30), '#5a1430', shades=[(ellipse_d(110, -8, 16, 10), RED)], width=6)
        a.shape(smooth([(226, -250), (246, -200), (226, -180), (208, -204)]), AQUA, width=5)
    else:
        eye_open(a, 40, -126, 34, 48, iris, iris)
        eye_open(a, 162, -124, 27, 46, iris, iris)
        a.line('M8,-196 Q38,-210 68,-198', 6)
        a.line('M140,-194 Q162,-206 186,-196', 6)
        a.line('M96,-44 Q114,-30 132,-46', 6)
    # each crew member's mark
    if who == 'gold':
        a.shape('M-40,-330 L-10,-380 L-16,-346 L20,-352 L-12,-296 L-6,-330 Z', AQUA, width=5)
    elif who == 'teal':
        a.shape(rrect_d(-10, -166, 100, 82, 34), 'none', width=9)
        a.shape(rrect_d(120, -166, 84, 80, 32), 'none', width=9)
        a.line('M90,-130 L120,-130', 9)
        a.fill(rrect_d(-4, -160, 88, 70, 30), '#ffffff', 0.25)
    else:
        a.shape(rrect_d(-176, -336, 386, 40, 16), INK, width=5)
        for cx in (30, 150):
            a.shape(ellipse_d(cx, -318, 50, 42), GOLD, width=6)
            a.shape(ellipse_d(cx, -318, 34, 28), AQUA, lights=[(ellipse_d(cx - 10, -326, 12, 8), '#ffffff')], width=5)
    return a.svg()


# The crew's heads sit a little lower over the neck than the heroine's.
HEAD_SQUASH = 0.92


def head_at(who, mood, pivot, k):
    return '<g transform="translate(%s,%s) scale(%s,%s)">%s</g>' % (
        f(pivot[0]), f(pivot[1]), '%.5f' % k, '%.5f' % (k * HEAD_SQUASH), crew_head(who, mood))


def expand(pts, centre, by):
    out = []
    for x, y in pts:
        dx, dy = x - centre[0], y - centre[1]
        n = math.hypot(dx, dy) or 1
        out.append((x + dx / n * by, y + dy / n * by))
    return out


# The full figure: picture pixels. These points are the runner rig's anchors:
# neck (head pivot), waist (apron pivot) and the near shoulder (sleeve pivot).
NECK, WAIST, SHOULDER = (147, 160), (157, 281), (91, 189)
FULL_SCALE = 1 / 2.53
SLEEVE_EDGE = [(74, 182), (91, 176), (110, 182), (120, 200), (122, 226), (118, 254), (91, 262), (64, 254),
               (60, 226), (62, 200)]
APRON_EDGE = [(116, 190), (150, 184), (186, 188), (204, 204), (206, 250), (214, 300), (214, 332), (160, 340),
              (104, 332), (104, 300), (110, 250)]


def crew_full(who):
    hair, hair_d, hair_l, iris, shirt, shirt_d, apron, apron_d, pants, pants_d = CREW[who]
    a = Art(3)
    # far arm, behind the body
    a.shape(rrect_d(200, 196, 34, 70, 16), shirt, shades=[(rrect_d(200, 230, 40, 40, 0), shirt_d)])
    a.shape(rrect_d(208, 258, 20, 40, 10), SKIN, shades=[(rrect_d(200, 280, 40, 20, 0), SKIN_D)])
    a.shape(ellipse_d(218, 304, 14, 13), GOLD, shades=[(ellipse_d(214, 312, 14, 8), GOLD_D)])
    # legs and boots
    for x0, far in ((128, False), (166, True)):
        col, cold = (pants_d, pants_d) if far else (pants, pants_d)
        a.shape(rrect_d(x0, 318, 32, 104, 12), col, shades=[(rrect_d(x0 - 4, 318, 14, 110, 0), cold)])
        a.shape(smooth([(x0 - 2, 416), (x0 + 34, 414), (x0 + 52, 430), (x0 + 52, 450), (x0 - 4, 452)], t=0.5),
                MILK, shades=[(rrect_d(x0 - 10, 440, 80, 20, 0), RED)])
    # neck and torso
    a.shape(rrect_d(136, 150, 28, 44, 10), SKIN, shades=[(rrect_d(130, 150, 40, 20, 0), SKIN_D)])
    a.shape(smooth([(112, 196), (150, 186), (192, 192), (206, 230), (204, 290), (200, 324), (156, 330),
                    (112, 324), (106, 290), (106, 230)]), shirt, shades=[(rrect_d(96, 290, 120, 50, 0), shirt_d)])
    # the apron, with its straps, pocket and a wrench on it
    a.shape(smooth([(124, 214), (190, 214), (194, 260), (210, 300), (212, 330), (158, 338), (106, 330),
                    (106, 300), (120, 260)]), apron, shades=[(smooth([(96, 250), (140, 260), (150, 350), (96, 350)]), apron_d)])
    a.line('M124,216 L120,196 M190,216 L192,194', 6)
    a.line('M124,216 L120,196 M190,216 L192,194', 3, apron)
    a.shape(rrect_d(132, 286, 52, 30, 8), apron_d)
    a.shape('M150,256 L170,236 M164,230 a8,8 0 1,0 12,12', 'none', width=5)
    a.line('M150,256 L170,236', 3, MILK)
    a.shape(rrect_d(104, 268, 108, 10, 3), INK, width=2)
    # near arm: the sleeve the runner rig cuts out, then forearm and glove
    a.shape(rrect_d(84, 248, 18, 38, 9), SKIN, shades=[(rrect_d(80, 270, 30, 20, 0), SKIN_D)])
    a.shape(ellipse_d(93, 292, 15, 14), GOLD, shades=[(ellipse_d(89, 300, 15, 8), GOLD_D)])
    a.shape(smooth([(76, 188), (91, 182), (108, 188), (116, 206), (116, 236), (110, 252), (91, 256), (72, 252),
                    (66, 236), (66, 206)]), shirt, shades=[(smooth([(60, 210), (84, 214), (86, 260), (60, 260)]), shirt_d)])
    a.shape(rrect_d(70, 238, 44, 12, 5), apron, width=2.5)
    a.add(head_at(who, 'look', NECK, FULL_SCALE))
    return document(300, 464, a.svg())


MOODS = {'look': ((157, 192), 1 / 2.12), 'joy': ((178, 184), 1 / 2.08), 'gasp': ((166, 200), 1 / 2.09)}


def crew_mood(who, mood):
    pivot, k = MOODS[mood]
    shirt, shirt_d, apron = CREW[who][4], CREW[who][5], CREW[who][6]
    a = Art(3)
    # shoulders for the portrait; the runner rig cuts only the head
    x, y = pivot
    a.shape(smooth([(x - 104, y + 90), (x - 92, y + 46), (x - 40, y + 24), (x + 40, y + 24), (x + 92, y + 46),
                    (x + 104, y + 90)], closed=False) + ' Z', shirt, shades=[(rrect_d(x - 110, y + 70, 220, 40, 0), shirt_d)])
    a.shape(smooth([(x - 34, y + 90), (x - 30, y + 60), (x + 30, y + 60), (x + 34, y + 90)], closed=False) + ' Z', apron)
    a.shape(rrect_d(x - 16, y - 10, 32, 46, 12), SKIN, shades=[(rrect_d(x - 20, y - 10, 40, 18, 0), SKIN_D)])
    a.add(head_at(who, mood, pivot, k))
    return document(340, 302, a.svg())


def outline_points(who, mood):
    """Cut-out polygons for the runner rig, in picture pixels."""
    pivot, k = (NECK, FULL_SCALE) if mood is None else MOODS[mood]
    edge = expand(HAIR_EDGE[who], (0, -190), 16)
    if who == 'gold':  # around the bun
        edge = edge[:1] + [(-200, -400), (-284, -330)] + edge[3:]
    return [(round(pivot[0] + x * k), round(pivot[1] + y * k * HEAD_SQUASH)) for x, y in edge]


def write_outlines():
    lines = ['# Cut-out outlines for the runner rig, in picture pixels (x y pairs).',
             '# Written by make_figures.py with the pictures; the rig keeps a copy.']
    lines.append('crew_gold head ' + ' '.join('%d %d' % p for p in outline_points('gold', None)))
    for mood in ('look', 'joy', 'gasp'):
        lines.append('crew_gold_%s head ' % mood + ' '.join('%d %d' % p for p in outline_points('gold', mood)))
    lines.append('crew_gold apron ' + ' '.join('%d %d' % p for p in APRON_EDGE))
    lines.append('crew_gold sleeve ' + ' '.join('%d %d' % p for p in SLEEVE_EDGE))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'crew_gold_outlines.txt'), 'w') as fh:
        fh.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    write('suit.svg', suit_svg())
    write('faces.svg', faces_svg())
    for who in CREW:
        write('crew_%s.svg' % who, crew_full(who))
        for mood in MOODS:
            write('crew_%s_%s.svg' % (who, mood), crew_mood(who, mood))
    write_outlines()
