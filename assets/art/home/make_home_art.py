#!/usr/bin/env python3
"""Writes the home town's pictures as SVG sources beside the other art:
castle_atlas.svg (the crash site, the camp pieces, the city, the supply ship and
the sky band, in one 1080 x 1600 atlas), tank.svg, and the atlas's cut-out corner
lists (castle_atlas_outlines.txt), which src/home/castle_atlas.h keeps a copy of.
Run from anywhere: python3 assets/art/home/make_home_art.py"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
INK = "#091733"

# The cut-outs, in atlas pixels. The code keeps the same lists.
OUTLINES = {
    "CITY_FULL": [(0, 0), (1080, 0), (1080, 848), (0, 848)],
    "CITY_LOW": [(0, 848), (0, 560), (140, 560), (140, 500), (300, 500), (300, 540), (420, 540), (420, 430),
                 (470, 430), (470, 320), (660, 320), (660, 430), (720, 430), (720, 540), (960, 540), (960, 500),
                 (1080, 500), (1080, 848)],
    "CITY_TOWER": [(0, 848), (0, 560), (140, 560), (140, 500), (300, 500), (300, 540), (420, 540), (420, 430),
                   (470, 430), (470, 320), (660, 320), (660, 430), (720, 430), (720, 540), (760, 540), (760, 200),
                   (790, 160), (810, 86), (830, 160), (860, 200), (860, 540), (960, 540), (960, 500), (1080, 500),
                   (1080, 848)],
    "POD": [(20, 1282), (34, 1170), (110, 1096), (250, 1074), (372, 1116), (414, 1214), (404, 1282)],
    "CAMP_LEFT": [(430, 1290), (430, 1232), (560, 1226), (560, 1290)],
    "CAMP_SECOND": [(560, 1290), (560, 1030), (598, 984), (664, 984), (700, 1030), (700, 1290)],
    "CAMP_SECOND_FLAT": [(560, 1290), (560, 1226), (700, 1226), (700, 1290)],
    "CAMP_WORKSHOP": [(700, 1290), (700, 1020), (728, 962), (780, 928), (832, 962), (860, 1020), (860, 1290)],
    "CAMP_THIRD": [(860, 1290), (860, 980), (898, 900), (958, 872), (1014, 900), (1050, 980), (1050, 1290)],
    "CAMP_THIRD_FLAT": [(860, 1290), (860, 1226), (1050, 1226), (1050, 1290)],
    "CAMP_RIGHT": [(1050, 1290), (1050, 1226), (1080, 1232), (1080, 1290)],
    "SHIP": [(20, 1356), (66, 1314), (200, 1316), (244, 1356), (200, 1398), (66, 1398)],
}


def rect(x, y, w, h, fill, rx=0, sw=5, stroke=INK, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}" {extra}/>')


def poly(points, fill, sw=5, stroke=INK, extra=""):
    pts = " ".join(f"{x},{y}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" {extra}/>'


def circle(cx, cy, r, fill, sw=4, stroke=INK, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>'


def window(cx, cy, w=34, h=44, glass="#2a3d6e"):
    """A window frame the code lights or shutters; the glass stays dark in the picture."""
    return (rect(cx - w / 2, cy - h / 2, w, h, glass, 6, 4)
            + f'<line x1="{cx}" y1="{cy - h / 2}" x2="{cx}" y2="{cy + h / 2}" stroke="{INK}" stroke-width="3"/>')


def lit(cx, cy, w=22, h=28):
    return rect(cx - w / 2, cy - h / 2, w, h, "#ffd77a", 4, 3)


def ground(x0, x1, top, bottom):
    craters = "".join(
        f'<ellipse cx="{x}" cy="{top + 26 + (i % 3) * 10}" rx="{14 + (i % 4) * 5}" ry="{5 + (i % 3) * 2}" fill="#2c3d6a"/>'
        for i, x in enumerate(range(x0 + 30, x1 - 20, 70)))
    return (f'<path d="M{x0},{bottom} L{x0},{top + 8} C{x0 + (x1 - x0) * 0.3},{top - 6} {x0 + (x1 - x0) * 0.6},{top + 12} {x1},{top + 2} L{x1},{bottom} Z" '
            f'fill="#4a5d8e" stroke="{INK}" stroke-width="5"/>' + craters)


def city():
    s = []
    # Sky glow behind the skyline (kept faint so the sky sheet shows through).
    # The fifth building's tower, behind the right block.
    s.append(poly([(770, 560), (770, 204), (792, 164), (810, 90), (828, 164), (850, 204), (850, 560)], "#6b7fb8"))
    s.append(rect(784, 230, 52, 20, "#3edaf4", 6, 3))
    s.append(rect(784, 300, 52, 20, "#3edaf4", 6, 3))
    s.append(circle(810, 100, 9, "#ffdb61", 3))
    # Observatory on top of the keep (finished town only).
    s.append(rect(500, 250, 130, 74, "#8a9ed6", 12))
    s.append('<path d="M484,256 A82,82 0 0 1 646,256 Z" fill="#cdd9f5" stroke="#091733" stroke-width="5"/>')
    s.append(f'<line x1="520" y1="196" x2="600" y2="140" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>')
    s.append(f'<line x1="520" y1="196" x2="600" y2="140" stroke="#fff5d9" stroke-width="8" stroke-linecap="round"/>')
    s.append(window(552, 212, 30, 36))
    # The keep (crew 2's window) and the castle walls with a gate.
    s.append(rect(474, 322, 182, 150, "#9cb0e4", 6))
    for x in range(474, 656, 36):
        s.append(rect(x, 306, 22, 22, "#9cb0e4", 3, 4))
    s.append(window(562, 372, 36, 46))
    s.append(rect(424, 432, 292, 340, "#7f93cc", 8))
    for x in range(424, 716, 40):
        s.append(rect(x, 416, 26, 22, "#7f93cc", 3, 4))
    s.append('<path d="M520,772 L520,680 A50,50 0 0 1 620,680 L620,772 Z" fill="#2a3560" stroke="#091733" stroke-width="5"/>')
    s.append(circle(570, 520, 26, "#ffdb61", 5))
    s.append(f'<path d="M556,520 L568,532 L588,508" fill="none" stroke="{INK}" stroke-width="5"/>')
    # Left: a low store, a garden dome, the crew 0 house.
    s.append(rect(20, 568, 118, 200, "#62779f", 8))
    s.append(rect(40, 610, 76, 20, "#ffb03a", 6, 3))
    s.append('<path d="M146,770 L146,600 A74,96 0 0 1 294,600 L294,770 Z" fill="#5fb39a" stroke="#091733" stroke-width="5"/>')
    s.append('<path d="M160,600 A60,84 0 0 1 280,600" fill="none" stroke="#bff3e0" stroke-width="5"/>')
    s.append(poly([(300, 770), (300, 600), (364, 548), (420, 600), (420, 770)], "#e08a5a"))
    s.append(window(364, 650, 40, 50))
    s.append(rect(340, 718, 48, 52, "#5a3a2a", 6, 4))
    # Right: the crew 1 block and a low hangar.
    s.append(rect(724, 546, 232, 224, "#6f84c0", 10))
    s.append(poly([(724, 546), (840, 520), (956, 546)], "#8fa4dc"))
    s.append(window(826, 650, 40, 50))
    for x in (752, 900):
        s.append(rect(x - 14, 620, 28, 34, "#3edaf4", 5, 3))
    s.append(rect(962, 508, 108, 262, "#5b6f9e", 10))
    s.append(rect(980, 540, 72, 16, "#cd91ff", 5, 3))
    # Lamp posts and the ground.
    for x in (160, 470, 680, 1000):
        s.append(f'<line x1="{x}" y1="780" x2="{x}" y2="720" stroke="{INK}" stroke-width="6"/>')
        s.append(circle(x, 714, 9, "#ffdb61", 3))
    s.append(ground(10, 1070, 770, 840))
    return "".join(s)


def pod():
    s = []
    s.append(ground(20, 414, 1238, 1282))
    for x, y, r in ((70, 1250, 20), (380, 1248, 24), (330, 1262, 14)):
        s.append(circle(x, y, r, "#6a7aa8", 4))
    # The capsule lies tilted in the rubble.
    s.append('<g transform="rotate(-14 220 1180)">')
    s.append(rect(96, 1112, 250, 118, "#e9eef9", 56))
    s.append(rect(120, 1128, 60, 44, "#2a3d6e", 18, 4))
    s.append(rect(200, 1126, 70, 80, "#ffb03a", 10, 4))
    s.append(f'<path d="M206,1150 L264,1150 M206,1172 L264,1172" stroke="{INK}" stroke-width="4"/>')
    s.append(poly([(340, 1140), (384, 1120), (384, 1222), (340, 1204)], "#ff6373"))
    s.append('</g>')
    s.append(f'<path d="M150,1104 L170,1090 L182,1110 M290,1094 L306,1080 L318,1100" fill="none" stroke="{INK}" stroke-width="5"/>')
    return "".join(s)


def camp():
    s = []
    s.append(ground(436, 1070, 1226, 1286))
    # Second building: the tow garage with a crane.
    s.append(rect(566, 1040, 128, 190, "#7aa0d8", 8))
    s.append(poly([(566, 1040), (600, 990), (662, 990), (694, 1040)], "#5a7cc0"))
    s.append(rect(586, 1120, 88, 110, "#33436e", 6, 4))
    for y in range(1136, 1226, 18):
        s.append(f'<line x1="590" y1="{y}" x2="670" y2="{y}" stroke="#5a6f9e" stroke-width="4"/>')
    s.append(window(630, 1070, 30, 30))
    # The workshop: a round-roofed hut with its door and sign.
    s.append('<path d="M706,1230 L706,1022 C712,990 740,940 780,934 C820,940 848,990 854,1022 L854,1230 Z" fill="#ffb865" stroke="#091733" stroke-width="6"/>')
    s.append('<path d="M722,1020 C738,984 760,956 780,952" fill="none" stroke="#ffe0a6" stroke-width="6"/>')
    s.append(rect(740, 1140, 80, 90, "#5a3a2a", 10, 5))
    s.append(circle(757, 1090, 22, "#70f9ff", 5))
    s.append(f'<path d="M748,1090 L766,1090 M757,1081 L757,1099" stroke="{INK}" stroke-width="4"/>')
    s.append(rect(800, 1060, 38, 30, "#2a3d6e", 6, 4))
    # Third building: the sea-camp with its beacon mast.
    s.append(rect(868, 982, 176, 248, "#8b7fd0", 10))
    s.append(poly([(868, 982), (900, 906), (958, 880), (1016, 906), (1044, 982)], "#a99cf0"))
    s.append(f'<line x1="958" y1="884" x2="958" y2="930" stroke="{INK}" stroke-width="6"/>')
    s.append(window(910, 1050, 34, 40))
    s.append(window(1000, 1050, 34, 40))
    s.append(rect(930, 1140, 56, 90, "#3a2f60", 8, 4))
    # The right edge of the ground.
    return "".join(s)


def ship():
    s = []
    s.append(poly([(30, 1356), (70, 1322), (196, 1322), (236, 1356), (196, 1390), (70, 1390)], "#dfe9f8"))
    s.append(rect(96, 1336, 60, 24, "#2a3d6e", 10, 4))
    s.append(poly([(70, 1322), (96, 1314), (150, 1314), (170, 1322)], "#ffb03a", 4))
    s.append(circle(206, 1356, 10, "#ffdb61", 3))
    return "".join(s)


def sky_band():
    return ('<rect x="6" y="1424" width="1068" height="170" rx="10" fill="url(#band)"/>'
            + "".join(f'<circle cx="{12 + (i * 173) % 1050}" cy="{1440 + (i * 61) % 140}" r="{1.5 + (i % 3)}" fill="#fff5d9" opacity="0.8"/>'
                      for i in range(40)))


def atlas():
    defs = ('<defs>'
            '<linearGradient id="citysky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3edaf4" stop-opacity="0"/>'
            '<stop offset="0.7" stop-color="#3e6fd4" stop-opacity="0.10"/>'
            '<stop offset="1" stop-color="#3e6fd4" stop-opacity="0.0"/></linearGradient>'
            '<linearGradient id="band" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#0a1a44" stop-opacity="0"/>'
            '<stop offset="0.45" stop-color="#3b2f86" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#1b6f9a" stop-opacity="0.35"/></linearGradient>'
            '</defs>')
    body = city() + pod() + camp() + ship() + sky_band()
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1600" viewBox="0 0 1080 1600">'
            '<!-- The home town atlas: the city in the top 848 rows, the crash site, the camp pieces, '
            'the supply ship and the sky band; cut by the corner lists in castle_atlas_outlines.txt. -->'
            + defs + body + '</svg>\n')


def tank():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
            '<!-- A glowing storage tank on legs. -->'
            + rect(70, 200, 16, 40, "#5a6f9e", 4, 4) + rect(170, 200, 16, 40, "#5a6f9e", 4, 4)
            + rect(56, 40, 144, 170, "#bfe8ff", 60, 6)
            + rect(76, 70, 104, 110, "#3edaf4", 40, 4)
            + '<path d="M92,96 C110,84 140,84 160,96" fill="none" stroke="#e6fdff" stroke-width="8" stroke-linecap="round"/>'
            + rect(110, 20, 36, 26, "#7b8aa8", 6, 4)
            + '</svg>\n')


def outlines():
    lines = ["# Cut-out corner lists of art/castle_atlas.png, in atlas pixels (x y pairs).",
             "# Written by make_home_art.py with the picture; src/home/castle_atlas.h keeps a copy."]
    for name, pts in OUTLINES.items():
        lines.append(name + " " + " ".join(f"{x} {y}" for x, y in pts))
    return "\n".join(lines) + "\n"


def main():
    with open(os.path.join(ART, "castle_atlas.svg"), "w") as f:
        f.write(atlas())
    with open(os.path.join(ART, "tank.svg"), "w") as f:
        f.write(tank())
    with open(os.path.join(HERE, "castle_atlas_outlines.txt"), "w") as f:
        f.write(outlines())


if __name__ == "__main__":
    main()
