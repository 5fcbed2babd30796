"""Screenshots as pixels, and the colours the tests look for."""

import re


class Image:
    """A screenshot as 8-bit RGB."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, ppm):
        header = re.match(rb"P6\s+(?:#.*\s+)*(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not header:
            raise ValueError("not a binary PPM image")
        width, height, maximum = (int(g) for g in header.groups())
        if maximum != 255:
            raise ValueError("only 8-bit images")
        return cls(width, height, ppm[header.end():header.end() + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, predicate, box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if predicate(self.pixel(x, y)))

    def bounding_box(self, predicate, box, step=1):
        """The smallest (x0, y0, x1, y1) inside box holding every pixel that matches."""
        x0, y0, x1, y1 = box
        found = None
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                if predicate(self.pixel(x, y)):
                    if found is None:
                        found = [x, y, x + 1, y + 1]
                    else:
                        found[0], found[1] = min(found[0], x), min(found[1], y)
                        found[2], found[3] = max(found[2], x + 1), max(found[3], y + 1)
        return tuple(found) if found else None


# The desktop's colour behind every test's window, where see-through black lets it show.
ROOT = (0x33, 0x66, 0xCC)


def is_root(rgb):
    return rgb == ROOT


def is_dark(rgb):
    return max(rgb) < 80


def is_white(rgb):
    return min(rgb) > 220


def is_red(rgb):
    return rgb[0] > 180 and rgb[1] < 80 and rgb[2] < 80


def is_black(rgb):
    return rgb == (0, 0, 0)
