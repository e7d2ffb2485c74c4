#!/usr/bin/env python3
"""Writes the game's SVG sprites (plain shapes only, for nanosvg)."""
import math
import os
import random
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sprites")
os.makedirs(OUT, exist_ok=True)

W = "#ffffff"
INK = "#2e3550"  # outline of the untinted pictures


def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def svg(name, w, h, body):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + "\n".join("  " + line for line in body) + "\n</svg>\n")
    with open(os.path.join(OUT, name + ".svg"), "w") as fh:
        fh.write(text)


def attrs(**kw):
    return " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in kw.items())


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def rect(x, y, w, h, r=0, **kw):
    rr = f' rx="{f(r)}" ry="{f(r)}"' if r else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{rr} {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" {attrs(**kw)}/>'


def polygon(pts, **kw):
    return f'<polygon points="{" ".join(f"{f(x)},{f(y)}" for x, y in pts)}" {attrs(**kw)}/>'


def hex_pts(cx, cy, r, rot=0.0):
    """Flat-top hexagon: points left and right, flat edges top and bottom."""
    return [(cx + r * math.cos(math.radians(60 * i + rot)), cy + r * math.sin(math.radians(60 * i + rot)))
            for i in range(6)]


def rounded(pts, r):
    """Closed path through pts with each corner rounded by a quadratic curve of reach r."""
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = _toward(p1, p0, r)
        b = _toward(p1, p2, r)
        d.append(("M" if i == 0 else "L") + f"{f(a[0])} {f(a[1])}")
        d.append(f"Q{f(p1[0])} {f(p1[1])} {f(b[0])} {f(b[1])}")
    return "".join(d) + "Z"


def _toward(p, q, r):
    dx, dy = q[0] - p[0], q[1] - p[1]
    ln = math.hypot(dx, dy)
    k = min(r, ln / 2) / ln
    return (p[0] + dx * k, p[1] + dy * k)


def circ_d(cx, cy, r):
    """A circle as a path (for holes with fill-rule evenodd)."""
    return (f"M{f(cx - r)} {f(cy)}a{f(r)} {f(r)} 0 1 0 {f(2 * r)} 0"
            f"a{f(r)} {f(r)} 0 1 0 {f(-2 * r)} 0Z")


def arc_d(cx, cy, r, a0, a1):
    """Arc from angle a0 to a1 (degrees, y down, clockwise when a1 > a0)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return f"M{f(x0)} {f(y0)}A{f(r)} {f(r)} 0 {large} {sweep} {f(x1)} {f(y1)}"


def rot_pts(pts, cx, cy, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def box(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


S = dict(stroke=W, stroke_linecap="round", stroke_linejoin="round", fill="none")


def stroked(width, **kw):
    return dict(S, stroke_width=width, **kw)


# ---------------------------------------------------------------- tile and board
# The tile view is a square as wide as a column; the hexagon fills its width.
HEX_R = 61
svg("hex", 128, 128, [
    # lower lip (shade of the level colour), then the face; the centre stays pure white
    path(rounded(hex_pts(64, 68, HEX_R), 12), fill="#c9c9c9"),
    path(rounded(hex_pts(64, 61, HEX_R), 12), fill=W),
])
svg("hex_wave", 128, 128, [
    path(rounded(hex_pts(64, 64, HEX_R - 3), 12), fill=W, fill_opacity="0.35"),
    path(rounded(hex_pts(64, 64, HEX_R - 3), 12), fill="none", stroke=W, stroke_width=6),
])
svg("hex_warn", 128, 128, [
    path(rounded(hex_pts(64, 64, HEX_R - 2), 12), fill="none", stroke=W, stroke_width=7),
    path(rounded(hex_pts(64, 64, HEX_R - 11), 8), fill="none", stroke=W, stroke_width=2.5,
         stroke_opacity="0.6"),
])
svg("link_bar", 256, 32, [
    # light rim around a white core, the same on both sides whatever the bar's rotation
    rect(0, 4, 256, 24, 12, fill="#d9d9d9"),
    rect(4, 8, 248, 16, 8, fill=W),
])

# Pointing hand (a cartoon glove): outline pass, fill pass, then the creases.
# The fingertip is at the top centre, the folded fingers to its right, the thumb across the front.
finger, fist, cuff = (53, 6, 22, 72, 11), (46, 48, 70, 60, 18), (56, 104, 54, 20, 6)
thumb = (50, 80, 76, 89)
hand = []
for x, y, w, h, r in (finger, fist, cuff):
    hand.append(rect(x, y, w, h, r, fill=INK, stroke=INK, stroke_width=10, stroke_linejoin="round"))
for x, y, w, h, r in (finger, fist):
    hand.append(rect(x, y, w, h, r, fill=W))
hand.append(rect(*cuff[:4], cuff[4], fill="#9fd3ff"))
hand.append(line(*thumb, stroke=INK, stroke_width=30, stroke_linecap="round"))
hand.append(line(*thumb, stroke=W, stroke_width=20, stroke_linecap="round"))
hand.append(path("M75 52V70M90 52V68M104 54V68", stroke=INK, stroke_width=4.5, stroke_linecap="round",
                 fill="none"))
svg("guide_hand", 128, 128, hand)

# ---------------------------------------------------------------- plain fills
svg("white", 16, 16, [rect(0, 0, 16, 16, fill=W)])
svg("circle", 128, 128, [circle(64, 64, 64, fill=W)])
svg("panel", 256, 256, [rect(0, 0, 256, 256, 30, fill=W)])
svg("button", 256, 96, [
    rect(0, 6, 256, 90, 42, fill="#cfcfcf"),
    rect(0, 0, 256, 88, 42, fill=W),
])
svg("shadow", 256, 256, [rect(i * 6, i * 6, 256 - 12 * i, 256 - 12 * i, 40 - 4 * i, fill="#000000",
                              fill_opacity="0.07") for i in range(6)])

# ---------------------------------------------------------------- icons (white glyphs, 128 x 128)
icons = {}

icons["btn_pause"] = [rect(36, 28, 20, 72, 10, fill=W), rect(72, 28, 20, 72, 10, fill=W)]
icons["icon_play"] = [polygon([(44, 28), (100, 64), (44, 100)], fill=W, stroke=W, stroke_width=14,
                              stroke_linejoin="round")]
icons["icon_close"] = [path("M36 36L92 92M92 36L36 92", **stroked(16))]
icons["icon_cancel"] = [circle(64, 64, 44, **stroked(12)), path("M48 48L80 80M80 48L48 80", **stroked(12))]

icons["icon_home"] = [
    polygon([(64, 18), (110, 60), (18, 60)], fill=W, stroke=W, stroke_width=10, stroke_linejoin="round"),
    path("M32 56H96V98Q96 104 90 104H74V80H54V104H38Q32 104 32 98Z", fill=W),
]


def arrow_arc(cx, cy, r, a0, a1, width, head):
    """Arc stroke from a0 to a1 with an arrow head at a1 pointing along the sweep."""
    out = [path(arc_d(cx, cy, r, a0, a1), **stroked(width))]
    ex, ey = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    sgn = 1 if a1 > a0 else -1
    # tangent in the direction of travel
    tx, ty = -math.sin(math.radians(a1)) * sgn, math.cos(math.radians(a1)) * sgn
    nx, ny = math.cos(math.radians(a1)), math.sin(math.radians(a1))
    tip = (ex + tx * head, ey + ty * head)
    b1 = (ex + nx * head * 0.9 - tx * head * 0.2, ey + ny * head * 0.9 - ty * head * 0.2)
    b2 = (ex - nx * head * 0.9 - tx * head * 0.2, ey - ny * head * 0.9 - ty * head * 0.2)
    out.append(polygon([tip, b1, b2], fill=W, stroke=W, stroke_width=6, stroke_linejoin="round"))
    return out


icons["icon_restart"] = arrow_arc(64, 66, 36, -40, 250, 14, 18)
icons["icon_undo"] = [
    path("M46 44H78A26 26 0 0 1 78 96H50", **stroked(14)),
    polygon([(22, 44), (48, 22), (48, 66)], fill=W, stroke=W, stroke_width=8, stroke_linejoin="round"),
]

bulb = [circle(64, 54, 28, fill=W), path("M46 70L82 70L76 88H52Z", fill=W, stroke=W, stroke_width=6,
                                           stroke_linejoin="round"),
        rect(50, 92, 28, 9, 4.5, fill=W), rect(54, 105, 20, 8, 4, fill=W)]
for a in (180, 225, 270, 315, 0):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    bulb.append(line(64 + 37 * c, 54 + 37 * s, 64 + 47 * c, 54 + 47 * s, **stroked(8)))
bulb.append(path(arc_d(64, 54, 16, 190, 250), stroke=W, stroke_opacity="0.45", stroke_width=5,
                 stroke_linecap="round", fill="none"))
icons["icon_light"] = bulb

ham_head = rot_pts(box(26, 18, 76, 32), 64, 64, 40)
ham_handle = rot_pts(box(56, 44, 16, 74), 64, 64, 40)
icons["icon_remove"] = [
    path(rounded(ham_handle, 7), fill=W),
    path(rounded(ham_head, 8), fill=W),
]

icons["icon_tips_video"] = [
    rect(16, 26, 96, 70, 16, **stroked(10)),
    polygon([(56, 46), (80, 61), (56, 76)], fill=W, stroke=W, stroke_width=8, stroke_linejoin="round"),
    path("M44 108H84", **stroked(10)),
]

icons["icon_theme"] = [path(
    "M64 14C96 14 116 36 116 60C116 78 104 84 92 82C80 80 74 86 78 96C82 106 76 114 62 114"
    "C34 114 12 92 12 64C12 36 34 14 64 14Z"
    + circ_d(40, 50, 9) + circ_d(64, 36, 9) + circ_d(88, 48, 9) + circ_d(36, 78, 9),
    fill=W, fill_rule="evenodd")]

icons["icon_video_reward"] = [
    rect(18, 46, 41, 18, 4, fill=W), rect(69, 46, 41, 18, 4, fill=W),
    rect(24, 68, 35, 42, 5, fill=W), rect(69, 68, 35, 42, 5, fill=W),
    path("M62 44C46 42 34 30 42 22C50 14 60 28 62 44Z", fill=W, stroke=W, stroke_width=6,
         stroke_linejoin="round"),
    path("M66 44C82 42 94 30 86 22C78 14 68 28 66 44Z", fill=W, stroke=W, stroke_width=6,
         stroke_linejoin="round"),
]

speaker = path("M20 50H38L64 28V100L38 78H20Z", fill=W, stroke=W, stroke_width=10, stroke_linejoin="round")
icons["icon_sound_on"] = [speaker, path(arc_d(68, 64, 18, -45, 45), **stroked(10)),
                          path(arc_d(68, 64, 36, -45, 45), **stroked(10))]
icons["icon_sound_off"] = [speaker, path("M82 50L108 78M108 50L82 78", **stroked(10))]

gear = []
teeth = 8
for i in range(teeth):
    base = i * 360 / teeth
    for da, r in ((-13, 52), (13, 52), (20, 38), (360 / teeth - 20, 38)):
        a = math.radians(base + da)
        gear.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
icons["icon_settings"] = [path(rounded(gear, 4) + circ_d(64, 64, 16), fill=W, fill_rule="evenodd")]

icons["icon_share"] = [path("M90 34L38 64L90 94", **stroked(9)), circle(90, 32, 16, fill=W),
                       circle(38, 64, 16, fill=W), circle(90, 96, 16, fill=W)]

# trophy with a star cut out of the cup
icons["icon_leaderboard"] = [
    path("M34 20H94V48C94 68 80 80 64 80C48 80 34 68 34 48Z" + rounded(star_pts(64, 46, 15, 6.5), 1.5),
         fill=W, fill_rule="evenodd"),
    path("M34 30H20C18 50 26 60 40 62", **stroked(8)),
    path("M94 30H108C110 50 102 60 88 62", **stroked(8)),
    rect(57, 78, 14, 18, fill=W),
    rect(38, 94, 52, 14, 5, fill=W),
]

icons["icon_more_games"] = [
    rect(20, 20, 38, 38, 11, fill=W), rect(20, 70, 38, 38, 11, fill=W), rect(70, 70, 38, 38, 11, fill=W),
    path(rounded(hex_pts(89, 39, 22), 5), fill=W),
]

icons["icon_rate"] = [
    rect(16, 58, 22, 50, 6, fill=W),
    path("M46 58L60 26C63 18 78 18 78 30L74 50H100C108 50 114 58 112 66L104 98C102 104 97 108 90 108H46Z",
         fill=W, stroke=W, stroke_width=6, stroke_linejoin="round"),
]

star_d = rounded(star_pts(64, 68, 54, 23), 6)
icons["star"] = [path(star_d, fill=W, fill_opacity="0.22", stroke=W, stroke_width=9, stroke_linejoin="round")]
icons["star_chosen"] = [path(star_d, fill=W, stroke=W, stroke_width=9, stroke_linejoin="round")]

icons["icon_later"] = [circle(64, 64, 44, **stroked(11)), path("M64 38V66L82 78", **stroked(10))]

bell_d = "M64 20C44 20 34 36 34 56V74L24 88H104L94 74V56C94 36 84 20 64 20Z"
bell = [path(bell_d, fill=W, stroke=W, stroke_width=6, stroke_linejoin="round"),
        circle(64, 98, 11, fill=W), circle(64, 18, 7, fill=W)]
icons["icon_notify_on"] = bell + [path(arc_d(64, 52, 46, 200, 230), **stroked(7)),
                                  path(arc_d(64, 52, 46, -50, -20), **stroked(7))]
icons["icon_notify_off"] = [path(bell_d, fill=W, fill_opacity="0.45", stroke=W, stroke_opacity="0.45",
                                 stroke_width=6, stroke_linejoin="round"),
                            circle(64, 98, 11, fill=W, fill_opacity="0.45"),
                            circle(64, 18, 7, fill=W, fill_opacity="0.45"),
                            path("M22 22L106 106", **stroked(11))]

icons["icon_social_a"] = [path(
    "M40 24H88C100 24 110 34 110 46V66C110 78 100 88 88 88H62L38 106L42 88H40C28 88 18 78 18 66V46"
    "C18 34 28 24 40 24Z" + circ_d(44, 56, 7) + circ_d(64, 56, 7) + circ_d(84, 56, 7),
    fill=W, fill_rule="evenodd", stroke=W, stroke_width=2, stroke_linejoin="round")]
# a plain photo camera: body with a raised top, lens cut out, flash dot
icons["icon_social_b"] = [
    path("M28 40H44L52 28H76L84 40H100C108 40 114 46 114 54V92C114 100 108 106 100 106H28"
         "C20 106 14 100 14 92V54C14 46 20 40 28 40Z" + circ_d(64, 72, 22), fill=W, fill_rule="evenodd"),
    circle(64, 72, 11, fill=W),
]

for name, body in icons.items():
    svg(name, 128, 128, body)

# ---------------------------------------------------------------- logo
LEVEL = ["#ff3dac", "#f5c137", "#1495fd", "#2bc300", "#ff8900", "#7d5bf3", "#c21e5c"]
LOGO_W, LOGO_H = 1000, 400
CAP = 130
GAP = 42
# letter widths in a 100-high box; the O is a flat-top hexagon
WIDTHS = [56, 108, 50, 64, 0, 58, 78]


def word_left():
    k = CAP / 100.0
    width = (sum(WIDTHS) + GAP * (len(WIDTHS) - 1)) * k
    return (LOGO_W - width) / 2


def letters(x0, y0):
    """Centre lines of K O L V I N A (cap height CAP, top-left at x0, y0) and each letter's left x."""
    k = CAP / 100.0
    lefts = []
    out = []
    x = x0
    for i, wdt in enumerate(WIDTHS):
        lefts.append(x)

        def P(px, py):
            return f"{f(x + px * k)} {f(y0 + py * k)}"
        out.append([
            lambda: f"M{P(0, 0)}L{P(0, 100)}M{P(56, 0)}L{P(10, 52)}L{P(56, 100)}",
            lambda: rounded(hex_pts(x + 54 * k, y0 + 50 * k, 56 * k), 10 * k),
            lambda: f"M{P(0, 0)}L{P(0, 100)}L{P(50, 100)}",
            lambda: f"M{P(0, 0)}L{P(32, 100)}L{P(64, 0)}",
            lambda: f"M{P(0, 0)}L{P(0, 100)}",
            lambda: f"M{P(0, 100)}L{P(0, 0)}L{P(58, 100)}L{P(58, 0)}",
            lambda: f"M{P(0, 100)}L{P(39, 0)}L{P(78, 100)}M{P(20, 76)}L{P(58, 76)}",
        ][i]())
        x += (wdt + GAP) * k
    return out, lefts


SW = 34  # letter stroke
OY = 150  # top of the letters


def stroke_all(ds, colour, width, **kw):
    return [path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round",
                 stroke_linejoin="round", **kw) for d in ds]


