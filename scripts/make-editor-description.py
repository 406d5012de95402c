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
SOUND_PAGE, ENVELOPE_PAGE, PRESET_PAGE = 0, 1, 2
PAGES = [(SOUND_PAGE, "SOUND"), (ENVELOPE_PAGE, "ENVELOPES"), (PRESET_PAGE, "PRESETS")]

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

# Faces compiled into the module from Resources/fonts.
FONTS = [
    ("logo", "Knockout HTF51", "Middleweight", 30),
    ("section", "Titillium Web", "Bold", 12),
    ("caption", "Titillium Web", "Regular", 13),
    ("value", "Titillium Web", "Regular", 13),
    ("header", "Titillium Web", "Regular", 14),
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


def open_switch_group(w, element, name, selector, x, y, width, height, **range_attributes):
    """A transparent group at the bounds with a switch element bound to `selector` inside it."""
    w.open("group", name=name, bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    w.leaf(element, name=name + " " + element, index=selector, bounds=bounds(0, 0, 0, 0), **range_attributes)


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
    w.leaf("label", name=caption, bounds=bounds(x, y, caption_width, ROW), text=caption, font="caption",
           textColour="caption", justification="left")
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
    height = TITLE + count_rows(rows) * (ROW + GAP) + GAP
    w.open("group", name=title, bounds=bounds(x, y, width, height), text="", outlineColour="transparent")
    write_panel(w, title, width, height)
    w.leaf("label", name=title + " title", bounds=bounds(PAD, 2, width - 2 * PAD, TITLE - 4), text=title,
           font="section", textColour="title", justification="left")
    write_rows(w, title, rows, TITLE, width)
    w.close("group")
    return y + height + 6


def count_rows(rows):
    return sum(count_rows(row[2]) if row[0] == "enabled" else 1 for row in rows)


def write_rows(w, title, rows, row_y, width):
    """Writes the rows from row_y on; returns the y below them."""
    for row in rows:
        if row[0] == "enabled":
            _, selector, inner_rows = row
            open_switch_group(w, "enabler", "%s %s" % (title, selector), selector, 0, row_y, width,
                              count_rows(inner_rows) * (ROW + GAP), onValue=1)
            write_rows(w, title, inner_rows, 0, width)
            w.close("group")
            row_y += count_rows(inner_rows) * (ROW + GAP)
            continue

        inner = width - 2 * PAD
        count = len(row)
        cell_width = (inner - (count - 1) * GAP) // count
        for i, cell in enumerate(row):
            write_cell(w, cell, PAD + i * (cell_width + GAP), row_y, cell_width)
        row_y += ROW + GAP
    return row_y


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
    rows = []
    for n in range(1, 5):
        rows.append([toggle("Sound Osc %d Active" % n, "OSC %d" % n), choice("Sound Osc %d Type" % n, "Type")])
        rows.append(enabled("Sound Osc %d Active" % n, [
            [bar("Sound Osc %d Level" % n, "Level"), stepped("Sound Osc %d Semitone" % n, "Semi", True)],
            [bipolar("Sound Osc %d Detune" % n, "Detune"), oscillator_type_cell(n)]]))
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
            [stepped("Sound Arp Octave Range", "Octaves"), bar("Sound Arp Swing", "Swing")]]


# Filter types 0 and 1 are one-pole (no resonance); the state-variable (2 to 9), ladder (12 to 15)
# and Sallen-Key (16) types take the FM amount; comb (10) and redux (11) do not.
def filters():
    rows = []
    for n in (1, 2):
        f = "Sound Filter %d " % n
        rows.append([toggle(f + "Active", "FILTER %d" % n), choice(f + "Type", "Type")])
        rows.append([bar(f + "Cutoff", "Cutoff"), switched(f + "Type", (2, 16, bar(f + "Resonance", "Reso")))])
        rows.append([switched(f + "Type", (2, 9, bar(f + "FM", "FM")), (12, 16, bar(f + "FM", "FM"))), None])
    return rows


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
    rows = []
    for n in range(1, 5):
        lfo = "Sound LFO %d " % n
        rows.append([toggles((lfo + "Active", "LFO %d" % n), (lfo + "Clock Active", "SYNC")), choice(lfo + "Shape 1", "Shape")])
        rows.append([switched(lfo + "Clock Active", (0, 0, bar(lfo + "Rate 1", "Rate")), (1, 1, bar(lfo + "Clock Rate 1", "Clock"))),
                     bipolar(lfo + "Depth 1", "Depth")])
    return rows


def effects():
    rows = []
    for n in range(1, 5):
        rows.append([toggle("Sound FX%d Active" % n, "FX %d" % n), choice("Sound FX%d Type" % n, "Type")])
        rows.append([bar("Sound FX%d 00" % n, "P1"), bar("Sound FX%d 01" % n, "P2")])
    return rows


def equaliser():
    return [[toggle("Sound EQ Active", "EQ"), bipolar("Sound EQ Low Gain", "Low")],
            [bipolar("Sound EQ Mid 1 Gain", "Mid 1"), bipolar("Sound EQ Mid 2 Gain", "Mid 2")],
            [bipolar("Sound EQ High Gain", "High"), bar("Sound Effect Mix", "FX Mix")]]


def settings():
    return [[toggle("Global Open GL", "OPEN GL"), toggle("Global Multi CPU", "MULTI CPU")],
            [bar("Global Editor Size", "Size")]]


# ---------------------------------------------------------------------------------------------

def write_header(w):
    w.open("group", name="Header", bounds=bounds(0, 0, WIDTH, 48), text="", outlineColour="transparent")
    w.leaf("frame", name="Header panel", bounds=bounds(0, 0, WIDTH, 48), backgroundColour="header")
    w.leaf("label", name="Logo", bounds=bounds(16, 6, 104, 36), text="VANTOR 2", font="logo", textColour="accent",
           justification="left")
    x = 124
    for value, caption in PAGES:
        # Taking the focus themselves, they leave it off the instrument name field.
        w.leaf("textbutton", name=caption + " page", bounds=bounds(x, 14, 64, ROW), index=PAGE_PARAMETER, group="true",
               onValue=value, text=caption, wantKeyFocus="true", buttonOffColour="buttonOff", buttonOnColour="buttonOn",
               textOffColour="caption", textOnColour="text")
        x += 68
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
    columns = [
        [("OSCILLATORS", oscillators()), ("MIX", mix()), ("AMPLIFIER", amplifier())],
        [("FILTERS", filters()), ("DRIVE", drive()), ("ENVELOPES", envelopes()), ("MODULATION", modulation())],
        [("LFOS", lfos()), ("EFFECTS", effects()), ("EQUALISER", equaliser()), ("ARPEGGIATOR", arpeggiator())],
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


def envelope_page(w, width, height):
    """The envelope page: one envelope editor per envelope of the selected sound, one above the
    other, each on a slot with its caption on the left."""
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
           yIndex="Instrument Sound Macro 002", dotRadius=10, xDivisions=4, yDivisions=4, backgroundColour="slot",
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


def write_description(path):
    w = Writer()
    w.open("juce-ui", productname="Vantor 2", manufacturername="Brackvane", foldername="Brackvane/Vantor",
           instrumentname="vantor2", soundname="vantor2sound", lookandfeel="Vantor2LookAndFeel")

    w.open("colours")
    for name, argb in COLOURS:
        w.leaf("colour", name=name, argb=argb)
    w.close("colours")

    w.open("fonts", defaultTypeface="Titillium Web")
    for name, typeface, style, size in FONTS:
        w.leaf("font", name=name, typeface=typeface, style=style, size=size, kerning=0)
    w.close("fonts")

    w.open("images")
    for name, file in IMAGES:
        w.leaf("image", name=name, file=file)
    w.close("images")

    w.open("frames")
    w.open("frame", name="Vantor 2", bounds=bounds(0, 0, WIDTH, HEIGHT), backgroundColour="background")
    write_header(w)

    # Browsers and settings on the left.
    left, left_width, top = PAD, 196, 56
    for title, library, refresh, y, h in (("INSTRUMENTS", "[public instruments]", "Global Refresh Public Instrument Browser", top, 268),
                                          ("SOUNDS", "[public sounds]", "Global Refresh Public Sound Browser", top + 274, 258)):
        w.open("group", name=title, bounds=bounds(left, y, left_width, h), text="", outlineColour="transparent")
        write_panel(w, title, left_width, h)
        w.leaf("label", name=title + " title", bounds=bounds(PAD, 2, left_width - 2 * PAD, TITLE - 4), text=title,
               font="section", textColour="title", justification="left")
        write_file_browser(w, title, library, refresh, bounds(4, TITLE, left_width - 8, h - TITLE - 4))
        w.close("group")
    settings_end = write_section(w, "SETTINGS", left, top + 274 + 264, left_width, settings())

    # The page area, above the keyboard.
    x0 = left + left_width + 8
    keyboard_y = HEIGHT - 84
    page_width, page_height = WIDTH - x0 - PAD, keyboard_y - 8 - top
    for page, caption, write_page in ((SOUND_PAGE, "Sound", sound_page), (ENVELOPE_PAGE, "Envelope", envelope_page),
                                      (PRESET_PAGE, "Preset", preset_page)):
        open_page(w, page, caption, x0, top, page_width, page_height)
        write_page(w, page_width, page_height)
        w.close("group")

    performance_y = settings_end
    performance_panel(w, left, performance_y, left_width, HEIGHT - PAD - performance_y)

    keyboard_width = WIDTH - x0 - PAD
    w.leaf("keyboard", name="Keyboard", bounds=bounds(x0, keyboard_y, keyboard_width, 76), lowKey=24, highKey=108,
           initialLowKey=36, keyWidth=round(keyboard_width / 36.0, 2), canScroll="true",
           whiteNoteColour="keyWhite", blackNoteColour="keyBlack", keySeparatorLineColour="outline",
           keyDownOverlayColour="keyDown", mouseOverKeyOverlayColour="keyHover", shadowColour="transparent",
           upDownButtonBackgroundColour="header", upDownButtonArrowColour="accent")

    w.close("frame")
    w.close("frames")
    w.close("juce-ui")

    text = '<?xml version="1.0" encoding="UTF-8"?>\r\n' + "\r\n".join(w.lines) + "\r\n"
    path.write_bytes(text.encode("ascii"))


if __name__ == "__main__":
    default = Path(__file__).resolve().parent.parent / "Resources" / "Vantor2Editor.xml"
    write_description(Path(sys.argv[1]) if len(sys.argv) > 1 else default)
