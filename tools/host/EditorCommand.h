#pragma once

#include "PageButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vantor_host
{

struct EditorOptions
{
    /** PREFIX-1x.png and PREFIX-2x.png; nothing is written without one. */
    juce::File outPrefix;

    /** The first picture's size (the second is twice it); empty: the size the editor opens at. */
    juce::Rectangle<int> size;

    /** Points of the editor (at the first picture's size) clicked with the left button, in turn,
        before the pictures are taken: page buttons, switches. The pointer leaves the editor
        afterwards, so no control is pictured under it. */
    std::vector<juce::Point<int>> clicks;

    /** Pages pictured one after another, each through its page button after the clicks:
        PREFIX-CAPTION-1x.png and -2x.png (the caption in lower case). None: the editor as it
        opens (or as the clicks leave it) in PREFIX-1x.png and -2x.png. */
    std::vector<PageButton> pages;

    /** Every page button of the description: the page shown is the one whose button is lit (drawn
        unlike all the others). A page's pictures wait until its button is lit. */
    std::vector<PageButton> pageButtons;

    /** Openings and closings after the pictures (and ten more to warm up) whose heap growth is
        measured. */
    int cycles = 0;

    /** Seconds each page (or the editor as it opens) is held still after the pictures, at its
        size and at twice it, with the chord released, while the message thread's processor time
        is measured. 0: none. */
    int restSeconds = 0;
};

/** The message thread's processor time per second of wall time while the editor was held still. */
struct RestMeasurement
{
    juce::String page;
    int scale = 1;
    double percent = 0.0;
};

struct EditorReport
{
    int width = 0, height = 0;

    /** From asking the instance for its editor until its window is on the display. */
    double openMilliseconds = 0.0;
    std::vector<int> scaledWidths;
    int blankCaptures = 0;

    /** Pages whose button was still not lit when their pictures were taken (after a long wait). */
    juce::StringArray pagesNotShown;
    size_t heapBefore = 0, heapAfter = 0;

    /** The least heap in use after any closing of the first and of the second half of the
        cycles: transient buffers come and go, a leak lifts the floor. */
    size_t heapFloorFirstHalf = 0, heapFloorSecondHalf = 0;
    int blocks = 0;
    float peak = 0.0f;
    std::vector<RestMeasurement> rest;
};

/** Opens the instance's editor on the display (X11), captures it at its own size and at twice
    that size, gives it back the size it opened at (the editor keeps its last size as the user's
    choice), then opens and closes it `cycles` times, while another thread renders a held chord
    throughout. False with a message when there is no display or no editor. */
bool runEditor (juce::AudioPluginInstance& instance, const EditorOptions& options, EditorReport& report, juce::String& error);

/** A host saving on a thread of its own while its UI thread waits for it: opens the instance's
    editor (the module then runs its messages on this thread), has the engine take `value` for
    parameter `index` in a block, then takes the state on another thread that holds this one
    meanwhile. A save that waits for this thread never returns: when none has come back after
    limitMs, the process ends at once with exit code 1. False with a message when there is no
    display or no editor. */
bool saveWhileHeld (juce::AudioPluginInstance& instance, int index, float value, int limitMs, juce::MemoryBlock& state,
                    juce::String& error);

} // namespace vantor_host