def logo_body(festive):
    ox = word_left()
    ls, lefts = letters(ox, OY)
    drop, _ = letters(ox, OY + 10)
    body = []
    # three small tiles above the end of the word
    k = CAP / 100.0
    hx = lefts[6] + 78 * k + 8
    cluster = ((hx - 36, OY - 66, LEVEL[0]), (hx, OY - 87, LEVEL[1]), (hx, OY - 45, LEVEL[2]))
    for cx, cy, _ in cluster:
        body.append(path(rounded(hex_pts(cx, cy + 5, 23), 5), fill=INK, stroke=INK, stroke_width=9,
                         stroke_linejoin="round"))
    for cx, cy, col in cluster:
        body.append(path(rounded(hex_pts(cx, cy, 22), 5), fill=col))
    body += stroke_all(drop, INK, SW + 26)
    body += stroke_all(ls, INK, SW + 26)
    body += stroke_all(ls, W, SW + 13)
    body += [path(d, fill="none", stroke=col, stroke_width=SW, stroke_linecap="round", stroke_linejoin="round")
             for d, col in zip(ls, LEVEL)]
    if festive:
        body += festive_trim(lefts)
    return body


def snowflake(cx, cy, r, width, colour, opacity="1"):
    d = []
    for i in range(6):
        a = math.radians(60 * i - 90)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        d.append(f"M{f(cx)} {f(cy)}L{f(ex)} {f(ey)}")
        bx, by = cx + r * 0.58 * math.cos(a), cy + r * 0.58 * math.sin(a)
        for s in (-1, 1):
            b = a + s * math.radians(45)
            d.append(f"M{f(bx)} {f(by)}L{f(bx + r * 0.3 * math.cos(b))} {f(by + r * 0.3 * math.sin(b))}")
    return path("".join(d), fill="none", stroke=colour, stroke_opacity=opacity, stroke_width=width,
                stroke_linecap="round")


