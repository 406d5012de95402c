/*
 * Builds vector drawings as SVG text, from a few helpers that place points around one centre up to
 * complete documents. The motif functions return bare shape elements; makeBodies puts them in
 * layer order, bodies keeps that list, and document wraps either one entry or all of them in a
 * root element. Both public functions build their results on the first call and then return
 * references to strings that live until the program ends, so callers may keep pointers to them.
 */
#include "plugin/RingArtwork.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Morvex::RingArtwork
{

namespace
{
constexpr double cx = 232.7, cy = 233.2, pi = 3.14159265358979;

struct Point
{
    double x, y;
};

/** The point at radius r and angle a (radians, 0 at the top, clockwise). */
Point polar (double r, double a)
{
    // SVG y grows downwards, hence the minus: r = 100 at a quarter turn gives (332.7, 233.2),
    // straight to the right of the centre.
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

/** A shape given in a frame standing on the circle: u across (clockwise), v outwards from
    radius r0 at angle a. */
Point standing (double r0, double a, double u, double v)
{
    // Moving u along (cos a, sin a) follows the tangent, so the shape turns with its place on the
    // circle: at the top u points right, at the bottom left.
    const auto base = polar (r0 + v, a);
    return { base.x + u * std::cos (a), base.y + u * std::sin (a) };
}

std::string polygon (std::initializer_list<Point> points, const char* fill = "#000000")
{
    std::string d = "<path fill=\"" + std::string (fill) + "\" d=\"";
    char buffer[64];
    bool first = true;

    for (auto p : points)
    {
        std::snprintf (buffer, sizeof (buffer), "%s%.2f %.2f ", first ? "M" : "L", p.x, p.y);
        d += buffer;
        first = false;
    }

    return d + "Z\"/>";
}

std::string circle (Point c, double r, const char* fill = "#000000")
{
    char buffer[128];
    std::snprintf (buffer, sizeof (buffer), "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"%s\"/>", c.x, c.y, r, fill);
    return buffer;
}

/** A rectangle standing on the circle: half width hw, from v0 to v1 outwards. */
std::string block (double r0, double a, double hw, double v0, double v1)
{
    return polygon ({ standing (r0, a, -hw, v0), standing (r0, a, hw, v0), standing (r0, a, hw, v1), standing (r0, a, -hw, v1) });
}

/** A bird: a flat "v" of two wings at point p, span w. */
std::string bird (Point p, double w)
{
    return polygon ({ { p.x - w, p.y - w * 0.4 }, { p.x, p.y }, { p.x + w, p.y - w * 0.4 }, { p.x + w, p.y - w * 0.2 },
                      { p.x, p.y + w * 0.25 }, { p.x - w, p.y - w * 0.2 } });
}

std::string plane (Point p, double s)
{
    return polygon ({ { p.x - s, p.y - s * 0.15 }, { p.x + s, p.y - s * 0.15 }, { p.x + s, p.y + s * 0.15 }, { p.x - s, p.y + s * 0.15 } })
         + polygon ({ { p.x - s * 0.15, p.y - s * 0.8 }, { p.x + s * 0.15, p.y - s * 0.8 }, { p.x + s * 0.25, p.y + s * 0.8 }, { p.x - s * 0.25, p.y + s * 0.8 } });
}

double step (int count) { return 2 * pi / count; }

std::string grass (double offset)
{
    std::string s;
    for (int i = 0; i < 60; ++i)
    {
        // Blade lengths repeat every five steps as 14, 30, 46, 22, 38, so the tallest tip reaches
        // radius 209. Offset is in steps of 6 degrees: the second grass layer at 0.5 stands
        // halfway between the blades of the first.
        const double a = (i + offset) * step (60), len = 14 + 8 * ((i * 7) % 5);
        s += polygon ({ standing (163, a, -2.2, 0), standing (163, a, 2.2, 0), standing (163, a, 0.8, len) });
    }
    return s;
}

std::string birds (double offset)
{
    std::string s;
    for (int i = 0; i < 9; ++i)
        s += bird (polar (212 - 6 * (i % 3), (i + offset) * step (9)), 7);
    return s;
}

std::string flowers()
{
    std::string s;
    // Eleven flowers 15 degrees apart, from -75 to 75 degrees about the top; leaves uses the same
    // spacing about the bottom, so the two layers leave the sides free.
    for (int i = -5; i <= 5; ++i) // upper half
    {
        const auto c = polar (190, i * pi / 12);
        for (int p = 0; p < 5; ++p)
            s += circle ({ c.x + 5 * std::sin (p * 2 * pi / 5), c.y - 5 * std::cos (p * 2 * pi / 5) }, 3.2);
    }
    return s;
}

std::string leaves()
{
    std::string s;
    for (int i = -5; i <= 5; ++i) // lower half
    {
        const double a = pi + i * pi / 12;
        s += polygon ({ standing (172, a, 0, 0), standing (172, a, 7, 10), standing (172, a, 0, 24), standing (172, a, -7, 10) });
    }
    return s;
}

std::string trees()
{
    std::string s;
    for (int i = 0; i < 12; ++i)
    {
        const double a = (i + 0.25) * step (12);
        s += block (163, a, 2.5, 0, 14);
        // The crown starts at 12, below the trunk's top at 14, so no gap shows between them.
        s += polygon ({ standing (163, a, -13, 12), standing (163, a, 13, 12), standing (163, a, 0, 50) });
    }
    return s;
}

std::string barbedWire (double radius, double offset)
{
    std::string s;
    for (int i = 0; i < 72; ++i)
    {
        const double a = (i + offset) * step (72);
        s += polygon ({ standing (radius, a, -5, 0), standing (radius, a, 0, -3.5), standing (radius, a, 5, 0), standing (radius, a, 0, 3.5) });
    }
    return s;
}

std::string city()
{
    std::string s;
    // Heights run through 18, 48, 36, 24, 54, 42, 30 and repeat, which gives an uneven skyline
    // that is the same on every run.
    for (int i = 0; i < 40; ++i)
        s += block (163, (i + 0.5) * step (40), 8, 0, 18 + 6 * ((i * 5) % 7));
    return s;
}

std::string people()
{
    std::string s;
    for (int i = 0; i < 16; ++i)
    {
        const double a = (i + 0.7) * step (16);
        // The head's lowest point, 14 - 3.2 = 10.8, dips just under the body's top at 11 so that
        // they join.
        s += block (163, a, 2.2, 0, 11) + circle (standing (163, a, 0, 14), 3.2);
    }
    return s;
}

std::string planes (double radius, double offset)
{
    std::string s;
    for (int i = 0; i < 5; ++i)
        s += plane (polar (radius, (i + offset) * step (5)), 9);
    return s;
}

std::string bonsai()
{
    std::string s = polygon ({ { cx - 8, cy + 70 }, { cx + 8, cy + 70 }, { cx + 4, cy + 10 }, { cx + 30, cy - 20 }, { cx + 24, cy - 26 },
                               { cx, cy - 4 }, { cx - 28, cy - 30 }, { cx - 34, cy - 24 }, { cx - 4, cy + 10 } });
    s += polygon ({ { cx - 40, cy + 70 }, { cx + 40, cy + 70 }, { cx + 30, cy + 88 }, { cx - 30, cy + 88 } });
    for (auto c : std::array<Point, 5> { { { cx - 40, cy - 40 }, { cx - 14, cy - 52 }, { cx + 16, cy - 50 }, { cx + 40, cy - 34 }, { cx, cy - 28 } } })
        s += circle (c, 22);
    return s;
}

std::string bonsaiBirds()
{
    std::string s;
    for (auto c : std::array<Point, 4> { { { cx + 30, cy - 90 }, { cx + 55, cy - 80 }, { cx + 70, cy - 100 }, { cx + 48, cy - 108 } } })
        s += bird (c, 6);
    return s;
}

std::string circuit (bool upper)
{
    std::string s;
    const double sign = upper ? -1 : 1;
    for (int i = -3; i <= 3; ++i)
    {
        // A negative sign points the traces up. Their far ends repeat 60, 85 and 110 from the
        // centre line; they begin at 12, inside the crossbar drawn from 10 to 14, which joins
        // them.
        const double x = cx + i * 18, y0 = cy + sign * 12, y1 = cy + sign * (60 + 25 * ((i + 3) % 3));
        s += polygon ({ { x - 1.5, y0 }, { x + 1.5, y0 }, { x + 1.5, y1 }, { x - 1.5, y1 } });
        s += circle ({ x, y1 }, 4.5);
    }
    s += polygon ({ { cx - 56, cy + sign * 10 }, { cx + 56, cy + sign * 10 }, { cx + 56, cy + sign * 14 }, { cx - 56, cy + sign * 14 } });
    return s;
}

std::string band()
{
    char buffer[512];
    const double outer = 162.9, inner = 119.0;
    // Each circle needs two half arcs, since an SVG arc whose ends coincide draws nothing. With
    // the even-odd rule the inner circle cuts a hole in the outer one.
    std::snprintf (buffer, sizeof (buffer),
                   "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M%.2f %.2f A%.2f %.2f 0 1 0 %.2f %.2f A%.2f %.2f 0 1 0 %.2f %.2f Z "
                   "M%.2f %.2f A%.2f %.2f 0 1 0 %.2f %.2f A%.2f %.2f 0 1 0 %.2f %.2f Z\"/>",
                   cx - outer, cy, outer, outer, cx + outer, cy, outer, outer, cx - outer, cy,
                   cx - inner, cy, inner, inner, cx + inner, cy, inner, inner, cx - inner, cy);
    return buffer;
}

std::string document (const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 465 465\" width=\"465\" height=\"465\">" + body + "</svg>";
}

std::array<std::string, numLayers> makeBodies()
{
    // Position here is the layer index that RingComponent's table, animations and clipping rely
    // on, so entries must not be reordered alone. Red marks the disc out: RingComponent turns it
    // black and the black shapes white.
    return { grass (0), grass (0.5), birds (0), birds (0.5), flowers(), leaves(), trees(),
             barbedWire (176, 0), barbedWire (186, 0.5), city(), people(), planes (222, 0), planes (200, 0.5),
             circle ({ cx, cy }, 140.5, "#ff0000"), bonsai(), bonsaiBirds(), circuit (true), circuit (false), band() };
}

const std::array<std::string, numLayers>& bodies()
{
    static const auto made = makeBodies();
    return made;
}
} // namespace

const std::string& getLayer (int index)
{
    static const auto documents = []
    {
        std::array<std::string, numLayers> made;
        for (int i = 0; i < numLayers; ++i)
            made[(size_t) i] = document (bodies()[(size_t) i]);
        return made;
    }();
    static const std::string none;
    return index >= 0 && index < numLayers ? documents[(size_t) index] : none;
}

const std::string& getComposition()
{
    static const auto composition = []
    {
        std::string all;
        // Later layers are painted over earlier ones, as SVG paints in document order.
        for (auto& body : bodies())
            all += body;
        return document (all);
    }();
    return composition;
}

} // namespace Morvex::RingArtwork
