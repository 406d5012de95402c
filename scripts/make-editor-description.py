#!/usr/bin/env python3
"""Writes Resources/Vantor2Editor.xml, the GUI description compiled into the module.

One 1024 x 768 frame: a header with the page buttons, the instrument, the sound selector and the
file commands; the instrument and sound file trees and the settings on the left; the page area;
the keyboard along the bottom. Every control names its parameter by catalogue name (the prototype
instance, so it follows the selected sound).

The page area shows one page at a time, chosen by PAGE_PARAMETER through a visibler in each page:
the sound page (the sections of the selected sound in three columns), the envelope page and the
preset page. The header's page buttons set it.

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
ROW, GAP, TITLE = 18, 4, 24
PAD = 8

# The page area's page: its real value picks the page.
PAGE_PARAMETER = "Global Page Select Mod Matrix"
SOUND_PAGE, ENVELOPE_PAGE, PRESET_PAGE, PERFORMANCE_PAGE = 0, 1, 2, 3
PAGES = [(SOUND_PAGE, "SOUND"), (ENVELOPE_PAGE, "ENVELOPES"), (PRESET_PAGE, "PRESETS"), (PERFORMANCE_PAGE, "PERFORM")]
# Four page buttons share the room of three: each as wide as its caption needs.
PAGE_BUTTON_WIDTHS = {"SOUND": 44, "ENVELOPES": 60, "PRESETS": 48, "PERFORM": 50}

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
]

# Faces compiled into the module from Resources/fonts, by the family names the free faces report.
FONTS = [
    ("logo", "Bebas Neue", "Regular", 30),
    ("section", "Lato", "Bold", 12),
    ("caption", "Lato", "Regular", 13),
    ("value", "Lato", "Regular", 13),
    ("header", "Lato", "Regular", 14),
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


def choice(name, caption):
    return ("choice", name, caption)


def toggle(name, caption):
    return ("toggle", name, caption)


def command(name, caption):
    return ("command", name, caption)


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
        w.leaf("combobox", name=caption[2], bounds=bounds(x + switch_width, y, width - switch_width, ROW), index=caption[1],
               font="value", backgroundColour="slot", textColour="text", outlineColour="outline", arrowColour="accent")
        return

    if kind == "switched":
        for low, high, alternative in caption:
            open_switch_group(w, "visibler", "%s %s" % (alternative[2], name), name, x, y, width, ROW,
                              onMinValue=low - 0.5, onMaxValue=high + 0.5)
            write_cell(w, alternative, 0, 0, width)
            w.close("group")
        return

    if kind in ("toggle", "command"):
        w.leaf("textbutton", name=caption, bounds=bounds(x, y, width, ROW), index=name, text=caption,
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
        w.leaf("combobox", name=caption, bounds=bounds(cx, y, cw, ROW), index=name, font="value",
               backgroundColour="slot", textColour="text", outlineColour="outline", arrowColour="accent")
        return

    w.leaf("label", name=caption + " slot", bounds=bounds(cx, y, cw, ROW), backgroundColour="slot", outlineColour="outline")
    slider = bounds(cx + 1, y + 1, cw - 2, ROW - 2)
    look = dict(trackColour="bar", backgroundColour="transparent", thumbColour="bar", neutralThumbColour="bar",
                textBoxTextColour="transparent", textBoxOutlineColour="transparent", textBoxBackgroundColour="transparent")
    if kind == "step":
        # Dragged anywhere, a full range over 200 pixels; the parameter's steps snap it.
        w.leaf("sliderdisplay", name=caption, bounds=slider, index=name, style="linearBar", snapToMouse="false",
               sensitivity=200, **options, **look)
    else:
        w.leaf("parameterslider", name=caption, bounds=slider, index=name, style="linearBar", **options, **look)
    w.leaf("label", name=caption + " value", bounds=bounds(cx, y, cw, ROW), index=name, font="value",
           textColour="text", justification="centred", allowClicks="false", allowClicksOnChildren="false")


def write_panel(w, title, width, height):
    w.leaf("label", name=title + " panel", bounds=bounds(0, 0, width, height), backgroundColour="panel",
           outlineColour="outline", allowClicks="false", allowClicksOnChildren="false")


def write_section(w, title, x, y, width, rows):
    """A titled panel of rows; returns the y below it."""
    height = TITLE + rows_height(rows) + GAP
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

PREVIEW_HEIGHT, FILTER_HEIGHT, EQ_HEIGHT = 36, 38, 52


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
                    (1, 1, bar(osc + "Shape", "Shape")),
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


def envelopes():
    rows = []
    for n in range(1, 5):
        # Stage 00 rises to full level, 01 decays towards the sustain level, 02 releases.
        rows.append([bar("Sound Env %d Rate 00" % n, "%d Atk" % n), bar("Sound Env %d Rate 01" % n, "%d Dec" % n)])
        rows.append([bar("Sound Env %d Sustain Level" % n, "%d Sus" % n), bar("Sound Env %d Rate 02" % n, "%d Rel" % n)])
    return rows


def modulation():
    rows = []
    for slot in range(1, 5):
        rows.append([choice("Sound Assign %03d Source 1" % slot, "Src %d" % slot),
                     bipolar("Sound Assign %03d Depth" % slot, "Depth")])
    return rows


def lfos():
    rows = [display_row(PREVIEW_HEIGHT, *[lfo_preview(n) for n in range(1, 5)])]
    for n in range(1, 5):
        lfo = "Sound LFO %d " % n
        rows.append([toggles((lfo + "Active", "LFO %d" % n), (lfo + "Clock Active", "SYNC")), choice(lfo + "Shape 1", "Shape")])
        rows.append([switched(lfo + "Clock Active", (0, 0, bar(lfo + "Rate 1", "Rate")), (1, 1, bar(lfo + "Clock Rate 1", "Clock"))),
                     bipolar(lfo + "Depth 1", "Depth")])
    return rows


# What a slot's first two generic rows ("Sound FX1 00", "01") are for each effect type: Distortion,
# Chorus, Phaser, Compressor, Filter, Delay and the three reverbs (their rows 0 and 1 in the
# effect parameter tables).
EFFECT_CAPTIONS = [("Type", "Drive"), ("Mix", "Stages"), ("Mix", "Stages"), ("Gain", "Thresh"), ("Type", "Cutoff"),
                   ("Mix", "Time"), ("Mix", "Type"), ("Mix", "Type"), ("Mix", "Type")]


def effect_parameter(n, row):
    """Slot n's generic row as a bar captioned by what the row is for the slot's effect type."""
    runs = []
    for effect_type, captions in enumerate(EFFECT_CAPTIONS):
        if runs and runs[-1][2] == captions[row]:
            runs[-1][1] = effect_type
        else:
            runs.append([effect_type, effect_type, captions[row]])
    return ("captioned", "Sound FX%d %02d" % (n, row), "Sound FX%d Type" % n, [tuple(run) for run in runs])


def effects():
    rows = []
    for n in range(1, 5):
        rows.append([("slot header", toggle("Sound FX%d Active" % n, "FX %d" % n), choice("Sound FX%d Type" % n, "Type"))])
        rows.append([effect_parameter(n, 0), effect_parameter(n, 1)])
    return rows


def equaliser():
    return [[toggle("Sound EQ Active", "EQ"), bipolar("Sound EQ Low Gain", "Low")],
            [bipolar("Sound EQ Mid 1 Gain", "Mid 1"), bipolar("Sound EQ Mid 2 Gain", "Mid 2")],
            [bipolar("Sound EQ High Gain", "High"), bar("Sound Effect Mix", "FX Mix")],
            display_row(EQ_HEIGHT, equaliser_display)]


def settings():
    # UPDATES opens the content download manager and stays lit while it shows.
    return [[toggle("Global Open GL", "OPEN GL"), toggle("Global Multi CPU", "MULTI CPU"),
             toggle("Global Check For Update", "UPDATES")],
            [bar("Global Editor Size", "Size")]]


# ---------------------------------------------------------------------------------------------
# Displays fed by the engine: the output scope, each effect slot's compressor curve and each
# oscillator's granular view. Each section returns the y below it.

SCOPE_HEIGHT, COMPRESSOR_HEIGHT, GRAIN_HEIGHT = 52, 40, 36
COMPRESSOR_TYPE, GRANULAR_TYPE = 3, 7


def display_slot(w, name, x, y, width, height, caption, selector=None, shown=None):
    """The slot behind a display, captioned in its corner; with a selector, the caption shows
    only while the selector's value is not `shown` (the display's own type)."""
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


def dynamics_section(w, x, y, width):
    """The curve of every effect slot that holds a compressor (slot rows 00 gain, 01 threshold,
    02 make-up gain, 03 ratio, 06 knee)."""
    height = TITLE + COMPRESSOR_HEIGHT + PAD
    section_frame(w, "DYNAMICS", x, y, width, height)
    each = (width - 2 * PAD - 3 * GAP) // 4
    for n in range(1, 5):
        fx = "Sound FX%d " % n
        name = "FX %d compressor" % n
        sx = PAD + (n - 1) * (each + GAP)
        display_slot(w, name, sx, TITLE, each, COMPRESSOR_HEIGHT, "FX %d" % n, fx + "Type", COMPRESSOR_TYPE)
        open_switch_group(w, "visibler", name, fx + "Type", sx + 1, TITLE + 1, each - 2, COMPRESSOR_HEIGHT - 2,
                          onMinValue=COMPRESSOR_TYPE - 0.5, onMaxValue=COMPRESSOR_TYPE + 0.5)
        w.leaf("compressor", name=name, bounds=bounds(0, 0, each - 2, COMPRESSOR_HEIGHT - 2), tintColour="accent",
               guideColour="outline", lineWidth=1.5, stageCount=0, showHandles="false", gainIndex=fx + "00",
               thresholdIndex=fx + "01", makeUpGainIndex=fx + "02", ratioIndex=fx + "03", softKneeIndex=fx + "06")
        w.close("group")
    w.close("group")
    return y + height + 6


def grain_section(w, x, y, width):
    """The sample and the playing grains of every oscillator of the shown sound that plays the
    granular source, two by two."""
    height = TITLE + 2 * GRAIN_HEIGHT + GAP + PAD
    section_frame(w, "GRAINS", x, y, width, height)
    each = (width - 2 * PAD - GAP) // 2
    for n in range(1, 5):
        osc = "Sound Osc %d " % n
        name = "Osc %d grains" % n
        gx, gy = PAD + ((n - 1) % 2) * (each + GAP), TITLE + ((n - 1) // 2) * (GRAIN_HEIGHT + GAP)
        display_slot(w, name, gx, gy, each, GRAIN_HEIGHT, "OSC %d" % n, osc + "Type", GRANULAR_TYPE)
        open_switch_group(w, "visibler", name, osc + "Type", gx + 1, gy + 1, each - 2, GRAIN_HEIGHT - 2,
                          onMinValue=GRANULAR_TYPE - 0.5, onMaxValue=GRANULAR_TYPE + 0.5)
        w.leaf("granular", name=name, bounds=bounds(0, 0, each - 2, GRAIN_HEIGHT - 2), partIndex="Instrument Sound Select",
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
    x = 124
    for value, caption in PAGES:
        # Taking the focus themselves, they leave it off the instrument name field.
        w.leaf("textbutton", name=caption + " page", bounds=bounds(x, 14, PAGE_BUTTON_WIDTHS[caption], ROW), index=PAGE_PARAMETER, group="true",
               onValue=value, text=caption, wantKeyFocus="true", buttonOffColour="buttonOff", buttonOnColour="buttonOn",
               textOffColour="caption", textOnColour="text")
        x += PAGE_BUTTON_WIDTHS[caption] + 2
    w.leaf("label", name="Instrument caption", bounds=bounds(x + 2, 14, 64, 20), text="Instrument", font="caption",
           textColour="caption", justification="right")
    w.leaf("texteditor", name="Instrument name", bounds=bounds(x + 70, 12, 100, 24), index="Instrument Name", editable="true",
           font="header", backgroundColour="slot", textColour="text", outlineColour="outline",
           focusedOutlineColour="accent", justification="left")
    write_cell(w, choice("Instrument Sound Select", "Sound"), x + 176, 14, 116)
    x += 298
    for name, caption in (("Global Add Sound", "ADD SOUND"), ("Global Save Instrument", "SAVE"),
                          ("Global Save Sound", "SAVE SOUND")):
        write_cell(w, command(name, caption), x, 14, 64)
        x += 68

    # The instrument's volume: a bar captioned by its name along its bottom (the value text there
    # while hovered), its value over the top.
    w.leaf("labelslider", name="Volume", bounds=bounds(x, 4, 68, 40), index="Instrument Volume", style="linearBar",
           font="caption", thumbColour="bar", backgroundColour="slot", textColour="caption", extraLabelHeight=6)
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


def open_page(w, page, caption, x, y, width, height):
    """The group of one page of the page area, shown while the page parameter has its value."""
    open_switch_group(w, "visibler", caption + " page", PAGE_PARAMETER, x, y, width, height, onValue=page)


def titled_region(w, title, width, height):
    write_panel(w, title, width, height)
    w.leaf("label", name=title + " title", bounds=bounds(PAD, 2, width - 2 * PAD, TITLE - 4), text=title,
           font="section", textColour="title", justification="left")


def sound_page(w, width, height):
    """The sections of the selected sound in three columns."""
    column_width = (width - 2 * 6) // 3
    # The oscillators' mix rows close their section, which leaves room for the previews.
    columns = [
        [("OSCILLATORS", oscillators() + mix()), ("AMPLIFIER", amplifier()), ("ARPEGGIATOR", arpeggiator())],
        [("FILTERS", filters()), ("DRIVE", drive()), ("ENVELOPES", envelopes()), ("MODULATION", modulation())],
        [("LFOS", lfos()), ("EFFECTS", effects()), ("EQUALISER", equaliser())],
    ]
    for c, sections in enumerate(columns):
        y = 0
        for title, rows in sections:
            y = write_section(w, title, c * (column_width + 6), y, column_width, rows)
        assert y - 6 <= height, "the %s column runs out of the page (%d > %d)" % (sections[0][0], y - 6, height)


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


# The arpeggiator's pattern: 16 steps kept in the sound's pattern data parameter, one stage per
# step (x its length, y its level, and the slope between), so the whole pattern travels as one
# block; and the arpeggiator's note range as two handles over the 128 keys.
ARP_PATTERN, ARP_STEPS = "Sound Arp Pattern", 16
ARP_LOWEST, ARP_HIGHEST = "Sound Arp Lowest Note", "Sound Arp Highest Note"
ARP_SECTION_HEIGHT = 132


def arp_pattern_section(w, x, y, width, height):
    """The arpeggiator's pattern editor and its note range in a titled panel; placed by its
    caller on any page."""
    w.open("group", name="ARP PATTERN", bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    titled_region(w, "ARP PATTERN", width, height)
    inner = height - TITLE - PAD
    range_width = min(width // 3, 300)
    pattern_width = width - 2 * PAD - GAP - range_width

    display_slot(w, "Arp pattern", PAD, TITLE, pattern_width, inner, "")
    # Steps are one unit long and at level 0.5 until the pattern holds data; the clock grid
    # snaps their lengths to 32nds of the pattern.
    w.leaf("envelope2", name="Arp pattern", bounds=bounds(PAD + 1, TITLE + 1, pattern_width - 2, inner - 2), stageCount=ARP_STEPS,
           blockIndex=ARP_PATTERN, xDefault00=1, yDefault00=0.5, firstStageLevel="slave", lastStageLevel="free",
           clockActive="true", maxBeats=1, maxBeatsCountPerStage="false", insetTopLeft="8, 14", insetBottomRight="8, 6",
           lineWidth=1.5, font="value", tintColour="accent", guideColour="caption", valueTextColour="text",
           handleSize00="10, 10", handleRadius00=3, slopeHandleSize00="6, 6", slopeHandleRadius00=3,
           showMouseOverHandleValueText="false")

    rx = PAD + pattern_width + GAP
    display_slot(w, "Arp note range", rx, TITLE, range_width, inner, "NOTE RANGE")
    # The lowest and highest notes: a wedge rising from the lowest to the highest key.
    w.leaf("curve", name="Arp note range", bounds=bounds(rx + 1, TITLE + 1, range_width - 2, inner - 2), stageCount=2,
           xIndex00=ARP_LOWEST, xIndex01=ARP_HIGHEST, horizontalBehaviour00="abslimit", horizontalBehaviour01="abslimit",
           xDefault01=1, yDefault01=1, lastStageLevel="free", drawKeyboard="true", moveFirstAndLastStageToEdges="false",
           insetTopLeft="6, 16", insetBottomRight="6, 6", lineWidth=1.5, font="value", tintColour="accent", valueTextColour="text",
           handleSize00="10, 10", handleRadius00=3, slopeHandleSize00="0, 0")
    w.close("group")


def envelope_page(w, width, height):
    """The envelope page: one envelope editor per envelope of the selected sound, one above the
    other, each on a slot with its caption on the left; the arpeggiator's pattern below them."""
    envelopes_height = height - ARP_SECTION_HEIGHT - 6
    arp_pattern_section(w, 0, envelopes_height + 6, width, ARP_SECTION_HEIGHT)
    height = envelopes_height
    w.open("group", name="ENVELOPES", bounds=bounds(0, 0, width, height), text="", outlineColour="transparent")
    titled_region(w, "ENVELOPES", width, height)
    caption_width, y = 64, TITLE
    row_height = (height - TITLE - PAD - (len(ENVELOPES) - 1) * GAP) // len(ENVELOPES)
    for n, caption in ENVELOPES:
        w.leaf("label", name=caption, bounds=bounds(PAD, y, caption_width, ROW), text=caption, font="caption",
               textColour="caption", justification="left")
        x, editor_width = PAD + caption_width, width - 2 * PAD - caption_width
        w.leaf("label", name=caption + " slot", bounds=bounds(x, y, editor_width, row_height), backgroundColour="slot",
               outlineColour="outline", allowClicks="false", allowClicksOnChildren="false")
        envelope_editor(w, n, caption, x + 1, y + 1, editor_width - 2, row_height - 2)
        y += row_height + GAP
    w.close("group")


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
    w.leaf("xyring", name="Ring", bounds=bounds((ring_panel - side) // 2, TITLE + (height - TITLE - side) // 2, side, side), xIndex=RING_X, yIndex=RING_Y,
           animationIndex=RING_MODE, text="", outlineColour="transparent")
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
    side = min(macros_width - 2 * PAD, height - y - PAD)
    side -= (side - 2 * PATH_INSET - 1) % 4  # markers at the quarters land on whole pixels
    recording_path(w, (macros_width - side) // 2, y, side)
    w.close("customgroup")


# The recording the ring's movements leave: the macros' sequence.
RECORD_SWITCH, RECORD_ACTIVE, RECORD_LENGTH = "Global Mod Seq Record", "Instrument Mod Seq Active", "Instrument Mod Seq Length"
PATH_INSET = 25


def recording_path(w, x, y, side):
    """The trail of the recorded ring movement over macro 1 (x) and macro 2 (y), on axes with a
    marker every quarter of each macro's range and a smaller mark between them."""
    display_frame(w, "Ring path", x, y, side, side)
    inset = "%d, %d" % (PATH_INSET, PATH_INSET)
    area = bounds(x, y, side, side)
    w.leaf("graph", name="Ring path axes", bounds=area, insetTopLeft=inset, insetBottomRight=inset, lineWidth=1, stageCount=0,
           showXAxis="true", showYAxis="true", axisJustification="left, bottom", markerJustification="centred",
           subDivJustification="centred", markerXCount=4, markerXSize=6, subDivXCount=1, subDivXOffset=0.5, subDivXSize=3,
           markerYCount=4, markerYSize=6, subDivYCount=1, subDivYOffset=0.5, subDivYSize=3, lineColour="wheel",
           startColour="caption", allowClicks="false", allowClicksOnChildren="false")
    w.leaf("xypath", name="Ring path", bounds=area, insetTopLeft=inset, insetBottomRight=inset, lineWidth=3, handleSize="3, 3",
           stageCount=0, showHandles="false", xIndex=RING_X, yIndex=RING_Y, recordIndex=RECORD_SWITCH, positionIndex=RECORD_SWITCH,
           activeIndex=RECORD_ACTIVE, cycleEndIndex=RECORD_LENGTH, tintColour="accent", lineColour="text", startColour="accent",
           endColour="accent", guideColour="transparent", allowClicks="false", allowClicksOnChildren="false")
    for axis, text, lx, ly, justification in (("X", "M1", x + side - PATH_INSET, y + side - PATH_INSET + 2, "right"),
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
           text="CONVERTER", toggle="true", buttonOffColour="buttonOff", buttonOnColour="buttonOn", textOffColour="caption",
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

    # Browsers and settings on the left.
    left, left_width, top = PAD, 196, 56
    tree_height = 122
    for title, library, refresh, y, h in (("INSTRUMENTS", "[public instruments]", "Global Refresh Public Instrument Browser", top, tree_height),
                                          ("SOUNDS", "[public sounds]", "Global Refresh Public Sound Browser", top + tree_height + 6, tree_height)):
        w.open("group", name=title, bounds=bounds(left, y, left_width, h), text="", outlineColour="transparent")
        write_panel(w, title, left_width, h)
        w.leaf("label", name=title + " title", bounds=bounds(PAD, 2, left_width - 2 * PAD, TITLE - 4), text=title,
               font="section", textColour="title", justification="left")
        write_file_browser(w, title, library, refresh, bounds(4, TITLE, left_width - 8, h - TITLE - 4))
        if title == "INSTRUMENTS":
            converter_button(w, left_width - PAD - 84, 3, 84, TITLE - 6)
        w.close("group")
    y = top + 2 * (tree_height + 6)
    for write_feed_section in (output_section, grain_section, dynamics_section):
        y = write_feed_section(w, left, y, left_width)
    settings_end = write_section(w, "SETTINGS", left, y, left_width, settings())
    assert settings_end - 6 <= HEIGHT - 84 - 8, "the left column runs out"

    # The page area, above the keyboard.
    x0 = left + left_width + 8
    keyboard_y = HEIGHT - 84
    page_width, page_height = WIDTH - x0 - PAD, keyboard_y - 8 - top
    for page, caption, write_page in ((SOUND_PAGE, "Sound", sound_page), (ENVELOPE_PAGE, "Envelope", envelope_page),
                                      (PRESET_PAGE, "Preset", preset_page),
                                      (PERFORMANCE_PAGE, "Performance", performance_page)):
        open_page(w, page, caption, x0, top, page_width, page_height)
        write_page(w, page_width, page_height)
        w.close("group")

    converter_page(w, x0, top, page_width, page_height)

    performance_y = settings_end
    performance_panel(w, left, performance_y, left_width, HEIGHT - PAD - performance_y)

    keyboard_width = WIDTH - x0 - PAD
    w.leaf("keyboard", name="Keyboard", bounds=bounds(x0, keyboard_y, keyboard_width, 76), lowKey=24, highKey=108,
           initialLowKey=36, keyWidth=round(keyboard_width / 36.0, 2), canScroll="true",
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
