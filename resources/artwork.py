#!/usr/bin/env python3
"""Draws the program's artwork: the title picture TITEL.BMP, the tool and
library glyphs (16x16) and the board cursors (32x32) as XPM. Run it from this
folder after changing a picture; its output is kept beside it."""
import struct

COLOURS = {'.': None, 'k': '#000000', 'w': '#FFFFFF', 'g': '#808080', 's': '#C0C0C0', 'r': '#FF0000',
           'm': '#800000', 'b': '#0000C0', 'n': '#000080', 'l': '#00C000', 'y': '#FFE000', 'c': '#00A0C0',
           'o': '#E08000', 'p': '#F0F0D0'}


class Pic:
    def __init__(self, w, h, fill='.'):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if y in (y0, y1) or x in (x0, x1):
                    self.set(x, y, c)
                elif fill:
                    self.set(x, y, fill)

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r + r:
                    self.set(x, y, c if d >= (r - 1) ** 2 + (r - 1) or not fill else fill)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char* %s[] = {' % name,
                 '"%d %d %d 1",' % (self.w, self.h, len(used))]
        lines += ['"%s c %s",' % (c, COLOURS[c] or 'None') for c in used]
        lines += ['"%s",' % ''.join(row) for row in self.px]
        lines[-1] = lines[-1].rstrip(',')
        return '\n'.join(lines) + '};\n'


