#!/usr/bin/env python3
"""Makes the flag pictures of content/Flag from the country flags of the npm package flag-icons
(MIT licence, kept beside the pictures as content/Flag/LICENSE).

    scripts/flags.py            fetch the package with npm, rasterise, write content/
    scripts/flags.py --check    only say whether content/ matches what would be written

Needs npm, rsvg-convert (librsvg2-bin) and python3: scripts/deps.sh flags.

The flag list content/flags.json is ordered by index, and an index is what the options, the backend
and other players' play logs store, so the order never changes once written: a run keeps the order
it finds. Only a list of the earlier generated banners ("Flag/000" ...) is replaced, and then each of
those indexes gets the country flag that looks most like the banner it showed (least colour
difference over the whole set, an optimal assignment), so that a stored choice keeps its look.
Index 195 stays the placeholder of a player who has not chosen a flag.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import zlib

PACKAGE = "flag-icons@7.6.0"
WIDTH, HEIGHT = 96, 64
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
FLAG_DIR = os.path.join(CONTENT, "Flag")
LIST_FILE = os.path.join(CONTENT, "flags.json")
INDEX_FILE = os.path.join(FLAG_DIR, "INDEXES.md")
PLACEHOLDER = "Flag/none"

# The 193 member states of the United Nations and its two observer states (VA, PS), by ISO 3166-1.
COUNTRIES = """
AF AL DZ AD AO AG AR AM AU AT AZ BS BH BD BB BY BE BZ BJ BT BO BA BW BR BN BG BF BI CV KH CM CA CF
TD CL CN CO KM CG CD CR CI HR CU CY CZ DK DJ DM DO EC EG SV GQ ER EE SZ ET FJ FI FR GA GM GE DE GH
GR GD GT GN GW GY HT HN HU IS IN ID IR IQ IE IL IT JM JP JO KZ KE KI KP KR KW KG LA LV LB LS LR LY
LI LT LU MG MW MY MV ML MT MH MR MU MX FM MD MC MN ME MA MZ MM NA NR NP NL NZ NI NE NG MK NO OM PK
PW PA PG PY PE PH PL PT QA RO RU RW KN LC VC WS SM ST SA SN RS SC SL SG SK SI SB SO ZA SS ES LK SD
SR SE CH SY TJ TZ TH TL TG TO TT TN TR TM TV UG UA AE GB US UY UZ VU VE VN YE ZM ZW VA PS
""".split()

PLACEHOLDER_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="96" height="64" viewBox="0 0 96 64">
<rect width="96" height="64" fill="#8a8d93"/><rect x="3" y="3" width="90" height="58" fill="none" stroke="#a4a7ad" stroke-width="2"/>
<path d="M40 22a8 8 0 1 1 11 7.4c-2 .9-3 2.3-3 4.6v3" fill="none" stroke="#c9cbd0" stroke-width="5" stroke-linecap="round"/>
<circle cx="48" cy="45" r="3.2" fill="#c9cbd0"/></svg>
"""