def holly(cx, cy, s):
    out = []
    for ang in (-35, 35 + 180):
        pts = []
        # a leaf with three points on each side, along the angle
        for t, w in ((0, 0), (0.25, 0.42), (0.4, 0.22), (0.55, 0.44), (0.72, 0.24), (0.86, 0.36), (1, 0)):
            pts.append((t, w))
        side_a = [(t, w) for t, w in pts]
        side_b = [(t, -w) for t, w in reversed(pts[1:-1])]
        leaf = side_a + side_b
        c, si = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        L = 62 * s
        P = [(cx + (t * L) * c - (w * 22 * s) * si, cy + (t * L) * si + (w * 22 * s) * c) for t, w in leaf]
        out.append(polygon(P, fill="#2f9e5b", stroke=INK, stroke_width=5, stroke_linejoin="round"))
        mid = (cx + L * 0.9 * c, cy + L * 0.9 * si)
        out.append(line(cx, cy, *mid, stroke="#1f7a43", stroke_width=4, stroke_linecap="round"))
    for dx, dy in ((-9, -6), (9, -6), (0, 8)):
        out.append(circle(cx + dx * s, cy + dy * s, 11 * s, fill="#e23b3b", stroke=INK, stroke_width=4))
        out.append(circle(cx + dx * s - 3 * s, cy + dy * s - 3 * s, 3 * s, fill=W, fill_opacity="0.7"))
    return out