def glyphs():
    g = {}
    p = Pic(16, 16)  # new: a sheet with a folded corner
    p.rect(3, 1, 12, 14, 'k', 'w'); p.line(9, 1, 12, 4, 'k'); p.line(9, 1, 9, 4, 'k'); p.line(9, 4, 12, 4, 'k')
    g['DateiNeuBtn'] = p
    p = Pic(16, 16)  # open: a folder
    p.rect(1, 4, 13, 13, 'k', 'y'); p.rect(1, 2, 6, 4, 'k', 'y'); p.line(4, 7, 15, 7, 'k'); p.line(15, 7, 13, 13, 'k')
    g['ffnen2'] = p
    p = Pic(16, 16)  # save: a disk
    p.rect(1, 1, 14, 14, 'k', 'n'); p.rect(4, 1, 11, 6, 'k', 'w'); p.rect(4, 10, 11, 14, 'k', 's')
    g['Speichern1'] = p
    p = Pic(16, 16)  # cut: scissors
    p.line(4, 1, 10, 10, 'k'); p.line(11, 1, 5, 10, 'k'); p.circle(4, 12, 2, 'k'); p.circle(11, 12, 2, 'k')
    g['Ausschneiden1'] = p
    p = Pic(16, 16)  # copy: two sheets
    p.rect(1, 1, 8, 10, 'k', 'w'); p.rect(6, 5, 14, 14, 'k', 'w')
    g['Kopieren1'] = p
    p = Pic(16, 16)  # paste: clipboard and sheet
    p.rect(1, 2, 10, 14, 'k', 'o'); p.rect(4, 1, 7, 3, 'k', 's'); p.rect(7, 6, 14, 14, 'k', 'w')
    g['Einfgen1'] = p
    p = Pic(16, 16)  # duplicate: two gates
    p.rect(1, 1, 7, 7, 'k', 's'); p.rect(8, 8, 14, 14, 'k', 's')
    g['Duplizieren1'] = p
    p = Pic(16, 16)  # delete: a red cross
    for d in (0, 1):
        p.line(2 + d, 2, 13 + d, 13, 'r'); p.line(13 + d, 2, 2 + d, 13, 'r')
    g['Lschen1'] = p
    p = Pic(16, 16)  # label: the letter A
    p.line(3, 14, 8, 1, 'k'); p.line(8, 1, 13, 14, 'k'); p.line(5, 9, 11, 9, 'k')
    g['ToolButton15'] = p
    p = Pic(16, 16)  # grid: dots
    for y in range(1, 16, 3):
        for x in range(1, 16, 3):
            p.set(x, y, 'k')
    g['Raster'] = p

    def lens(sign):
        q = Pic(16, 16)
        q.circle(6, 6, 5, 'k', 'w'); q.line(10, 10, 14, 14, 'k'); q.line(11, 10, 15, 14, 'k')
        q.line(4, 6, 8, 6, 'k')
        if sign == '+':
            q.line(6, 4, 6, 8, 'k')
        return q
    g['ZoomPlus'] = lens('+')
    g['ZoomMinus'] = lens('-')
    p = Pic(16, 16)  # zoom page: a frame with corners
    p.rect(1, 1, 14, 14, 'k', 'p')
    g['ZoomPage'] = p
    p = Pic(16, 16)  # zoom objects: two gates in a frame
    p.rect(0, 0, 15, 15, 'g'); p.rect(3, 3, 7, 7, 'k', 's'); p.rect(9, 8, 12, 12, 'k', 's')
    g['ZoomObjects'] = p
    p = Pic(16, 16)  # zoom marked: a red gate in a frame
    p.rect(0, 0, 15, 15, 'g'); p.rect(4, 4, 11, 11, 'r', 's')
    g['ZoomMarked'] = p
    p = Pic(16, 16)  # start: a green triangle
    for x in range(4, 13):
        p.line(x, 2 + (x - 4) * 6 // 8, x, 14 - (x - 4) * 6 // 8, 'l')
    g['SB_Start'] = p
    p = Pic(16, 16)  # stop: a red square
    p.rect(3, 3, 12, 12, 'm', 'r')
    g['SB_Stop'] = p
    p = Pic(16, 16)  # wire status: a red and a black wire
    p.line(1, 5, 14, 5, 'r'); p.line(1, 6, 14, 6, 'r'); p.line(1, 10, 14, 10, 'k'); p.line(1, 11, 14, 11, 'k')
    g['SB_HILO'] = p
    p = Pic(16, 16)  # edit: an arrow
    for y in range(1, 12):
        p.line(3, y, 3 + y // 2, y, 'k')
    p.line(5, 10, 8, 15, 'k'); p.line(6, 10, 9, 15, 'k')
    g['StandardBtn'] = p
    p = Pic(16, 16)  # connect: a wire with a corner and dots
    p.line(2, 3, 10, 3, 'b'); p.line(10, 3, 10, 12, 'b'); p.line(10, 12, 14, 12, 'b')
    p.circle(2, 3, 1, 'b'); p.circle(14, 12, 1, 'b')
    g['LineBtn'] = p
    p = lens('')
    g['ZoomBtn'] = p
    p = Pic(16, 16)  # pin status: a gate with green marks
    p.rect(4, 2, 11, 13, 'k', 's'); p.line(0, 5, 3, 5, 'k'); p.line(0, 10, 3, 10, 'k'); p.line(12, 7, 15, 7, 'k')
    p.rect(3, 4, 5, 6, 'l', 'l'); p.rect(10, 6, 12, 8, 'l', 'l')
    g['SB_Status'] = p
    p = Pic(16, 16)  # component hints: a speech box
    p.rect(1, 1, 14, 10, 'k', 'y'); p.line(4, 10, 3, 14, 'k'); p.line(3, 14, 8, 10, 'k')
    p.line(3, 4, 12, 4, 'g'); p.line(3, 7, 10, 7, 'g')
    g['HintBtn'] = p
    p = Pic(16, 16)  # front panel: a grey plate with a knob and a lit LED
    p.rect(0, 2, 15, 13, 'k', 's'); p.circle(5, 8, 3, 'k', 'g'); p.line(5, 8, 5, 5, 'w')
    p.rect(11, 5, 13, 7, 'm', 'r'); p.rect(10, 10, 13, 11, 'k', 'k')
    g['SB_Front'] = p
    g.update(library_glyphs())
    return g


def library_glyphs():
    """The library panel's glyphs: one per palette group, the macro page and a category."""
    g = {}
    p = Pic(16, 16)  # LED: a red lamp on two legs
    p.circle(7, 6, 4, 'm', 'r'); p.set(6, 4, 'w'); p.set(6, 5, 'w'); p.rect(3, 10, 12, 11, 'g', 's')
    p.line(5, 12, 5, 15, 'g'); p.line(10, 12, 10, 15, 'g')
    g['LED'] = p
    p = Pic(16, 16)  # GATTER: an AND gate with two inputs and an output
    p.rect(4, 2, 11, 13, 'k', 's'); p.line(0, 5, 3, 5, 'k'); p.line(0, 10, 3, 10, 'k'); p.line(12, 7, 15, 7, 'k')
    for y, bits in enumerate(['0110', '1001', '0110', '0101', '1010', '1001', '0110']):  # '&'
        for x, bit in enumerate(bits):
            if bit == '1':
                p.set(6 + x, 4 + y, 'b')
    g['GATTER'] = p
    p = Pic(16, 16)  # ANALOG: a sine wave over its axes
    p.line(1, 1, 1, 14, 'k'); p.line(1, 8, 15, 8, 'k')
    wave = [8, 5, 3, 2, 3, 5, 8, 11, 13, 14, 13, 11, 8]
    for x in range(len(wave) - 1):
        p.line(2 + x, wave[x], 3 + x, wave[x + 1], 'r')
    g['ANALOG'] = p
    p = Pic(16, 16)  # DIVERSES: a square, a ring and a triangle
    p.rect(1, 1, 6, 6, 'k', 'y'); p.circle(11, 4, 3, 'k', 'c')
    p.line(3, 14, 8, 9, 'k'); p.line(8, 9, 13, 14, 'k'); p.line(3, 14, 13, 14, 'k')
    g['DIVERSES'] = p
    p = Pic(16, 16)  # HARDWARE: a plug-in card with a chip and contacts
    p.rect(0, 2, 15, 11, 'k', 'l'); p.rect(4, 4, 11, 8, 'k', 'k')
    for x in range(2, 14, 2):
        p.line(x, 12, x, 14, 'o')
    g['HARDWARE'] = p
    p = Pic(16, 16)  # MAKRO: a box holding a small circuit, with pins
    p.rect(2, 1, 13, 14, 'n', 'w'); p.line(0, 4, 1, 4, 'n'); p.line(0, 11, 1, 11, 'n'); p.line(14, 7, 15, 7, 'n')
    p.rect(4, 3, 7, 6, 'k', 's'); p.rect(8, 9, 11, 12, 'k', 's'); p.line(7, 5, 9, 5, 'r'); p.line(9, 5, 9, 8, 'r')
    g['MAKRO'] = p
    p = Pic(16, 16)  # BIBO: a closed book
    p.rect(3, 1, 13, 14, 'k', 'b'); p.line(4, 2, 4, 13, 'n'); p.rect(6, 4, 11, 6, 'k', 'w')
    p.line(4, 14, 13, 14, 'k'); p.line(5, 13, 13, 13, 'w')
    g['BIBO'] = p
    return g


def cursors():
    c = {}
    p = Pic(32, 32)  # LUPE, hot spot 6,6
    p.circle(6, 6, 5, 'k', 'w'); p.line(10, 10, 16, 16, 'k'); p.line(11, 10, 17, 16, 'k')
    c['LUPE'] = p
    p = Pic(32, 32)  # Finger, hot spot 5,0
    p.rect(4, 0, 6, 9, 'k', 'w'); p.rect(2, 8, 12, 18, 'k', 'w')
    c['Finger'] = p
    p = Pic(32, 32)  # LOETEN (soldering iron), hot spot 0,31
    p.line(0, 31, 6, 25, 'k'); p.rect(6, 18, 13, 25, 'k', 's'); p.line(13, 18, 24, 7, 'k'); p.line(14, 19, 25, 8, 'k')
    c['LOETEN'] = p
    p = Pic(32, 32)  # HAND, hot spot 12,12
    p.rect(6, 8, 18, 20, 'k', 'w')
    for x in (7, 10, 13, 16):
        p.rect(x, 2, x + 2, 8, 'k', 'w')
    c['HAND'] = p
    for name in ('ANSCHLUSS', 'TEXT', 'INVERT'):
        p = Pic(32, 32)  # hot spot 15,15: a cross with a sign
        p.line(15, 5, 15, 25, 'k'); p.line(5, 15, 25, 15, 'k')
        if name == 'ANSCHLUSS':
            p.circle(21, 21, 3, 'k', 'w')
        elif name == 'TEXT':
            p.line(19, 27, 22, 18, 'k'); p.line(22, 18, 25, 27, 'k'); p.line(20, 24, 24, 24, 'k')
        else:
            p.circle(21, 21, 3, 'k')
        c[name] = p
    return c


FONT = {  # 5x7
    'T': ['11111', '00100', '00100', '00100', '00100', '00100', '00100'],
    'E': ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
    'S': ['01111', '10000', '10000', '01110', '00001', '00001', '11110'],
    'O': ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
    'V': ['10001', '10001', '10001', '10001', '10001', '01010', '00100'],
    'A': ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
    'R': ['11110', '10001', '10001', '11110', '10100', '10010', '10001'],
    'K': ['10001', '10010', '10100', '11000', '10100', '10010', '10001'],
    '3': ['11110', '00001', '00001', '01110', '00001', '00001', '11110'],
    '0': ['01110', '10001', '10011', '10101', '11001', '10001', '01110'],
    '.': ['00000', '00000', '00000', '00000', '00000', '01100', '01100'],
    ' ': ['00000'] * 7,
}


def title():
    w, h = 420, 240
    px = [[(0, 0, 0)] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            t = y / h
            px[y][x] = (int(40 + 30 * t), int(70 + 60 * t), int(140 + 80 * t))

    def put(x, y, col):
        if 0 <= x < w and 0 <= y < h:
            px[y][x] = col

    def text(s, x, y, scale, col):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for colm, bit in enumerate(bits):
                    if bit == '1':
                        for dy in range(scale):
                            for dx in range(scale):
                                put(x + colm * scale + dx, y + row * scale + dy, col)
            x += 6 * scale

    # A small circuit: two gates and their wires.
    def box(x0, y0, x1, y1):
        for y in range(y0, y1):
            for x in range(x0, x1):
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                put(x, y, (0, 0, 0) if edge else (235, 235, 235))
    box(250, 120, 300, 180); box(340, 135, 390, 195)
    for y in (135, 165):
        for x in range(220, 250):
            put(x, y, (255, 60, 60)); put(x, y + 1, (255, 60, 60))
    for x in range(300, 340):
        put(x, 150, (255, 60, 60)); put(x, 151, (255, 60, 60))
    for y in range(150, 180):
        put(320, y, (20, 20, 20))
    for x in range(320, 340):
        put(x, 180, (20, 20, 20))
    text('TESSOVAR', 24, 40, 5, (255, 255, 255))
    text('KESTRA 3.0', 24, 100, 3, (255, 224, 0))

    rowsize = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for (r, g, b) in px[y]:
            row += bytes((b, g, r))
        data += row + bytes(rowsize - len(row))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open('TITEL.BMP', 'wb') as f:
        f.write(header + info + data)


if __name__ == '__main__':
    for name, pic in glyphs().items():
        with open('glyphs/%s.xpm' % name, 'w') as f:
            f.write(pic.xpm(name))
    for name, pic in cursors().items():
        with open('cursors/%s.xpm' % name, 'w') as f:
            f.write(pic.xpm(name))
    title()