def read_png(path):
    """RGBA pixels (bytes, row by row) of an 8-bit RGBA or RGB non-interlaced PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def blocks(path, bw=12, bh=8):
    """The picture as bw x bh average colours."""
    width, height, channels, rows = read_png(path)
    out = []
    for by in range(bh):
        for bx in range(bw):
            s, n = [0, 0, 0], 0
            for y in range(by * height // bh, (by + 1) * height // bh):
                for x in range(bx * width // bw, (bx + 1) * width // bw):
                    for k in range(3): s[k] += rows[y][x * channels + k]
                    n += 1
            out.append(tuple(v / n for v in s))
    return out


def difference(a, b):
    return sum((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 + (p[2] - q[2]) ** 2 for p, q in zip(a, b))


def assignment(cost):
    """Rows to columns with the least total cost (Hungarian method, square matrix)."""
    n = len(cost)
    inf = float("inf")
    u, v, p, way = [0.0] * (n + 1), [0.0] * (n + 1), [0] * (n + 1), [0] * (n + 1)
    for i in range(1, n + 1):
        p[0], j0 = i, 0
        minv, used = [inf] * (n + 1), [False] * (n + 1)
        while True:
            used[j0] = True
            i0, delta, j1 = p[j0], inf, 0
            for j in range(1, n + 1):
                if used[j]: continue
                cur = cost[i0 - 1][j - 1] - u[i0] - v[j]
                if cur < minv[j]: minv[j], way[j] = cur, j0
                if minv[j] < delta: delta, j1 = minv[j], j
            for j in range(n + 1):
                if used[j]: u[p[j]] += delta; v[j] -= delta
                else: minv[j] -= delta
            j0 = j1
            if p[j0] == 0: break
        while True:
            j1 = way[j0]
            p[j0] = p[j1]
            j0 = j1
            if j0 == 0: break
    row_to_col = [0] * n
    for j in range(1, n + 1):
        if p[j]: row_to_col[p[j] - 1] = j - 1
    return row_to_col


def rasterise(svg, png):
    subprocess.run(["rsvg-convert", "-w", str(WIDTH), "-h", str(HEIGHT), "-f", "png", "-o", png, svg], check=True)


def fetch(tmp):
    subprocess.run(["npm", "pack", PACKAGE, "--pack-destination", tmp, "--silent"], check=True, stdout=subprocess.DEVNULL)
    archive = [f for f in os.listdir(tmp) if f.endswith(".tgz")][0]
    with tarfile.open(os.path.join(tmp, archive)) as tar:
        tar.extractall(tmp, filter="data") if sys.version_info >= (3, 12) else tar.extractall(tmp)
    return os.path.join(tmp, "package")


def main():
    check = "--check" in sys.argv[1:]
    assert len(COUNTRIES) == 195 and len(set(COUNTRIES)) == 195
    current = json.load(open(LIST_FILE))["flagResourceList"]
    legacy = all(re.fullmatch(r"Flag/\d{3}", name) for name in current)
    with tempfile.TemporaryDirectory() as tmp:
        package = fetch(tmp)
        svgs = {c: os.path.join(package, "flags", "4x3", c.lower() + ".svg") for c in COUNTRIES}
        missing = [c for c, path in svgs.items() if not os.path.exists(path)]
        if missing:
            sys.exit("flags.py: the package has no flag for " + " ".join(missing))
        made = os.path.join(tmp, "made")
        os.makedirs(made)
        for c, svg in svgs.items():
            rasterise(svg, os.path.join(made, c.lower() + ".png"))
        with open(os.path.join(tmp, "none.svg"), "w") as f:
            f.write(PLACEHOLDER_SVG)
        rasterise(os.path.join(tmp, "none.svg"), os.path.join(made, "none.png"))

        if legacy:
            old = [blocks(os.path.join(CONTENT, current[i] + ".png")) for i in range(195)]
            new = [blocks(os.path.join(made, c.lower() + ".png")) for c in COUNTRIES]
            cols = assignment([[difference(o, n) for n in new] for o in old])
            order = ["Flag/" + COUNTRIES[cols[i]].lower() for i in range(195)] + [PLACEHOLDER]
        else:
            order = current
        if check:
            same = order == current and all(
                open(os.path.join(made, name[5:] + ".png"), "rb").read() == open(os.path.join(CONTENT, name + ".png"), "rb").read()
                for name in order)
            print("flags.py: content/Flag is " + ("up to date" if same else "out of date"))
            sys.exit(0 if same else 1)

        if legacy:
            for name in current:
                os.remove(os.path.join(CONTENT, name + ".png"))
        for name in order:
            shutil.copyfile(os.path.join(made, name[5:] + ".png"), os.path.join(CONTENT, name + ".png"))
        shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(FLAG_DIR, "LICENSE"))
    with open(LIST_FILE, "w") as f:
        f.write(json.dumps({"flagResourceList": order}, indent=2) + "\n")
    with open(INDEX_FILE, "w") as f:
        f.write("# Flag indexes\n\nThe index a player's choice is stored as, and the flag it shows. Flags of\n"
                + PACKAGE + " (MIT licence, LICENSE), rasterised by scripts/flags.py.\n"
                + "Indexes 0 to 194 were first generated banners; each kept the country flag closest to it\n"
                + "in colour, so a choice stored then shows a flag like the one chosen. 195: no flag chosen.\n\n"
                + "| index | ISO 3166-1 |\n|---|---|\n")
        for i, name in enumerate(order):
            f.write("| %d | %s |\n" % (i, name[5:].upper() if name != PLACEHOLDER else "(none)"))
    print("flags.py: wrote %d pictures, content/flags.json and content/Flag/INDEXES.md" % len(order))


if __name__ == "__main__":
    main()