def snow_cap(cx, top, half):
    """A lump of snow sitting on a stroke end at (cx, top)."""
    y = top - SW / 2 - 6
    return path(f"M{f(cx - half)} {f(y + 8)}C{f(cx - half)} {f(y - 20)} {f(cx + half)} {f(y - 20)} "
                f"{f(cx + half)} {f(y + 8)}C{f(cx + half * 0.6)} {f(y + 16)} {f(cx + half * 0.35)} {f(y + 6)} "
                f"{f(cx + half * 0.1)} {f(y + 18)}C{f(cx - half * 0.15)} {f(y + 8)} {f(cx - half * 0.6)} "
                f"{f(y + 16)} {f(cx - half)} {f(y + 8)}Z",
                fill=W, stroke=INK, stroke_width=6, stroke_linejoin="round")


def festive_trim(lefts):
    k = CAP / 100.0
    out = []
    for i, dx in ((0, 0), (2, 0), (4, 0), (5, 58)):
        out.append(snow_cap(lefts[i] + dx * k, OY, 30))
    out += holly(lefts[1] + 54 * k, OY - 2, 0.95)
    for cx, cy, ro in ((lefts[0] + 20, OY - 88, 30), (lefts[0] + 84, OY - 110, 17), (lefts[3] + 32 * k, OY - 70, 20)):
        out.append(path(rounded(star_pts(cx, cy, ro, ro * 0.44), ro * 0.1), fill="#ffd24a", stroke=INK,
                        stroke_width=5, stroke_linejoin="round"))
    for cx, cy, r in ((lefts[0] - 10, OY + CAP + 80, 22), (lefts[6] + 78 * k + 6, OY + CAP + 74, 24),
                      (lefts[4] + 60, OY - 70, 16)):
        out.append(snowflake(cx, cy, r, 8, INK))
        out.append(snowflake(cx, cy, r, 4, W))
    return out


