#!/usr/bin/env python3
"""Writes Resources/Vantor2Editor.xml, the GUI description compiled into the module.

One 1024 x 768 frame: a header with the instrument, the sound selector, the file commands and
the output meters; the instrument and sound file trees and the output scope on the left, the
performance controls below them; the page area with its tab strip; the keyboard along the
bottom. Every control names its parameter by catalogue name (the prototype instance, so it
follows the selected sound).

The page area shows one page at a time, chosen by PAGE_PARAMETER (an internal row that only the
editor writes) through a visibler in each page: sound, envelopes, LFOs, modulation, performance,
arpeggiator, effects, presets and settings. The tab strip's buttons set it. The modulation page
pages its assignment slots, modifiers and macros by SUB_PAGE_PARAMETER in the same way.

A control row holds cells of equal width. A value cell is a caption beside a bar: a slot, the
parameter slider (a bar that grows from the centre for bipolar rows and stops at the detent
there) or, for stepped rows, a slider display dragged anywhere that snaps to the steps, and a
label bound to the same parameter that shows its text over the bar without taking clicks.
The header carries the output level meters and the voice LEDs.
Cells that belong to one oscillator, filter or LFO type (or mode) sit in a group with a visibler
bound to the type; the rows of a switched-off oscillator sit in a group with an enabler.

Run from anywhere: scripts/make-editor-description.py [OUTPUT]
"""

import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

WIDTH, HEIGHT = 1024, 768
ROW, GAP, TITLE, TAB = 18, 4, 24, 20
PAD = 8

# The page area's page: its real value picks the page; the tab strip above the area sets it.
PAGE_PARAMETER = "Global Page"
(SOUND_PAGE, ENVELOPE_PAGE, LFO_PAGE, MODULATION_PAGE, PERFORMANCE_PAGE, ARP_PAGE, EFFECTS_PAGE, PRESET_PAGE,
 SETTINGS_PAGE) = range(9)
PAGES = [(SOUND_PAGE, "SOUND"), (ENVELOPE_PAGE, "ENVELOPES"), (LFO_PAGE, "LFOS"), (MODULATION_PAGE, "MODULATION"),
         (PERFORMANCE_PAGE, "PERFORM"), (ARP_PAGE, "ARP"), (EFFECTS_PAGE, "EFFECTS"), (PRESET_PAGE, "PRESETS"),
         (SETTINGS_PAGE, "SETTINGS")]

# The modulation page's own pages: ten of twenty assignment slots, then the modifiers and the
# macros, sixteen a page.
SUB_PAGE_PARAMETER = "Global Page Select Mod Matrix"
SLOT_PAGES, SLOTS_PER_PAGE, ASSIGN_SLOTS = 10, 20, 200
MODIFIER_PAGES, MACRO_PAGES, PER_PAGE = (10, 11), (12, 13), 16

COLOURS = [
    ("background", "ff14171c"),
    ("header", "ff1b1f26"),
    ("panel", "ff1e232b"),
    ("outline", "ff2e3540"),
    ("slot", "ff11141a"),
    ("bar", "ff1f6f8c"),
    ("accent", "ff2ec4f0"),
    ("text", "ffdde3ea"),
    ("caption", "ff8d97a6"),
    ("title", "ff9fd8ec"),
    ("buttonOff", "ff262c36"),
    ("buttonOn", "ff1f6f8c"),
    ("transparent", "00000000"),
    ("keyWhite", "fff2f4f7"),
    ("keyBlack", "ff1b1f26"),
    ("keyDown", "ff2ec4f0"),
    ("keyHover", "402ec4f0"),
    ("meterLow", "ff2ec4a0"),
    ("meterMid", "fff0d02e"),
    ("meterHigh", "fff04a2e"),
    ("wheel", "ff5a6472"),
    ("keyStripWhite", "808d97a6"),
    ("keyStripBlack", "00000000"),
]

# Faces compiled into the module from Resources/fonts, by the family names the free faces report.
FONTS = [
    ("logo", "Bebas Neue", "Regular", 30),
    ("section", "Lato", "Bold", 12),
    ("caption", "Lato", "Regular", 13),
    ("value", "Lato", "Regular", 13),
    ("header", "Lato", "Regular", 14),
    # Button captions: one line, so the longest ("MODULATION", "SAVE SOUND") fits its button.
    ("button", "Lato", "Bold", 11),
]


class Writer:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def open(self, element, **attributes):
        self.lines.append("  " * self.depth + "<" + element + self.attributes(attributes) + ">")
        self.depth += 1

    def close(self, element):
        self.depth -= 1
        self.lines.append("  " * self.depth + "</" + element + ">")

    def leaf(self, element, **attributes):
        self.lines.append("  " * self.depth + "<" + element + self.attributes(attributes) + "/>")

    @staticmethod
    def attributes(attributes):
        return "".join(" %s=%s" % (key.rstrip("_"), quoteattr(str(value))) for key, value in attributes.items())


def bounds(x, y, w, h):
    return "%d, %d, %d, %d" % (x, y, w, h)


# ---------------------------------------------------------------------------------------------
# Cells: (kind, parameter name, caption)

def bar(name, caption):
    return ("bar", name, caption)


def bipolar(name, caption):
    """A continuous value around a centre (pan, detune, gains, depths)."""
    return ("bar", name, caption, {"center": "0.5"})


def stepped(name, caption, centred=False):
    """A whole-number value (octaves, semitones, counts), read as its number."""
    return ("step", name, caption, {"center": "0.5"} if centred else {})


def number(name, caption):
    """A whole-number value whose steps are too fine for a bar (the bend ranges: 120 semitones,
    under a pixel each): read as its number alone. A bar of its usual values would be a mark
    through the digits over the centre."""
    return ("pick", name, caption)


def choice(name, caption):
    return ("choice", name, caption)


def toggle(name, caption):
    return ("toggle", name, caption)


def command(name, caption):
    return ("command", name, caption)


def text(name, caption):
    """A text parameter's text, shown."""
    return ("text", name, caption)


def toggles(*pairs):
    """Toggle buttons sharing one cell: (parameter name, caption) pairs."""
    return ("toggles", list(pairs), None)


def switched(selector, *alternatives):
    """A cell whose content depends on the real value of `selector`: (low, high, cell)
    alternatives, each shown while the value lies in low .. high."""
    return ("switched", selector, list(alternatives))


def enabled(selector, rows):
    """Rows enabled only while the switch `selector` is on."""
    return ("enabled", selector, rows)


def dropped(index, rows):
    """Rows inside a drop area: a sample file dropped on them is copied into the private sample
    library and loaded into the string parameter `index`."""
    return ("dropped", index, rows)


