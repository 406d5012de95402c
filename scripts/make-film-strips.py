#!/usr/bin/env python3
"""Writes the film strips of the image sliders into Resources/images.

A film strip is a vertical run of square frames, one per slider position from the lowest value
at the top to the highest at the bottom. The knob here is our own: a dark cap with a pointer inside
a 270-degree track that fills with the accent colour as the value grows. Edges are smoothed from
the signed distance to each shape, so one evaluation per pixel suffices.

  images/Knob.png        the knob, FRAMES frames of SIZE x SIZE
  images/Knob Over.png   the same knob, brighter, shown while the mouse is over it

Run by hand when the art changes; its output is committed, so the build never runs it.
"""

import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE, FRAMES = 96, 64
START, END = math.radians(-135), math.radians(135)  # clockwise from twelve o'clock

# The Canvas and PNG writer of the other resources.
_spec = importlib.util.spec_from_file_location("make_resources", os.path.join(HERE, "make-resources.py"))
resources = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(resources)


def coverage(distance):
    """The share of a pixel covered by a shape whose edge is `distance` pixels away (negative inside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def over(below, colour, alpha):
    """`colour` with `alpha` composited over the straight-alpha pixel `below`."""
    a = alpha + below[3] / 255.0 * (1.0 - alpha)
    if a <= 0.0:
        return [0, 0, 0, 0]
    mix = [(c * alpha + b * below[3] / 255.0 * (1.0 - alpha)) / a for c, b in zip(colour, below[:3])]
    return [int(round(v)) for v in mix] + [int(round(a * 255))]


def arc_distance(r, angle, inner, outer, start, end):
    """Signed distance in pixels to the band inner..outer between the two angles."""
    radial = max(inner - r, r - outer)
    if end <= start:
        return 1e9
    middle, half = (start + end) / 2.0, (end - start) / 2.0
    angular = (abs(angle - middle) - half) * r
    return max(radial, angular)


def segment_distance(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - width / 2.0


def knob_frame(canvas, top, value, track, accent, cap, pointer):
    c = SIZE / 2.0
    angle_at = START + (END - START) * value
    inner, outer, cap_radius = SIZE * 0.37, SIZE * 0.46, SIZE * 0.30
    tip = (c + math.sin(angle_at) * SIZE * 0.26, c - math.cos(angle_at) * SIZE * 0.26)
    root = (c + math.sin(angle_at) * SIZE * 0.08, c - math.cos(angle_at) * SIZE * 0.08)

    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            r = math.hypot(px - c, py - c)
            angle = math.atan2(px - c, c - py)
            pixel = [0, 0, 0, 0]
            pixel = over(pixel, track, coverage(arc_distance(r, angle, inner, outer, START, END)))
            pixel = over(pixel, accent, coverage(arc_distance(r, angle, inner, outer, START, angle_at)))
            shade = 1.0 - 0.25 * (py / SIZE)  # lit from above
            pixel = over(pixel, [v * shade for v in cap], coverage(r - cap_radius))
            pixel = over(pixel, pointer, coverage(segment_distance(px, py, *root, *tip, SIZE * 0.06)))
            canvas.px[(top + y) * SIZE + x] = pixel


def strip(track, accent, cap, pointer):
    canvas = resources.Canvas(SIZE, SIZE * FRAMES, (0, 0, 0, 0))
    for frame in range(FRAMES):
        knob_frame(canvas, frame * SIZE, frame / (FRAMES - 1.0), track, accent, cap, pointer)
    return canvas.png()


def main():
    resources.write("images/Knob.png", strip((17, 20, 26), (46, 196, 240), (38, 44, 54), (221, 227, 234)))
    resources.write("images/Knob Over.png", strip((30, 35, 43), (120, 220, 250), (50, 58, 70), (255, 255, 255)))


if __name__ == "__main__":
    main()