svg("logo", LOGO_W, LOGO_H, logo_body(False))
svg("logo_festive", LOGO_W, LOGO_H, logo_body(True))

# ---------------------------------------------------------------- backgrounds 1080 x 1920
BW, BH = 1080, 1920


def hex_mosaic(rng, r, inset, choose):
    out = []
    cw, ch = 1.5 * r, math.sqrt(3) * r
    cols = int(BW / cw) + 2
    rows = int(BH / ch) + 2
    for cx_i in range(cols):
        for cy_i in range(rows):
            cx = cx_i * cw
            cy = cy_i * ch + (ch / 2 if cx_i % 2 else 0)
            style = choose(rng, cx, cy)
            if style:
                out.append(path(rounded(hex_pts(cx, cy, r - inset), (r - inset) * 0.16), **style))
    return out


def bg0():
    rng = random.Random(7)
    body = [rect(0, 0, BW, BH, fill="#f7f1e6")]

    def choose(rng, cx, cy):
        v = rng.random()
        if v < 0.32:
            return dict(fill="#f1e9db")
        if v < 0.5:
            return dict(fill="#fbf7f0")
        if v < 0.56:
            return dict(fill=rng.choice(LEVEL[:3]), fill_opacity="0.07")
        return None
    body += hex_mosaic(rng, 140, 10, choose)
    return body