def open_switch_group(w, element, name, selector, x, y, width, height, **range_attributes):
    """A transparent group at the bounds with a switch element bound to `selector` inside it."""
    w.open("group", name=name, bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    w.leaf(element, name=name + " " + element, index=selector, bounds=bounds(0, 0, 0, 0), **range_attributes)


def write_caption(w, text, x, y, width):
    w.leaf("label", name=text, bounds=bounds(x, y, width, ROW), text=text, font="caption", textColour="caption",
           justification="left")


def write_cell(w, cell, x, y, width):
    if cell is None:
        return

    kind, name, caption = cell[:3]
    options = cell[3] if len(cell) > 3 else {}

    if kind == "toggles":
        pairs = name
        each = (width - (len(pairs) - 1) * GAP) // len(pairs)
        for i, (parameter, text) in enumerate(pairs):
            write_cell(w, toggle(parameter, text), x + i * (each + GAP), y, each)
        return

    if kind == "slot header":
        # A whole row: the switch in the caption column of the row below, the choice across the
        # rest, wide enough for its longest text ("Reverb Non-Linear").
        switch_width = min(56, (width - GAP) // 2 * 2 // 5)
        write_cell(w, name, x, y, switch_width - GAP)
        write_choice(w, caption[1], caption[2], x + switch_width, y, width - switch_width)
        return

    if kind == "switched":
        for low, high, alternative in caption:
            open_switch_group(w, "visibler", "%s %s" % (alternative[2], name), name, x, y, width, ROW,
                              onMinValue=low - 0.5, onMaxValue=high + 0.5)
            write_cell(w, alternative, 0, 0, width)
            w.close("group")
        return

    if kind in ("toggle", "command"):
        w.leaf("textbutton", name=caption, bounds=bounds(x, y, width, ROW), index=name, text=caption, font="button",
               toggle="true" if kind == "toggle" else "false",
               buttonOffColour="buttonOff", buttonOnColour="buttonOn", textOffColour="caption", textOnColour="text")
        return

    caption_width = min(56, width * 2 // 5)
    if kind == "captioned":
        # The caption follows the selector; the value cell is named after the parameter.
        selector, runs = caption, cell[3]
        for low, high, text in runs:
            open_switch_group(w, "visibler", "%s %s %d" % (name, text, low), selector, x, y, caption_width, ROW,
                              onMinValue=low - 0.5, onMaxValue=high + 0.5)
            write_caption(w, text, 0, 0, caption_width)
            w.close("group")
        kind, caption, options = "bar", name, {}
    else:
        write_caption(w, caption, x, y, caption_width)
    cx, cw = x + caption_width, width - caption_width

    if kind == "choice":
        write_choice(w, name, caption, cx, y, cw)
        return

    if kind == "text":
        w.leaf("label", name=caption + " text", bounds=bounds(cx, y, cw, ROW), index=name, font="value", textColour="text",
               backgroundColour="slot", outlineColour="outline", justification="left", allowClicks="false",
               allowClicksOnChildren="false")
        return

    write_value(w, kind, name, caption, cx, y, cw, options)


def write_choice(w, name, caption, x, y, width):
    w.leaf("combobox", name=caption, bounds=bounds(x, y, width, ROW), index=name, font="value",
           backgroundColour="slot", textColour="text", outlineColour="outline", arrowColour="accent")


def write_value(w, kind, name, caption, x, y, width, options, shown_by=None):
    """A value without its caption: the slot, the bar ("bar"), the stepped slider display
    ("step") or a stepped display without a bar ("pick": a name from a list, or a number whose
    steps are finer than the bar's pixels), and the value's text over them; with `shown_by`, the
    text shows only while that switch is on."""
    cx, cw = x, width
    w.leaf("label", name=caption + " slot", bounds=bounds(cx, y, cw, ROW), backgroundColour="slot", outlineColour="outline")
    slider = bounds(cx + 1, y + 1, cw - 2, ROW - 2)
    # The slot behind is the bar's background and the label above is its only text.
    look = dict(trackColour="transparent", rotarySliderFillColour="bar", backgroundColour="transparent", thumbColour="bar",
                neutralThumbColour="bar", showValueText="false", textBoxTextColour="transparent",
                textBoxOutlineColour="transparent", textBoxBackgroundColour="transparent")
    if kind == "pick":
        # A bar's length says nothing about which name of a list is picked, nor about a number
        # whose steps are finer than its pixels.
        look["rotarySliderFillColour"] = "transparent"
    if kind in ("step", "pick"):
        # Dragged anywhere, a full range over 200 pixels; the parameter's steps snap it.
        w.leaf("sliderdisplay", name=caption, bounds=slider, index=name, style="linearBar", snapToMouse="false",
               sensitivity=200, **options, **look)
    else:
        w.leaf("parameterslider", name=caption, bounds=slider, index=name, style="linearBar", **options, **look)
    ly = y
    if shown_by is not None:
        open_switch_group(w, "visibler", caption + " value shown", shown_by, cx, y, cw, ROW, onMinValue=0.5, onMaxValue=1000)
        cx, ly = 0, 0
    w.leaf("label", name=caption + " value", bounds=bounds(cx, ly, cw, ROW), index=name, font="value",
           textColour="text", justification="centred", allowClicks="false", allowClicksOnChildren="false")
    if shown_by is not None:
        w.close("group")


def write_panel(w, title, width, height):
    w.leaf("label", name=title + " panel", bounds=bounds(0, 0, width, height), backgroundColour="panel",
           outlineColour="outline", allowClicks="false", allowClicksOnChildren="false")


def write_section(w, title, x, y, width, rows, height=None):
    """A titled panel of rows, as high as they need or `height`; returns the y below it."""
    height = height or TITLE + rows_height(rows) + GAP
    w.open("group", name=title, bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    write_panel(w, title, width, height)
    w.leaf("label", name=title + " title", bounds=bounds(PAD, 2, width - 2 * PAD, TITLE - 4), text=title,
           font="section", textColour="title", justification="left")
    write_rows(w, title, rows, TITLE, width)
    w.close("group")
    return y + height + 6


def rows_height(rows):
    """The height the rows take, each with the gap below it."""
    def height(row):
        if row[0] in ("enabled", "dropped"):
            return rows_height(row[2])
        if row[0] == "displays":
            return row[1] + GAP
        return ROW + GAP
    return sum(height(row) for row in rows)


def write_rows(w, title, rows, row_y, width):
    """Writes the rows from row_y on; returns the y below them."""
    for row in rows:
        if row[0] == "enabled":
            _, selector, inner_rows = row
            open_switch_group(w, "enabler", "%s %s" % (title, selector), selector, 0, row_y, width,
                              rows_height(inner_rows), onValue=1)
            write_rows(w, title, inner_rows, 0, width)
            w.close("group")
            row_y += rows_height(inner_rows)
            continue

        if row[0] == "displays":
            _, height, writers = row
            inner = width - 2 * PAD
            each = (inner - (len(writers) - 1) * GAP) // len(writers)
            for i, write_display in enumerate(writers):
                write_display(w, PAD + i * (each + GAP), row_y, each, height)
            row_y += height + GAP
            continue

        if row[0] == "dropped":
            _, index, inner_rows = row
            height = rows_height(inner_rows)
            w.open("filedrop", name="%s %s drop" % (title, index), bounds=bounds(0, row_y, width, height), index=index,
                   library="[private samples]", text="", outlineColour="transparent", textColour="accent")
            write_rows(w, title, inner_rows, 0, width)
            w.close("filedrop")
            row_y += height
            continue

        inner = width - 2 * PAD
        count = len(row)
        cell_width = (inner - (count - 1) * GAP) // count
        for i, cell in enumerate(row):
            write_cell(w, cell, PAD + i * (cell_width + GAP), row_y, cell_width)
        row_y += ROW + GAP
    return row_y


# ---------------------------------------------------------------------------------------------
# Displays: a row of displays side by side, each written by a function (w, x, y, width, height)

PREVIEW_HEIGHT, FILTER_HEIGHT = 36, 38


def display_row(height, *writers):
    return ("displays", height, list(writers))


def display_frame(w, name, x, y, width, height):
    """The slot behind a display."""
    w.leaf("label", name=name + " slot", bounds=bounds(x, y, width, height), backgroundColour="slot", outlineColour="outline",
           allowClicks="false", allowClicksOnChildren="false")


def corner_number(w, name, text, x, y, height):
    """The slot's number at the bottom left, where the waves of every type start above the centre."""
    w.leaf("label", name=name + " number", bounds=bounds(x + 1, y + height - 16, 20, 16), text=text, font="section",
           textColour="caption", justification="left", allowClicks="false", allowClicksOnChildren="false")


# Oscillator types with a preview: Sine, Triangle, Pulse, Saw, super wave; the others show their kind.
def oscillator_preview(n):
    def write(w, x, y, width, height):
        osc = "Sound Osc %d " % n
        name = "Osc %d preview" % n
        display_frame(w, name, x, y, width, height)
        phase = dict(syncPitchIndex=osc + "Sync Frequency", startPhaseIndex=osc + "Start Phase")
        look = dict(bounds=bounds(1, 1, width - 2, height - 2), tintColour="accent", lineWidth=1.5, showHandles="false",
                    stageCount=0)
        previews = [
            (1, "sinedisplay", dict(symmetryIndex=osc + "Asymmetry", slopeIndex=osc + "Shape", saturationIndex=osc + "Saturation")),
            (2, "triangledisplay", {}),
            (3, "pulsedisplay", dict(pulsewidthIndex=osc + "Asymmetry")),
            (4, "sawdowndisplay", {}),
            (8, "supersaw", dict(maxOscCount=7, oscMixIndex=osc + "Super Wave Mix", oscDetuneIndex=osc + "Super Wave Detune")),
        ]
        # Dimmed while the oscillator is off.
        open_switch_group(w, "enabler", name, osc + "Active", x, y, width, height, onValue=1)
        for value, element, indices in previews:
            open_switch_group(w, "visibler", "%s %s" % (name, element), osc + "Type", 0, 0, width, height,
                              onMinValue=value - 0.5, onMaxValue=value + 0.5)
            w.leaf(element, name=name, **look, **phase, **indices)
            w.close("group")
        for low, high, text in ((0, 0, "SAMPLE"), (5, 6, "NOISE"), (7, 7, "GRAIN")):
            open_switch_group(w, "visibler", "%s %s" % (name, text), osc + "Type", 0, 0, width, height,
                              onMinValue=low - 0.5, onMaxValue=high + 0.5)
            w.leaf("label", name=name + " " + text, bounds=bounds(0, 0, width, height), text=text, font="section",
                   textColour="caption", justification="centred", allowClicks="false", allowClicksOnChildren="false")
            w.close("group")
        w.close("group")
        corner_number(w, name, str(n), x, y, height)
    return write


def lfo_preview(n):
    def write(w, x, y, width, height):
        lfo = "Sound LFO %d " % n
        name = "LFO %d preview" % n
        display_frame(w, name, x, y, width, height)
        w.leaf("lfodisplay", name=name, bounds=bounds(x + 1, y + 1, width - 2, height - 2), tintColour="accent", lineWidth=1.5,
               showHandles="false", stageCount=0, insetTopLeft="0, 2", insetBottomRight="0, 2", handleSize="7, 7",
               handleRadius=3.5, handleLineWidth=1, handleLineColour="text", handleStartColour="accent", handleEndColour="accent",
               shapeIndex=lfo + "Shape 1", rateIndex=lfo + "Rate 1", symmetryIndex=lfo + "Symmetry 1",
               amountIndex=lfo + "Depth 1", startPhaseIndex=lfo + "Start Phase 1", activeIndex=lfo + "Active",
               activeMinValue=0.5, activeMaxValue=1, phaseIndex=lfo + "Phase", outputIndex=lfo + "Output")
        corner_number(w, name, str(n), x, y, height)
    return write


def response_look(width, height, bands):
    """A response display from -20 dB (bottom) to +20 dB (top) with small band handles. The
    resonance has no handle of its own: Alt and a drag in the band's area set it."""
    look = dict(bounds=bounds(1, 1, width - 2, height - 2), tintColour="accent", guideColour="outline", lineWidth=1.5,
                yMin=-1, yMax=1, yCenter=0, handleSize00="9, 9", handleRadius00=4.5, handleLineWidth00=1.5,
                slopeHandleSize00="0, 0", slopeHandleLineWidth00=0)
    for b in range(bands):
        for state, line, fill in (("Normal", "text", "bar"), ("Hovered", "text", "accent"), ("Clicked", "keyWhite", "accent")):
            look["handleLineColour%s%02d" % (state, b)] = line
            look["handleStartColour%s%02d" % (state, b)] = fill
            look["handleEndColour%s%02d" % (state, b)] = fill
    return look


def filter_display(n):
    """Filter n's response: drag its handle sideways for the cutoff, with Alt up and down for
    the resonance."""
    def write(w, x, y, width, height):
        f = "Sound Filter %d " % n
        name = "Filter %d response" % n
        display_frame(w, name, x, y, width, height)
        open_switch_group(w, "enabler", name, f + "Active", x, y, width, height, onValue=1)
        w.leaf("vantorfilter", name=name, stageCount=1, typeIndex00=f + "Type", xIndex00=f + "Cutoff",
               sIndex00=f + "Resonance", yDefault00=0.5, useEditStateColours="true", **response_look(width, height, 1))
        w.close("group")
    return write


def equaliser_display(w, x, y, width, height):
    """The four bands: drag a handle for frequency and gain, with Alt for the quality."""
    name = "EQ response"
    display_frame(w, name, x, y, width, height)
    bands = [("Low", "Low Type"), ("Mid 1", None), ("Mid 2", None), ("High", "High Type")]
    indices = {}
    for b, (band, band_type) in enumerate(bands):
        indices["xIndex%02d" % b] = "Sound EQ %s Frequency" % band
        indices["yIndex%02d" % b] = "Sound EQ %s Gain" % band
        indices["sIndex%02d" % b] = "Sound EQ %s Quality" % band
        if band_type:
            indices["typeIndex%02d" % b] = "Sound EQ " + band_type
    open_switch_group(w, "enabler", name, "Sound EQ Active", x, y, width, height, onValue=1)
    w.leaf("vantoreq", name=name, stageCount=4, useEditStateColours="true", **indices, **response_look(width, height, 4))
    w.close("group")


# ---------------------------------------------------------------------------------------------
# The sections of the selected sound

# Oscillator types: Sample, Sine, Triangle, Pulse, Saw, White Noise, Pink Noise, Granular, super wave.
def oscillator_type_cell(n):
    """The control each oscillator type adds to pitch and level; the noise types add none."""
    osc = "Sound Osc %d " % n
    return switched(osc + "Type",
                    (0, 0, bar(osc + "Sample Start", "Start")),
                    (1, 1, bipolar(osc + "Shape", "Shape")),
                    (2, 2, bar(osc + "Sync Frequency", "Sync")),
                    (3, 3, bar(osc + "Asymmetry", "Width")),
                    (4, 4, bar(osc + "Sync Frequency", "Sync")),
                    (7, 7, bar(osc + "Grain Density", "Density")),
                    (8, 8, bar(osc + "Super Wave Mix", "Mix")))


def oscillators():
    rows = [display_row(PREVIEW_HEIGHT, *[oscillator_preview(n) for n in range(1, 5)])]
    for n in range(1, 5):
        rows.append(dropped("Sound Osc %d Sample Path" % n, [
            [toggle("Sound Osc %d Active" % n, "OSC %d" % n), choice("Sound Osc %d Type" % n, "Type")],
            enabled("Sound Osc %d Active" % n, [
                [bar("Sound Osc %d Level" % n, "Level"), stepped("Sound Osc %d Semitone" % n, "Semi", True)],
                [bipolar("Sound Osc %d Detune" % n, "Detune"), oscillator_type_cell(n)]])]))
    return rows


def mix():
    return [[choice("Sound FM Algorithm", "FM"), bar("Sound Ring Mod", "Ring")],
            [bar("Sound Osc Unison Level", "Unison"), bar("Sound Osc Unison Detune", "Spread")]]


def amplifier():
    return [[bar("Sound Volume", "Volume"), bipolar("Sound Pan", "Pan")],
            [stepped("Sound Octave", "Octave", True), stepped("Sound Semitone", "Semi", True)],
            [toggle("Sound Glide Active", "GLIDE"), bar("Sound Glide Rate", "Rate")],
            [choice("Sound Voice Assign", "Voices"), stepped("Sound Unison Count", "Unison")]]


def arpeggiator():
    return [[toggle("Sound Arp Active", "ARP"), toggle("Sound Arp Latch", "LATCH")],
            [choice("Sound Arp Direction", "Mode"), choice("Sound Arp Clock", "Clock")],
            [stepped("Sound Arp Octave Range", "Range"), bar("Sound Arp Swing", "Swing")]]


# Filter types 0 and 1 are one-pole (no resonance); the state-variable (2 to 9), ladder (12 to 15)
# and Sallen-Key (16) types take the FM amount; comb (10) and redux (11) do not.
# The two filters side by side under their responses.
def filters():
    def each(cell):
        return [cell("Sound Filter %d " % n, n) for n in (1, 2)]
    return [display_row(FILTER_HEIGHT, filter_display(1), filter_display(2)),
            each(lambda f, n: toggle(f + "Active", "FILTER %d" % n)),
            each(lambda f, n: choice(f + "Type", "Type")),
            each(lambda f, n: bar(f + "Cutoff", "Cutoff")),
            each(lambda f, n: switched(f + "Type", (2, 16, bar(f + "Resonance", "Reso")))),
            each(lambda f, n: switched(f + "Type", (2, 9, bar(f + "FM", "FM")), (12, 16, bar(f + "FM", "FM"))))]


def drive():
    return [[toggle("Sound Drive Active", "DRIVE"), choice("Sound Drive Type", "Type")],
            [bar("Sound Drive Overdrive", "Drive"), bar("Sound Drive Tone", "Tone")],
            [bar("Sound Drive Emphasis", "Emph"), bar("Sound Drive Post Gain", "Gain")]]


def lfo(n):
    """Every row of LFO n that its first shape slot and its header hold, under its preview."""
    lfo = "Sound LFO %d " % n
    return [display_row(LFO_PREVIEW_HEIGHT, lfo_preview(n)),
            [toggles((lfo + "Active", "ON"), (lfo + "Clock Active", "SYNC"), (lfo + "Mono Active", "MONO"))],
            [choice(lfo + "Shape 1", "Shape")],
            [switched(lfo + "Clock Active", (0, 0, bar(lfo + "Rate 1", "Rate")), (1, 1, bar(lfo + "Clock Rate 1", "Clock")))],
            [bipolar(lfo + "Depth 1", "Depth")],
            [bipolar(lfo + "Symmetry 1", "Sym")],
            [bar(lfo + "Start Phase 1", "Phase")],
            [bar(lfo + "Delay", "Delay")],
            [bipolar(lfo + "Fade", "Fade")],
            [stepped(lfo + "Slot Count", "Slots")],
            [bar(lfo + "Slot Blend", "Blend")]]


LFO_PREVIEW_HEIGHT = 40


def lfo_page(w, width, height):
    """The eight LFOs of the selected sound, four a row."""
    each = (width - 3 * 6) // 4
    for n in range(1, 9):
        x, y = ((n - 1) % 4) * (each + 6), ((n - 1) // 4) * (height + 6) // 2
        end = write_section(w, "LFO %d" % n, x, y, each, lfo(n))
        assert end - 6 <= y + (height - 6) // 2 + (n > 4), "LFO %d runs out of the page" % n


# What an effect slot's generic rows ("Sound FX1 00", "01" ...) are for each effect type: Distortion,
# Chorus, Phaser, Compressor, Filter, Delay and the three reverbs (the rows of the effect
# parameter tables, in order).
REVERB_CAPTIONS = ("Mix", "Type", "Width", "Predly", "Size", "Decay", "Slope", "Density", "Diffuse", "Speed", "Depth",
                   "Lo Cut", "Hi Cut", "Lo Damp", "Hi Damp", "Pan")
EFFECT_CAPTIONS = [
    ("Type", "Drive", "Tone", "Emph", "Gain", "Mix"),
    ("Mix", "Stages", "Delay", "Feedbk", "Speed", "Depth", "Spread", "Ramp", "Auto"),
    ("Mix", "Stages", "Freq", "Spacing", "Feedbk", "Speed", "Depth", "Spread"),
    ("Gain", "Thresh", "Make Up", "Ratio", "Attack", "Release", "Knee", "Reduct"),
    ("Type", "Cutoff", "Reso"),
    ("Mix", "Time", "Sync", "Clock", "Feedbk", "Spread", "Speed", "Depth", "Lo Cut", "Hi Cut", "Lo Damp", "Hi Damp", "Pan"),
    REVERB_CAPTIONS, REVERB_CAPTIONS, REVERB_CAPTIONS,
]
EFFECT_ROWS = max(len(captions) for captions in EFFECT_CAPTIONS)


def runs_of(values):
    """Whole numbers in ascending order as (low, high) runs."""
    runs = []
    for value in values:
        if runs and runs[-1][1] == value - 1:
            runs[-1][1] = value
        else:
            runs.append([value, value])
    return [tuple(run) for run in runs]


def effect_parameter(slot, row):
    """A slot's generic row as a bar captioned by what the row is for the slot's effect type,
    shown only for the types that have the row. `slot` is the rows' stem ("Sound FX1")."""
    types = [t for t, captions in enumerate(EFFECT_CAPTIONS) if row < len(captions)]
    runs = []
    for effect_type in types:
        text = EFFECT_CAPTIONS[effect_type][row]
        if runs and runs[-1][2] == text and runs[-1][1] == effect_type - 1:
            runs[-1][1] = effect_type
        else:
            runs.append([effect_type, effect_type, text])
    cell = ("captioned", "%s %02d" % (slot, row), slot + " Type", [tuple(run) for run in runs])
    if len(types) == len(EFFECT_CAPTIONS):
        return cell
    return switched(slot + " Type", *[(low, high, cell) for low, high in runs_of(types)])


def effect_slot(slot, caption, rows):
    return [[("slot header", toggle(slot + " Active", caption), choice(slot + " Type", "Type"))]] + \
        [[effect_parameter(slot, row)] for row in range(rows)]


def effects_page(w, width, height):
    """The selected sound's four insert slots over the instrument's buses. A compressor slot
    shows its curve below its rows."""
    each = (width - 3 * 6) // 4
    bottom = 0
    for n in range(1, 5):
        x = (n - 1) * (each + 6)
        rows = effect_slot("Sound FX%d" % n, "FX %d" % n, EFFECT_ROWS)
        bottom = write_section(w, "INSERT %d" % n, x, 0, each, rows)
        compressor_rows = len(EFFECT_CAPTIONS[COMPRESSOR_TYPE])
        cy = TITLE + (compressor_rows + 1) * (ROW + GAP)
        ch = (EFFECT_ROWS - compressor_rows) * (ROW + GAP) - GAP
        compressor_view(w, n, x + PAD, cy, each - 2 * PAD, ch)

    bus_rows = [[stepped("Instrument Bus Select", "Bus"), choice("Sound Output Bus", "Output"),
                 bar("Sound Effect Mix", "FX Mix"), bar("Sound Bus Effect Mix", "Bus Mix")]]
    top = bottom
    height_left = height - top
    # Each bus slot shows as many of its rows as the room below the inserts takes.
    bus_slot_rows = min(EFFECT_ROWS, (height_left - TITLE - 2 * (ROW + GAP) - GAP) // (ROW + GAP))
    section_frame(w, "BUSES", 0, top, width, height_left)
    write_rows(w, "BUSES", bus_rows, TITLE, width)
    for n in range(1, 5):
        x = (n - 1) * (each + 6)
        w.open("group", name="Bus FX%d" % n, bounds=bounds(x, TITLE + ROW + GAP, each, height_left - TITLE - ROW - GAP),
               text="", outlineColour="transparent")
        write_rows(w, "Bus FX%d" % n, effect_slot("Bus FX%d" % n, "FX %d" % n, bus_slot_rows), 0, each)
        w.close("group")
    w.close("group")


def equaliser(display_height):
    rows = [[toggle("Sound EQ Active", "EQ"), choice("Sound EQ Low Type", "Low")], [None, choice("Sound EQ High Type", "High")]]
    for band, caption in (("Low", "Low"), ("Mid 1", "Mid 1"), ("Mid 2", "Mid 2"), ("High", "High")):
        eq = "Sound EQ %s " % band
        rows.append([bar(eq + "Frequency", caption), bipolar(eq + "Gain", "Gain")])
    rows.append([bar("Sound EQ %s Quality" % band, "Q " + band) for band in ("Low", "Mid 1")])
    rows.append([bar("Sound EQ %s Quality" % band, "Q " + band) for band in ("Mid 2", "High")])
    rows.append(display_row(display_height, equaliser_display))
    return rows


def voice():
    return [[choice("Sound Glide Type", "Glide")],
            [toggle("Sound Glide Legato", "LEGATO"), bipolar("Sound Detune", "Fine")],
            [bar("Sound Unison Detune", "Detune"), bar("Sound Unison Stereo Spread", "Width")],
            [number("Sound Pitch Bend Up", "Bend +"), number("Sound Pitch Bend Down", "Bend -")],
            [bar("Sound Pitch", "Pitch"), None]]


def key_range():
    return [[stepped("Sound Low Key", "Low"), stepped("Sound High Key", "High")],
            [stepped("Sound Low Key Fade", "Fade"), stepped("Sound High Key Fade", "Fade")],
            [stepped("Sound Low Vel", "Vel Lo"), stepped("Sound High Vel", "Vel Hi")],
            [stepped("Sound Low Vel Fade", "Fade"), stepped("Sound High Vel Fade", "Fade")]]


# ---------------------------------------------------------------------------------------------
# Displays fed by the engine: the output scope, each effect slot's compressor curve and each
# oscillator's granular view. Each section returns the y below it.

SCOPE_HEIGHT = 52
COMPRESSOR_TYPE, GRANULAR_TYPE = 3, 7


def display_slot(w, name, x, y, width, height, caption, selector=None, shown=None, hint=None):
    """The slot behind a display, captioned in its corner; with a selector, the caption (and the
    hint in the middle, which says why the slot is empty) shows only while the selector's value
    is not `shown` (the display's own type)."""
    w.leaf("label", name=name + " slot", bounds=bounds(x, y, width, height), backgroundColour="slot", outlineColour="outline",
           allowClicks="false", allowClicksOnChildren="false")
    ranges = [(None, None)] if selector is None else [(-0.5, shown - 0.5), (shown + 0.5, 1000)]
    for low, high in ranges:
        if selector is not None:
            open_switch_group(w, "visibler", "%s caption %g" % (name, low), selector, x, y, width, height,
                              onMinValue=low, onMaxValue=high)
        cx, cy = (3, 1) if selector is not None else (x + 3, y + 1)
        w.leaf("label", name=name + " caption", bounds=bounds(cx, cy, width - 6, 12), text=caption, font="section",
               textColour="caption", justification="left", allowClicks="false", allowClicksOnChildren="false")
        if selector is not None and hint:
            w.leaf("label", name="%s hint %g" % (name, low), bounds=bounds(3, (height - ROW) // 2, width - 6, ROW), text=hint,
                   font="caption", textColour="caption", justification="centred", allowClicks="false",
                   allowClicksOnChildren="false")
        if selector is not None:
            w.close("group")


def section_frame(w, title, x, y, width, height):
    w.open("group", name=title, bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    titled_region(w, title, width, height)


def output_section(w, x, y, width):
    """The left output as the engine renders it, four samples per column."""
    height = TITLE + SCOPE_HEIGHT + PAD
    section_frame(w, "OUTPUT", x, y, width, height)
    display_slot(w, "Output scope", PAD, TITLE, width - 2 * PAD, SCOPE_HEIGHT, "")
    w.leaf("oscilloscope", name="Output scope", bounds=bounds(PAD + 1, TITLE + 1, width - 2 * PAD - 2, SCOPE_HEIGHT - 2),
           bufferIndex="Instrument VU Left", zoom=0.45, tintColour="accent", lineWidth=1.5, stageCount=0, showHandles="false")
    w.close("group")
    return y + height + 6


def compressor_view(w, n, x, y, width, height):
    """Slot n's curve while it holds a compressor (slot rows 00 gain, 01 threshold, 02 make-up
    gain, 03 ratio, 06 knee)."""
    fx = "Sound FX%d " % n
    name = "FX %d compressor" % n
    open_switch_group(w, "visibler", name, fx + "Type", x, y, width, height,
                      onMinValue=COMPRESSOR_TYPE - 0.5, onMaxValue=COMPRESSOR_TYPE + 0.5)
    display_frame(w, name, 0, 0, width, height)
    w.leaf("compressor", name=name, bounds=bounds(1, 1, width - 2, height - 2), tintColour="accent",
           guideColour="outline", lineWidth=1.5, stageCount=0, showHandles="false", gainIndex=fx + "00",
           thresholdIndex=fx + "01", makeUpGainIndex=fx + "02", ratioIndex=fx + "03", softKneeIndex=fx + "06")
    w.close("group")


def grain_section(w, x, y, width, height):
    """The sample and the playing grains of every oscillator of the shown sound that plays the
    granular source, two by two."""
    section_frame(w, "GRAINS", x, y, width, height)
    each = (width - 2 * PAD - GAP) // 2
    grain_height = (height - TITLE - GAP - PAD) // 2
    for n in range(1, 5):
        osc = "Sound Osc %d " % n
        name = "Osc %d grains" % n
        gx, gy = PAD + ((n - 1) % 2) * (each + GAP), TITLE + ((n - 1) // 2) * (grain_height + GAP)
        display_slot(w, name, gx, gy, each, grain_height, "OSC %d" % n, osc + "Type", GRANULAR_TYPE, "Granular only")
        open_switch_group(w, "visibler", name, osc + "Type", gx + 1, gy + 1, each - 2, grain_height - 2,
                          onMinValue=GRANULAR_TYPE - 0.5, onMaxValue=GRANULAR_TYPE + 0.5)
        w.leaf("granular", name=name, bounds=bounds(0, 0, each - 2, grain_height - 2), partIndex="Instrument Sound Select",
               oscillator=n - 1, tintColour="accent", handleStartColour="accent", handleEndColour="bar", valueTextColour="caption",
               font="caption", stageCount=0)
        w.close("group")
    w.close("group")
    return y + height + 6


def write_header(w):
    w.open("group", name="Header", bounds=bounds(0, 0, WIDTH, 48), text="", outlineColour="transparent")
    w.leaf("frame", name="Header panel", bounds=bounds(0, 0, WIDTH, 48), backgroundColour="header")
    w.leaf("label", name="Logo", bounds=bounds(16, 6, 104, 36), text="VANTOR 2", font="logo", textColour="accent",
           justification="left")
    x = 136
    w.leaf("label", name="Instrument caption", bounds=bounds(x, 14, 64, 20), text="Instrument", font="caption",
           textColour="caption", justification="right")
    w.leaf("texteditor", name="Instrument name", bounds=bounds(x + 70, 12, 170, 24), index="Instrument Name", editable="true",
           font="header", backgroundColour="slot", textColour="text", outlineColour="outline",
           focusedOutlineColour="accent", justification="left")
    write_cell(w, choice("Instrument Sound Select", "Sound"), x + 252, 14, 150)
    x += 416
    for name, caption in (("Global Add Sound", "ADD SOUND"), ("Global Save Instrument", "SAVE"),
                          ("Global Save Sound", "SAVE SOUND")):
        write_cell(w, command(name, caption), x, 14, 80)
        x += 84
    x += 4

    # The instrument's volume: a bar captioned by its name along its bottom (the value text there
    # while hovered), its value over the top.
    w.leaf("labelslider", name="Volume", bounds=bounds(x, 4, 68, 40), index="Instrument Volume", style="linearBar",
           font="caption", thumbColour="bar", rotarySliderFillColour="bar", backgroundColour="slot", textColour="text",
           extraLabelHeight=6)
    w.leaf("label", name="Volume value", bounds=bounds(x, 5, 68, ROW), index="Instrument Volume", font="value",
           textColour="text", justification="centred", allowClicks="false", allowClicksOnChildren="false")
    x += 74

    # Output meters (left channel over right) and the LEDs that light while voices and the shown sound play.
    meter_width = WIDTH - PAD - x
    for row, name in enumerate(("Instrument VU Left", "Instrument VU Right")):
        w.leaf("vumeter", name=name, bounds=bounds(x, 9 + row * 10, meter_width, 6), index=name, style="linearBar", leak=0.02,
               gradient="0 meterLow 0.9 meterMid 0.975 meterHigh 1 meterHigh", backgroundColour="slot",
               textBoxOutlineColour="outline")
    for i, (name, caption) in enumerate((("Global Used Voices", "VOICES"), ("Sound VU Sum", "SOUND"))):
        lx = x + i * (meter_width // 2 + 2)
        w.leaf("led", name=caption + " LED", bounds=bounds(lx, 30, 10, 10), index=name, interval=1, lineWidth=1,
               cornerRadius=2, fillColour="accent", lineColour="outline")
        w.leaf("label", name=caption, bounds=bounds(lx + 11, 27, meter_width // 2 - 11, 16), text=caption, font="section",
               textColour="caption", justification="left")
    w.close("group")


def write_tabs(w, x, y, width):
    """The page buttons above the page area, one per page, each lit while its page shows."""
    each = (width - (len(PAGES) - 1) * 2) // len(PAGES)
    for i, (value, caption) in enumerate(PAGES):
        # Taking the focus themselves, they leave it off the instrument name field.
        w.leaf("textbutton", name=caption + " page", bounds=bounds(x + i * (each + 2), y, each, TAB), index=PAGE_PARAMETER,
               group="true", onValue=value, text=caption, font="button", wantKeyFocus="true", buttonOffColour="buttonOff",
               buttonOnColour="buttonOn", textOffColour="caption", textOnColour="text")


def open_page(w, page, caption, x, y, width, height):
    """The group of one page of the page area, shown while the page parameter has its value."""
    open_switch_group(w, "visibler", caption + " page", PAGE_PARAMETER, x, y, width, height, onValue=page)


def titled_region(w, title, width, height):
    write_panel(w, title, width, height)
    w.leaf("label", name=title + " title", bounds=bounds(PAD, 2, width - 2 * PAD, TITLE - 4), text=title,
           font="section", textColour="title", justification="left")


def sound_page(w, width, height):
    """The sources and the voice path of the selected sound in three columns; the last display
    of a column takes the room left in it."""
    column_width = (width - 2 * 6) // 3
    x = [c * (column_width + 6) for c in range(3)]

    # The oscillators' mix rows close their section, which leaves room for the previews.
    y = write_section(w, "OSCILLATORS", x[0], 0, column_width, oscillators() + mix())
    grain_section(w, x[0], y, column_width, height - y)

    y = 0
    for title, rows in (("FILTERS", filters()), ("DRIVE", drive()), ("AMPLIFIER", amplifier()), ("VOICE", voice())):
        y = write_section(w, title, x[1], y, column_width, rows)
    assert y - 6 <= height, "the filter column runs out of the page"

    key_rows = key_range()
    key_height = TITLE + rows_height(key_rows) + GAP
    eq_rows = equaliser(0)
    eq_display = height - 6 - key_height - (TITLE + rows_height(eq_rows) + GAP) - GAP
    y = write_section(w, "EQUALISER", x[2], 0, column_width, equaliser(eq_display))
    write_section(w, "KEY RANGE", x[2], y, column_width, key_rows)


# The envelopes of a sound: three modulation envelopes and the amplitude envelope.
ENVELOPES = [(1, "ENV 1"), (2, "ENV 2"), (3, "ENV 3"), (4, "AMP ENV")]
ENVELOPE_STAGES = 32


def envelope_editor(w, n, caption, x, y, width, height):
    """An envelope editor of all stages of envelope n: the stage count, loops, sustain stage
    and zoom come from the envelope's parameters; a double click adds or removes a stage."""
    env = "Sound Env %d " % n
    attributes = dict(name=caption + " editor", bounds=bounds(x, y, width, height), stageCount=ENVELOPE_STAGES,
                      stageCountVariable="true", minStageCount=2, stageCountEditable="true",
                      stageCountIndex=env + "Stage Count", sustainIndex=env + "Sustain Stage",
                      sustainLoopActiveIndex=env + "Sustain Loop Active", sustainLoopStartIndex=env + "Sustain Loop Start",
                      releaseLoopActiveIndex=env + "Release Loop Active", releaseLoopStartIndex=env + "Release Loop Start",
                      zoomIndex=env + "Zoom", insetTopLeft="8, 10", insetBottomRight="8, 8", lineWidth=1.5, font="value",
                      lastStageLevelIsAlwaysZero="true" if n == 4 else "false", tintColour="accent", valueTextColour="text",
                      handleSize00="12, 12", handleRadius00=3, slopeHandleSize00="8, 8", slopeHandleRadius00=4)
    for stage in range(ENVELOPE_STAGES):
        for stem, row in (("rate", "Rate"), ("level", "Level"), ("slope", "Slope")):
            attributes["%s%02d" % (stem, stage)] = env + "%s %02d" % (row, stage)
    w.leaf("envelope", **attributes)


# The arpeggiator's note range: two handles over the 128 keys. The range runs the width of the
# page, so that each key behind it is a few pixels wide.
ARP_LOWEST, ARP_HIGHEST = "Sound Arp Lowest Note", "Sound Arp Highest Note"


def arp_note_range_section(w, x, y, width, height):
    """The arpeggiator's note range in a titled panel; placed by its caller on any page."""
    w.open("group", name="ARP NOTE RANGE", bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    titled_region(w, "NOTE RANGE", width, height)
    inner = width - 2 * PAD
    range_height = height - TITLE - PAD

    display_slot(w, "Arp note range", PAD, TITLE, inner, range_height, "")
    # The lowest and highest notes: a wedge rising from the lowest to the highest key.
    w.leaf("curve", name="Arp note range", bounds=bounds(PAD + 1, TITLE + 1, inner - 2, range_height - 2), stageCount=2,
           xIndex00=ARP_LOWEST, xIndex01=ARP_HIGHEST, horizontalBehaviour00="abslimit", horizontalBehaviour01="abslimit",
           xDefault01=1, yDefault01=1, lastStageLevel="free", drawKeyboard="true", moveFirstAndLastStageToEdges="false",
           insetTopLeft="6, 16", insetBottomRight="6, 6", lineWidth=1.5, font="value", tintColour="accent", valueTextColour="text",
           whiteKeyColour="keyStripWhite", blackKeyColour="keyStripBlack",
           handleSize00="10, 10", handleRadius00=3, slopeHandleSize00="0, 0")
    w.close("group")


def envelope_settings(n):
    env = "Sound Env %d " % n
    return [[toggles((env + "Clock Active", "SYNC"), (env + "Return To Zero", "ZERO"))],
            [choice(env + "Trigger", "Trigger")],
            [bar(env + "Sustain Level", "Sustain")],
            [bar(env + "All Rates", "Rates")]]


def envelope_page(w, width, height):
    """The envelope page: one envelope editor per envelope of the selected sound, one above the
    other, each on a slot with its caption and its switches on the left."""
    titled_region(w, "ENVELOPES", width, height)
    settings_width, y = 176, TITLE
    row_height = (height - TITLE - PAD - (len(ENVELOPES) - 1) * GAP) // len(ENVELOPES)
    for n, caption in ENVELOPES:
        w.leaf("label", name=caption, bounds=bounds(PAD, y, settings_width, ROW), text=caption, font="section",
               textColour="title", justification="left")
        w.open("group", name=caption + " settings", bounds=bounds(0, y + ROW + GAP, settings_width + PAD, row_height - ROW - GAP),
               text="", outlineColour="transparent")
        write_rows(w, caption, envelope_settings(n), 0, settings_width + PAD)
        w.close("group")
        x, editor_width = PAD + settings_width + GAP, width - 2 * PAD - settings_width - GAP
        w.leaf("label", name=caption + " slot", bounds=bounds(x, y, editor_width, row_height), backgroundColour="slot",
               outlineColour="outline", allowClicks="false", allowClicksOnChildren="false")
        envelope_editor(w, n, caption, x + 1, y + 1, editor_width - 2, row_height - 2)
        y += row_height + GAP


def write_file_browser(w, title, library, refresh, area):
    """A library's file tree with its search field above; the refresh command rescans it."""
    w.leaf("filteredfiletree", name=title + " files", bounds=area, library=library, index=refresh,
           itemHeight=18, indentSize=12, searchCornerRadius=3, backgroundColour="panel", linesColour="outline",
           textColour="text", highlightColour="buttonOn", highlightedTextColour="text",
           selectedItemBackgroundColour="buttonOn", searchBackgroundColour="slot", searchOutlineColour="outline",
           searchFocusColour="accent", searchTextColour="text", searchHighlightColour="buttonOn",
           searchHighlightedTextColour="text")


def write_preset_browser(w, x, y, width, height):
    """The preset browser in the region, stepped by the previous and next instrument commands."""
    w.leaf("presetbrowser", name="Preset browser", bounds=bounds(x, y, width, height),
           downIndex="Global Previous Instrument", upIndex="Global Next Instrument", showPreviewImage="false",
           backgroundColour="panel", outlineColour="outline", headerTextColour="text",
           presetListBackgroundColour="panel", presetHeaderBackgroundColour="header", searchBackgroundColour="slot",
           previewBackgroundColour="header", buttonFillColour="text", clearButtonColour="text")


def preset_page(w, width, height):
    """The preset page: the preset browser."""
    titled_region(w, "PRESETS", width, height)
    write_preset_browser(w, 4, TITLE, width - 8, height - TITLE - 4)


# The modulation page: the source buttons beside the assignment slots, modifiers and macros.

def source_names(s):
    """Modulation source s (0 to 95): the name in its "Global Assign" row and a short caption."""
    first = [("Off", "Off"), ("Max", "Max"), ("Key", "Key"), ("Velocity", "Vel"), ("Release Velocity", "Rel Vel"),
             ("Unison", "Unison"), ("Channel Press", "Ch Press"), ("Poly Press", "Poly Press"), ("Pitch Bend", "Bend"),
             ("Modulation Wheel", "Mod Wheel"), ("Breath Control", "Breath"), ("Foot Control", "Foot"),
             ("Sustain Pedal", "Sustain"), ("Sostenuto Pedal", "Sostenuto")]
    if s < len(first):
        return first[s]
    for limit, stem, short, base, digits in ((18, "LFO", "LFO", 13, 1), (22, "Env", "Env", 17, 1), (26, "Rnd", "Random", 21, 1),
                                             (58, "Modifier", "Mod", 25, 3), (90, "Macro", "Macro", 57, 3),
                                             (94, "LFO", "LFO", 85, 1)):
        if s < limit:
            return "%s %0*d" % (stem, digits, s - base), "%s %d" % (short, s - base)
    return ("Timbre", "Timbre") if s == 94 else ("MPE Pitch Bend", "MPE Bend")


SOURCE_COUNT, SOURCE_ROWS = 96, 24


def assign_panel(w, x, y, width, height):
    """The source buttons: pick up to two, then move a control of the sound to assign them."""
    section_frame(w, "ASSIGN", x, y, width, height)
    write_cell(w, toggle("Global Assign Active", "ASSIGN"), PAD, TITLE, width - 2 * PAD)
    columns = SOURCE_COUNT // SOURCE_ROWS
    each = (width - 2 * PAD - (columns - 1) * GAP) // columns
    for s in range(SOURCE_COUNT):
        name, caption = source_names(s)
        column, row = s // SOURCE_ROWS, s % SOURCE_ROWS
        write_cell(w, toggle("Global Assign " + name, caption), PAD + column * (each + GAP),
                   TITLE + (row + 1) * (ROW + GAP), each)
    w.close("group")


def sub_page_buttons(w, y, width):
    """The modulation page's own page buttons: two rows of slot pages over the modifier and macro
    pages; returns the y below them."""
    slot_pages = [(page, "%d-%d" % (page * SLOTS_PER_PAGE + 1, (page + 1) * SLOTS_PER_PAGE)) for page in range(SLOT_PAGES)]
    half = SLOT_PAGES // 2
    rows = [slot_pages[:half], slot_pages[half:],
            [(page, "MODIFIERS %d-%d" % (i * PER_PAGE + 1, (i + 1) * PER_PAGE)) for i, page in enumerate(MODIFIER_PAGES)]
            + [(page, "MACROS %d-%d" % (i * PER_PAGE + 1, (i + 1) * PER_PAGE)) for i, page in enumerate(MACRO_PAGES)]]
    for buttons in rows:
        each = (width - 2 * PAD - (len(buttons) - 1) * 2) // len(buttons)
        for i, (page, caption) in enumerate(buttons):
            w.leaf("textbutton", name=caption + " sub-page", bounds=bounds(PAD + i * (each + 2), y, each, ROW),
                   index=SUB_PAGE_PARAMETER, group="true", onValue=page, text=caption, font="button", buttonOffColour="buttonOff",
                   buttonOnColour="buttonOn", textOffColour="caption", textOnColour="text")
        y += ROW + GAP
    return y


def table_row(w, x, y, width, number, cells, enabled_by=None):
    """A numbered row of a table: (kind, parameter name, caption, share) cells across the width,
    each taking its share of the room beside the number. With `enabled_by`, the cells after the
    first are dimmed while that parameter (the first cell's) is 0, "Off", and their picks show no
    name (a free slot's destination is no destination)."""
    number_width = 30
    w.leaf("label", name="%s number" % cells[0][2], bounds=bounds(x, y, number_width - 4, ROW), text=str(number),
           font="caption", textColour="caption", justification="right")
    room = width - number_width - (len(cells) - 1) * GAP
    total = sum(cell[3] for cell in cells)
    cx, origin = x + number_width, 0
    for i, (kind, name, caption, share) in enumerate(cells):
        cw = room * share // total if i < len(cells) - 1 else x + width - cx
        if i == 1 and enabled_by is not None:
            origin = cx
            open_switch_group(w, "enabler", caption + " row", enabled_by, cx, y, x + width - cx, ROW, onMinValue=0.5,
                              onMaxValue=1000)
        at, top = cx - origin, y if origin == 0 else 0
        if kind == "choice":
            write_choice(w, name, caption, at, top, cw)
        elif kind == "toggle":
            write_cell(w, toggle(name, caption), at, top, cw)
        elif kind == "text":
            w.leaf("texteditor", name=caption, bounds=bounds(at, top, cw, ROW), index=name, editable="true", font="value",
                   backgroundColour="slot", textColour="text", outlineColour="outline", focusedOutlineColour="accent",
                   justification="left")
        else:
            write_value(w, kind, name, caption, at, top, cw, {"center": "0.5"} if kind == "bipolar" else {},
                        enabled_by if origin and kind == "pick" else None)
        cx += cw + GAP
    if origin:
        w.close("group")


def table_header(w, x, y, width, columns):
    """Column captions over table_row cells of the same shares."""
    cells = [("bar", "", caption, share) for caption, share in columns]
    number_width = 30
    room = width - number_width - (len(cells) - 1) * GAP
    total = sum(cell[3] for cell in cells)
    cx = x + number_width
    for i, (_, _, caption, share) in enumerate(cells):
        cw = room * share // total if i < len(cells) - 1 else x + width - cx
        w.leaf("label", name=caption + " heading", bounds=bounds(cx, y, cw, ROW), text=caption, font="section",
               textColour="caption", justification="centred")
        cx += cw + GAP


SLOT_COLUMNS = [("SOURCE 1", 5), ("SOURCE 2", 5), ("DESTINATION", 9), ("DEPTH", 6)]
MODIFIER_COLUMNS = [("SOURCE A", 5), ("SOURCE B", 5), ("OPERATION", 6), ("CONSTANT", 6)]
MACRO_COLUMNS = [("NAME", 8), ("VALUE", 8), ("POLARITY", 4)]


def slot_cells(k):
    # The sources are stepped displays naming the source rather than combo boxes: four hundred
    # lists of 96 sources would double the time the editor takes to open.
    slot = "Sound Assign %03d " % k
    return [("pick", slot + "Source 1", "Slot %d Source 1" % k, 5), ("pick", slot + "Source 2", "Slot %d Source 2" % k, 5),
            ("pick", slot + "Destination", "Slot %d Destination" % k, 9), ("bipolar", slot + "Depth", "Slot %d Depth" % k, 6)]


def modifier_cells(k):
    mod = "Sound Modifier %03d " % k
    return [("choice", mod + "Source A", "Modifier %d Source A" % k, 5), ("choice", mod + "Source B", "Modifier %d Source B" % k, 5),
            ("choice", mod + "Operation", "Modifier %d Operation" % k, 6), ("bipolar", mod + "Constant", "Modifier %d Constant" % k, 6)]


def macro_cells(k):
    # The instrument's rows of the selected sound's macros, as the ring and the pad bind them.
    macro = "Instrument Sound Macro %03d" % k
    return [("text", macro + " Name", "Macro %d Name" % k, 8), ("bar", macro, "Macro %d" % k, 8),
            ("toggle", macro + " Polarity", "BIPOLAR", 4)]


def matrix_panel(w, x, y, width, height):
    """The slots, modifiers and macros of the selected sound, a sub-page at a time."""
    section_frame(w, "MATRIX", x, y, width, height)
    top = sub_page_buttons(w, TITLE, width)
    # A free slot (its first source "Off") and an unused modifier (source A "Off") are dimmed.
    pages = [(page, SLOT_COLUMNS, slot_cells, range(page * SLOTS_PER_PAGE + 1, (page + 1) * SLOTS_PER_PAGE + 1), True)
             for page in range(SLOT_PAGES)]
    pages += [(page, MODIFIER_COLUMNS, modifier_cells, range(i * PER_PAGE + 1, (i + 1) * PER_PAGE + 1), True)
              for i, page in enumerate(MODIFIER_PAGES)]
    pages += [(page, MACRO_COLUMNS, macro_cells, range(i * PER_PAGE + 1, (i + 1) * PER_PAGE + 1), False)
              for i, page in enumerate(MACRO_PAGES)]
    inner = width - 2 * PAD
    for page, columns, cells, numbers, dimmed in pages:
        open_switch_group(w, "visibler", "Matrix page %d" % page, SUB_PAGE_PARAMETER, PAD, top, inner, height - top - PAD,
                          onValue=page)
        table_header(w, 0, 0, inner, columns)
        for i, k in enumerate(numbers):
            row = cells(k)
            table_row(w, 0, (i + 1) * (ROW + GAP), inner, k, row, row[0][1] if dimmed else None)
        w.close("group")
    w.close("group")


def modulation_page(w, width, height):
    assign_width = 300
    assign_panel(w, 0, 0, assign_width, height)
    matrix_panel(w, assign_width + 6, 0, width - assign_width - 6, height)


def arp_options():
    return [[toggle("Sound Arp Freeze", "FREEZE"), bar("Sound Arp Length", "Length")],
            [stepped("Sound Arp Repeat", "Repeat"), stepped("Sound Arp Maximum Notes", "Max")],
            # A row each: in half a row the box is too narrow for "Descending" or "Fold Octave" at
            # the look's combo-box font (15 pixels at the row's height, whatever font is named).
            [choice("Sound Arp Sort Order", "Sort")],
            [choice("Sound Arp Note Mode", "Notes")],
            [toggle("Sound Arp Velocity Mode", "FIX VEL"), stepped("Sound Arp Fix Velocity", "Vel")],
            [stepped("Sound Arp Lowest Note", "Lowest"), stepped("Sound Arp Highest Note", "Highest")]]


# The arpeggiator's pattern, pattern reset, random step and random CV rows are stored but never
# played, so no control is bound to them.
def arp_random():
    return [[bar("Sound Arp Rand Position", "Position"), bar("Sound Arp Rand Length", "Length")],
            [bar("Sound Arp Rand Vel", "Vel")]]


def arp_pattern():
    return [[text("Sound Arp Pattern Name", "Name")],
            [command("Sound Arp Pattern List", "LIST"), command("Sound Arp Pattern Clear", "CLEAR")],
            [stepped("Sound Arp Step Count", "Steps")]]


def mod_sequence():
    return [[toggle("Instrument Mod Seq Active", "MOD SEQ"), toggle("Instrument Mod Seq Loop", "LOOP")],
            [choice("Instrument Mod Seq Trigger", "Trigger")],
            [stepped("Instrument Mod Seq Length", "Length"), command("Global Mod Seq Clear", "CLEAR")],
            [toggle("Global Mod Seq Record", "RECORD"), toggle("Global Mod Seq Engage", "ENGAGE")]]


def arp_page(w, width, height):
    """The arpeggiator's rows in three columns whose last panels reach down to the same line, and
    its note range the width of the page below them."""
    column = (width - 2 * 6) // 3
    columns = ((("ARPEGGIATOR", arpeggiator()), ("PATTERN", arp_pattern())),
               (("OPTIONS", arp_options()),),
               (("RANDOM", arp_random()), ("MOD SEQUENCE", mod_sequence())))
    bottom = max(sum(TITLE + rows_height(rows) + GAP + 6 for _, rows in sections) for sections in columns)
    for c, sections in enumerate(columns):
        x, y = c * (column + 6), 0
        for n, (title, rows) in enumerate(sections):
            y = write_section(w, title, x, y, column, rows, bottom - 6 - y if n == len(sections) - 1 else None)
    assert height - bottom >= TITLE + PAD + 132, "no room for the arpeggiator's note range"
    arp_note_range_section(w, 0, bottom, width, height - bottom)


# The settings page: the machine's preferences, the instrument's own settings and the libraries.

LIBRARIES = [("Instruments", "Instrument", "Instruments"), ("Sounds", "Sound", "Sounds"), ("Samples", "Sample", "Samples"),
             ("Impulses", "Impulse", None)]


def preferences():
    return [[toggle("Global Open GL", "OPEN GL"), toggle("Global Multi CPU", "MULTI CPU")],
            [bar("Global Editor Size", "Size")],
            [choice("Global Control Mode", "Knobs")],
            [choice("Global Ring Animation", "Ring")],
            [stepped("Global Zoom Speed Factor", "Zoom")],
            [toggle("Global MPE Active", "MPE")]]


def instrument_settings():
    return [[bar("Instrument Tempo", "Tempo"), toggle("Instrument Sync External", "EXT SYNC")],
            [bar("Instrument Master Tune", "Tune"), bipolar("Instrument Fine Tune", "Fine")],
            [stepped("Instrument Voice Count", "Voices"), bipolar("Instrument Pan", "Pan")],
            [toggles(("Instrument Mute", "MUTE"), ("Instrument Solo", "SOLO")), stepped("Instrument Trigger Note", "Trigger")]]


def content():
    return [[toggle("Global Check For Update", "UPDATES"), command("Global Select Content File", "INSTALL CONTENT")],
            [command("Global Cancel Content Install", "CANCEL INSTALL"), text("Global Version String", "Version")]]


LIBRARY_GAP = 10


def libraries_section(w, x, y, width, height):
    """Each library under its heading: the public and the private folder with the commands that
    choose and clear them. The libraries share the section's height; returns the y below the
    last."""
    each = ROW + 2 * (ROW + GAP)
    library_gap = max(LIBRARY_GAP, (height - TITLE - len(LIBRARIES) * each) // len(LIBRARIES))
    section_frame(w, "LIBRARIES", x, y, width, height)
    row_y = TITLE
    caption_width, button_width = 72, 70
    for plural, stem, command_stem in LIBRARIES:
        w.leaf("label", name=plural + " heading", bounds=bounds(PAD, row_y, width - 2 * PAD, ROW), text=plural.upper(),
               font="section", textColour="caption", justification="left")
        row_y += ROW
        for side in ("Public", "Private"):
            caption = "%s %s" % (side, plural.lower())
            w.leaf("label", name=caption, bounds=bounds(PAD, row_y, caption_width, ROW), text=side, font="caption",
                   textColour="caption", justification="left")
            buttons = 2 if command_stem else 0
            path_width = width - 2 * PAD - caption_width - buttons * (button_width + GAP)
            # A read-only field: the chosen folder, else the library's default folder faded.
            w.leaf("texteditor", name=caption + " folder", bounds=bounds(PAD + caption_width, row_y, path_width, ROW),
                   index="Global %s %s Path" % (side, stem), font="value", textColour="text", backgroundColour="slot",
                   outlineColour="outline", focusedOutlineColour="outline", justification="centredLeft", allowClicks="false",
                   allowClicksOnChildren="false")
            if command_stem:
                bx = PAD + caption_width + path_width + GAP
                write_cell(w, command("Global Select %s %s" % (side, command_stem), "CHOOSE"), bx, row_y, button_width)
                write_cell(w, command("Global Clear %s %s" % (side, command_stem), "CLEAR"), bx + button_width + GAP, row_y,
                           button_width)
            row_y += ROW + GAP
        row_y += library_gap
    w.close("group")
    return y + row_y


def settings_page(w, width, height):
    """The machine's preferences beside the instrument's settings and the content commands, the
    libraries in the rest of the page."""
    column = (width - 6) // 2
    y = write_section(w, "PREFERENCES", 0, 0, column, preferences())
    y2 = write_section(w, "INSTRUMENT", column + 6, 0, width - column - 6, instrument_settings())
    y2 = write_section(w, "CONTENT", column + 6, y2, width - column - 6, content())
    top = max(y, y2)
    assert libraries_section(w, 0, top, width, height - top) <= height, "the libraries run out of the settings page"


# The performance page: the ring moves the first two macros of the instrument's sound.
RING_X, RING_Y = "Instrument Sound Macro 001", "Instrument Sound Macro 002"
RING_MODE = "Global Ring Animation"
PANEL_FILL = "linear 0 0 0 1 0 panel 1 header"
PANEL_LINE = "linear 0 0 0 1 0 outline 1 outline"


def open_panel(w, title, x, y, width, height, edges=""):
    """A custom group panel with a gradient ground and its title; `edges` name the sides that
    continue into a neighbouring panel."""
    attributes = dict(name=title, bounds=bounds(x, y, width, height), text=title, font="section", textColour="title",
                      roundRadius=6, lineWidth=1, fillGradient=PANEL_FILL, lineGradient=PANEL_LINE,
                      titleInset="%d, 4" % PAD)
    if edges:
        attributes["connectedEdges"] = edges
    w.open("customgroup", **attributes)


def performance_page(w, width, height):
    """The performance page: the ring in a panel that continues into the panel of the macros it
    moves, an arrow from the ring to each macro, and beside them the path of the recorded ring
    movement."""
    ring_panel = min(height, width * 3 // 5)
    open_panel(w, "RING", 0, 0, ring_panel, height, edges="right")
    side = min(ring_panel - 2 * PAD, height - TITLE - PAD)
    # Opaque: the ring paints all of itself, so the panel behind it is not painted again at every frame.
    w.leaf("xyring", name="Ring", bounds=bounds((ring_panel - side) // 2, TITLE + (height - TITLE - side) // 2, side, side), opaque="true",
           xIndex=RING_X, yIndex=RING_Y, animationIndex=RING_MODE, text="", outlineColour="transparent")
    w.close("customgroup")

    macros_width = width - ring_panel
    open_panel(w, "MACROS", ring_panel, 0, macros_width, height, edges="left")
    y = TITLE + PAD
    for axis, name, caption in (("X", RING_X, "Macro 1"), ("Y", RING_Y, "Macro 2")):
        w.leaf("label", name="Ring " + axis, bounds=bounds(PAD, y, 16, ROW), text=axis, font="section", textColour="accent",
               justification="centred")
        w.leaf("line", name="Ring %s arrow" % axis, bounds=bounds(PAD + 18, y, 40, ROW), direction="right", lineWidth=1.5,
               arrowWidth=8, arrowLength=8, lineColour="accent")
        write_cell(w, bar(name, caption), PAD + 62, y, macros_width - 2 * PAD - 62)
        y += ROW + 2 * GAP
    w.leaf("line", name="Macros rule", bounds=bounds(PAD, y, macros_width - 2 * PAD, 6), direction="right", lineWidth=1,
           lineColour="outline")
    y += 6 + GAP
    write_cell(w, choice(RING_MODE, "Ring"), PAD, y, macros_width - 2 * PAD)
    y += ROW + 2 * GAP
    # The path takes the rest of the panel; markers at the quarters land on whole pixels.
    path_width, path_height = macros_width - 2 * PAD, height - y - PAD
    path_width -= (path_width - 2 * PATH_INSET - 1) % 4
    path_height -= (path_height - 2 * PATH_INSET - 1) % 4
    recording_path(w, (macros_width - path_width) // 2, y, path_width, path_height)
    w.close("customgroup")


# The recording the ring's movements leave: the macros' sequence.
RECORD_SWITCH, RECORD_ACTIVE, RECORD_LENGTH = "Global Mod Seq Record", "Instrument Mod Seq Active", "Instrument Mod Seq Length"
PATH_INSET = 25


def recording_path(w, x, y, width, height):
    """The trail of the recorded ring movement over macro 1 (x) and macro 2 (y), on axes with a
    marker every quarter of each macro's range and a smaller mark between them."""
    display_frame(w, "Ring path", x, y, width, height)
    inset = "%d, %d" % (PATH_INSET, PATH_INSET)
    area = bounds(x, y, width, height)
    w.leaf("graph", name="Ring path axes", bounds=area, insetTopLeft=inset, insetBottomRight=inset, lineWidth=1, stageCount=0,
           showXAxis="true", showYAxis="true", axisJustification="left, bottom", markerJustification="centred",
           subDivJustification="centred", markerXCount=4, markerXSize=6, subDivXCount=1, subDivXOffset=0.5, subDivXSize=3,
           markerYCount=4, markerYSize=6, subDivYCount=1, subDivYOffset=0.5, subDivYSize=3, lineColour="wheel",
           startColour="caption", allowClicks="false", allowClicksOnChildren="false")
    w.leaf("xypath", name="Ring path", bounds=area, insetTopLeft=inset, insetBottomRight=inset, lineWidth=3, handleSize="3, 3",
           stageCount=0, showHandles="false", xIndex=RING_X, yIndex=RING_Y, recordIndex=RECORD_SWITCH, positionIndex=RECORD_SWITCH,
           activeIndex=RECORD_ACTIVE, cycleEndIndex=RECORD_LENGTH, tintColour="accent", lineColour="text", startColour="accent",
           endColour="accent", guideColour="transparent", allowClicks="false", allowClicksOnChildren="false")
    for axis, text, lx, ly, justification in (("X", "M1", x + width - PATH_INSET, y + height - PATH_INSET + 2, "right"),
                                               ("Y", "M2", x + 2, y + 2, "left")):
        w.leaf("label", name="Ring path " + axis, bounds=bounds(lx - (28 if axis == "X" else 0), ly, 28, 14), text=text,
               font="section", textColour="caption", justification=justification, allowClicks="false",
               allowClicksOnChildren="false")


# Our own knob film strips (scripts/make-film-strips.py), compiled in.
IMAGES = [("Knob", "Knob.png"), ("Knob Over", "Knob Over.png")]


def performance_panel(w, x, y, width, height):
    """The performance controls beside the keyboard: the pitch wheel (springing back to its
    centre) and the modulation wheel, an XY pad for macros 1 and 2, and knobs drawn from our film
    strip for macros 3 and 4."""
    w.open("group", name="PERFORMANCE", bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    write_panel(w, "PERFORMANCE", width, height)
    caption_y, wheel_height = height - 18, height - 26
    look = dict(style="linearBarVertical", trackColour="wheel", thumbColour="accent", inset=2, cornerRadius=3,
                tickSpacing=0.12, tickProportion=0.02, showPopup="false")
    for i, (name, caption, extra) in enumerate((("Instrument Sound Pitch Bend", "PB", {"center": "0.5", "spring": "true"}),
                                                ("Instrument Sound Mod Wheel", "MOD", {}))):
        wx = 6 + i * 26
        w.leaf("wheel", name=caption + " wheel", bounds=bounds(wx, 6, 22, wheel_height), index=name, **look, **extra)
        w.leaf("label", name=caption, bounds=bounds(wx - 7, caption_y, 36, 14), text=caption, font="section",
               textColour="caption", justification="centred")

    pad = wheel_height
    w.leaf("xypad", name="Macro pad", bounds=bounds(60, 6, pad, pad), xIndex="Instrument Sound Macro 001",
           yIndex="Instrument Sound Macro 002", look="VrekLookAndFeel", dotRadius=10, xDivisions=4, yDivisions=4, backgroundColour="slot",
           outlineColour="outline", gridColour="panel", thumbColour="accent")
    w.leaf("label", name="Macro pad caption", bounds=bounds(60, caption_y, pad, 14), text="M1 / M2", font="section",
           textColour="caption", justification="centred")

    knob = (width - 66 - pad - 8) // 2
    for i, number in enumerate((3, 4)):
        kx = 66 + pad + i * (knob + 4)
        w.leaf("imageslider", name="Macro %d knob" % number, bounds=bounds(kx, 14, knob, knob),
               index="Instrument Sound Macro %03d" % number, style="rotaryVerticalDrag", normalImage="Knob",
               overImage="Knob Over", downImage="Knob Over", hitTestAlphaThreshold=0.1, showValueText="false")
        w.leaf("label", name="M%d" % number, bounds=bounds(kx, caption_y, knob, 14), text="M%d" % number,
               font="section", textColour="caption", justification="centred")
    w.close("group")


# The maker's factory-content converter: a page over the page area, opened by a button that
# shows only where a "designer.txt" marker lies beside the module.
CONVERTER_PAGE = "Global Page Convert"
CONVERTER_AVAILABLE = "Global Convert Available"


def converter_button(w, x, y, width, height):
    open_switch_group(w, "visibler", "Factory Content Converter button", CONVERTER_AVAILABLE, x, y, width, height, onValue=1)
    w.leaf("textbutton", name="Factory Content Converter", bounds=bounds(0, 0, width, height), index=CONVERTER_PAGE,
           text="CONVERTER", font="button", toggle="true", buttonOffColour="buttonOff", buttonOnColour="buttonOn", textOffColour="caption",
           textOnColour="text")
    w.close("group")


def converter_page(w, x, y, width, height):
    """The converter panel in a titled region, shown over the pages while CONVERTER_PAGE is 1."""
    open_switch_group(w, "visibler", "Converter page", CONVERTER_PAGE, x, y, width, height, onValue=1)
    titled_region(w, "FACTORY CONTENT CONVERTER", width, height)
    w.leaf("factorycontentconverter", name="Factory Content Converter panel",
           bounds=bounds(PAD, TITLE, width - 2 * PAD, height - TITLE - PAD), backgroundColour="slot", textColour="text",
           highlightColour="bar", highlightedTextColour="text", outlineColour="outline", focusedOutlineColour="accent",
           shadowColour="transparent", emptyTextColour="caption")
    w.close("group")


def write_description(path):
    w = Writer()
    w.open("juce-ui", productname="Vantor 2", manufacturername="Brackvane", foldername="Brackvane/Vantor",
           instrumentname="vantor2", soundname="vantor2sound", lookandfeel="Vantor2LookAndFeel")

    w.open("colours")
    for name, argb in COLOURS:
        w.leaf("colour", name=name, argb=argb)
    w.close("colours")

    w.open("fonts", defaultTypeface="Lato")
    for name, typeface, style, size in FONTS:
        w.leaf("font", name=name, typeface=typeface, style=style, size=size, kerning=0)
    w.close("fonts")

    w.open("images")
    for name, file in IMAGES:
        w.leaf("image", name=name, file=file)
    w.close("images")

    # The layout editor's grid.
    w.open("editor")
    w.leaf("grid", active="true", origin="0, 0", size="5, 5")
    w.close("editor")

    w.open("frames")
    w.open("frame", name="Vantor 2", bounds=bounds(0, 0, WIDTH, HEIGHT), backgroundColour="background",
           look="Vantor2LookAndFeel")
    write_header(w)

    # Browsers and the output on the left, the performance controls below them.
    left, left_width, top = PAD, 196, 52
    keyboard_y = HEIGHT - 84
    performance_y = keyboard_y - 12
    output_height = TITLE + SCOPE_HEIGHT + PAD
    tree_height = (performance_y - top - output_height - 3 * 6) // 2
    y = top
    for title, library, refresh in (("INSTRUMENTS", "[public instruments]", "Global Refresh Public Instrument Browser"),
                                    ("SOUNDS", "[public sounds]", "Global Refresh Public Sound Browser")):
        section_frame(w, title, left, y, left_width, tree_height)
        write_file_browser(w, title, library, refresh, bounds(4, TITLE, left_width - 8, tree_height - TITLE - 4))
        if title == "INSTRUMENTS":
            converter_button(w, left_width - PAD - 84, 3, 84, TITLE - 6)
        w.close("group")
        y += tree_height + 6
    y = output_section(w, left, y, left_width)
    assert y - 6 <= performance_y, "the left column runs out"

    # The page area: its tab strip, then the page shown, above the keyboard.
    x0 = left + left_width + 8
    page_width = WIDTH - x0 - PAD
    write_tabs(w, x0, top, page_width)
    page_top = top + TAB + GAP
    page_height = keyboard_y - 8 - page_top
    for page, caption, write_page in ((SOUND_PAGE, "Sound", sound_page), (ENVELOPE_PAGE, "Envelope", envelope_page),
                                      (LFO_PAGE, "LFO", lfo_page), (MODULATION_PAGE, "Modulation", modulation_page),
                                      (PERFORMANCE_PAGE, "Performance", performance_page), (ARP_PAGE, "Arp", arp_page),
                                      (EFFECTS_PAGE, "Effects", effects_page), (PRESET_PAGE, "Preset", preset_page),
                                      (SETTINGS_PAGE, "Settings", settings_page)):
        open_page(w, page, caption, x0, page_top, page_width, page_height)
        write_page(w, page_width, page_height)
        w.close("group")

    converter_page(w, x0, page_top, page_width, page_height)
    performance_panel(w, left, performance_y, left_width, HEIGHT - PAD - performance_y)

    # The scroll buttons cover the first and last keys shown: starting on a B, those are keys
    # without a name (B0 and B5 of the 36 white keys), so no C's name hides under a button.
    keyboard_width = page_width
    w.leaf("keyboard", name="Keyboard", bounds=bounds(x0, keyboard_y, keyboard_width, 76), lowKey=24, highKey=108,
           initialLowKey=35, keyWidth=round(keyboard_width / 36.0, 2), canScroll="true",
           whiteNoteColour="keyWhite", blackNoteColour="keyBlack", keySeparatorLineColour="outline",
           keyDownOverlayColour="keyDown", mouseOverKeyOverlayColour="keyHover", shadowColour="transparent",
           upDownButtonBackgroundColour="header", upDownButtonArrowColour="accent")

    # The content download manager veils the whole editor, above everything else; it shows
    # itself (a silent update check, or the UPDATES button).
    w.leaf("downloadmanager", name="Download manager", bounds=bounds(0, 0, WIDTH, HEIGHT), index="Global Check For Update")

    w.close("frame")
    w.close("frames")
    w.close("juce-ui")

    text = '<?xml version="1.0" encoding="UTF-8"?>\r\n' + "\r\n".join(w.lines) + "\r\n"
    path.write_bytes(text.encode("ascii"))


if __name__ == "__main__":
    default = Path(__file__).resolve().parent.parent / "Resources" / "Vantor2Editor.xml"
    write_description(Path(sys.argv[1]) if len(sys.argv) > 1 else default)