def bg1():
    rng = random.Random(11)
    body = [rect(0, 0, BW, BH, fill="#302c3f")]

    def choose(rng, cx, cy):
        v = rng.random()
        if v < 0.3:
            return dict(fill="#37334a")
        if v < 0.42:
            return dict(fill="#2a2738")
        if v < 0.47:
            return dict(fill=rng.choice([LEVEL[2], LEVEL[5], LEVEL[0]]), fill_opacity="0.08")
        return dict(fill="none", stroke="#3a3650", stroke_width=3)
    body += hex_mosaic(rng, 140, 10, choose)
    for _ in range(70):
        body.append(circle(rng.uniform(0, BW), rng.uniform(0, BH), rng.choice([2, 2.5, 3.5]), fill=W,
                           fill_opacity=rng.choice(["0.12", "0.2", "0.3"])))
    return body


def wave_pts(y, amp, period, phase):
    steps = 36
    return [(BW * i / steps, y + amp * math.sin(2 * math.pi * (BW * i / steps) / period + phase))
            for i in range(steps + 1)]


def wave_band(y, amp, period, phase, fill, below=None, **kw):
    """Area under a wave, down to the bottom or to a little past the wave 'below'."""
    top = wave_pts(y, amp, period, phase)
    d = "M" + "L".join(f"{f(x)} {f(yy)}" for x, yy in top)
    if below is None:
        d += f"L{f(BW)} {f(BH)}L0 {f(BH)}Z"
    else:
        d += "L" + "L".join(f"{f(x)} {f(yy + 4)}" for x, yy in reversed(wave_pts(*below))) + "Z"
    return path(d, fill=fill, **kw)


def bg2():
    rng = random.Random(5)
    body = [rect(0, 0, BW, BH, fill="#e6f5f0")]
    colours = ["#e0f2ec", "#d9efe8", "#d3ece4", "#cde9e0", "#c7e6dc", "#c1e3d8", "#bbe0d4"]
    waves = [(520 + i * 210, 22 + i * 2, 540 + 40 * i, i * 1.3) for i in range(len(colours))]
    for i, col in enumerate(colours):
        body.append(wave_band(*waves[i], col, waves[i + 1] if i + 1 < len(waves) else None))
    for row in range(12):
        for colm in range(9):
            if rng.random() < 0.55:
                x = 60 + colm * 120 + (60 if row % 2 else 0)
                y = 50 + row * 38
                body.append(circle(x, y, 7 - row * 0.45, fill=W, fill_opacity="0.7"))
    for _ in range(16):
        body.append(path(rounded(hex_pts(rng.uniform(40, BW - 40), rng.uniform(700, BH - 60),
                                         rng.uniform(14, 34)), 4),
                         fill="none", stroke=W, stroke_width=4, stroke_opacity="0.55"))
    return body


def bg3():
    rng = random.Random(24)
    body = [rect(0, 0, BW, BH, fill="#e8f1f8")]
    body.append(wave_band(1500, 40, 1300, 0.6, "#f1f6fb"))
    body.append(wave_band(1650, 50, 1000, 2.2, "#f8fbfd"))
    body.append(wave_band(1800, 30, 900, 4.0, W))
    placed = []
    for _ in range(400):
        if len(placed) >= 28:
            break
        x, y, r = rng.uniform(40, BW - 40), rng.uniform(40, 1560), rng.uniform(22, 58)
        if all(math.hypot(x - px, y - py) > r + pr + 40 for px, py, pr in placed):
            placed.append((x, y, r))
    for i, (x, y, r) in enumerate(placed):
        if i % 4 == 3:
            body.append(path(rounded(star_pts(x, y, r * 0.6, r * 0.26), 3), fill="#f2c23c",
                             fill_opacity="0.42"))
        else:
            body.append(snowflake(x, y, r, max(4, r / 7), W if i % 2 else "#cfe0ee", "0.95"))
    for _ in range(90):
        body.append(circle(rng.uniform(0, BW), rng.uniform(0, 1700), rng.choice([3, 4, 6]), fill=W,
                           fill_opacity=rng.choice(["0.6", "0.85"])))
    for _ in range(12):
        body.append(circle(rng.uniform(0, BW), rng.uniform(0, 1500), rng.uniform(24, 60), fill=W,
                           fill_opacity="0.3"))
    return body


svg("bg_theme0", BW, BH, bg0())
svg("bg_theme1", BW, BH, bg1())
svg("bg_theme2", BW, BH, bg2())
svg("bg_theme3", BW, BH, bg3())
print("written to", OUT)
