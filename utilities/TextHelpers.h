#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace brackvane_utilities
{

//==============================================================================
// Number texts

/** The value in fixed-point notation with exactly `decimals` decimals ("3.14" for 3.14159 and 2).
    A negative decimal count is taken as 0. */
juce::String floatToText (double value, int decimals);

/** The value with about `significantDigits` significant digits, for parameter displays.

    The decimals are max (0, significantDigits - D), where D is the number of digits before the
    point of the unrounded magnitude (1 below 10, 2 below 100, ...). They are chosen before
    rounding, so 9.999 with 3 digits gives "10.00". NaN gives "NaN"; an infinite value of either
    sign gives "-oo" (the display of an unbounded level). */
juce::String floatToDisplayText (double value, int significantDigits);

//==============================================================================
// Note names

/** Capacity in bytes (terminator included) of the buffer that noteNumberToNameBuffer fills. */
constexpr int noteNameBufferSize = 16;

/** The MIDI note name, octave -2 based: 0 "C -2", 60 "C 3", 61 "C#3", 127 "G 8", -1 "B -3".
    Natural notes carry a space where a sharp would be. Any int is accepted. */
juce::String noteNumberToName (int noteNumber);

/** Writes noteNumberToName (noteNumber) into `buffer` (at least noteNameBufferSize bytes),
    cut to 15 characters and always terminated. Does not allocate. */
void noteNumberToNameBuffer (char* buffer, int noteNumber);

//==============================================================================
// Texts

/** The field with 0-based `fieldIndex` of `text` split at `separator`, which is matched ignoring
    case: "b" for field 1 of "a|b|c" with "|". Empty when there are fewer fields or the separator
    is empty; a negative index gives field 0. */
juce::String getDelimitedField (int fieldIndex, const juce::String& text, const juce::String& separator);

/** text.containsIgnoreCase (part), with ASCII letters folded through a table rather than a
    library call per character: list searches run it over every row on each keystroke. Text
    beyond ASCII goes through juce::String::containsIgnoreCase. An empty part is contained. */
bool containsIgnoringCase (const juce::String& text, const juce::String& part);

/** The same for a text given as UTF-8 bytes. */
bool containsIgnoringCase (const char* utf8, std::size_t numBytes, const juce::String& part);

/** True when the bytes are strict UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF), nothing
    above U+10FFFF, no truncated sequence. NUL bytes are allowed. Text from outside the program
    (network replies, archive entry names) must pass this before it becomes a juce::String, whose
    operations assume valid UTF-8 and can read past the buffer otherwise. */
bool isStrictUtf8 (const void* data, std::size_t numBytes) noexcept;

/** 1 + the number of '\n' and '\r' characters: an empty text has 1 line, "\r\n" counts twice. */
int countTextLines (const juce::String& text);

/** The text, a line break, a row of '=' as long as the text (in characters) and a line break. */
juce::String underlineHeading (const juce::String& text);

/** The name of an embedded resource made from a file name: '.' and ' ' become '_', '-' is
    removed ("Vantor2Editor.xml" gives "Vantor2Editor_xml"). */
juce::String makeSafeIdentifier (const juce::String& text);

//==============================================================================
// Lists

/** The items of a list: the text split at ',', ';', space, tab, CR and LF (no quoting), every
    item trimmed, empty items dropped. "1, 2;;3" gives "1", "2", "3". */
juce::StringArray tokenizeList (const juce::String& text);

/** The text trimmed and split at any of `breakCharacters` outside a stretch between two of
    `quoteCharacters`; every item trimmed, empty items dropped. */
juce::StringArray tokenizeWithSeparators (const juce::String& text, const juce::String& breakCharacters,
                                          const juce::String& quoteCharacters);

/** x, y, width and height from items 0 to 3 of tokenizeList, each read like C atol (leading
    sign and digits; none gives 0) and held to the int range; a missing item is 0. "10, 20, 100"
    gives (10, 20, 100, 0). */
juce::Rectangle<int> parseRectangle (const juce::String& text);

/** Items 0 and 1 of tokenizeList read as parseRectangle reads them; missing items give 0. */
juce::Point<int> parseIntPair (const juce::String& text);

/** A normalised ";"-separated wildcard list: items trimmed, empty ones dropped, "*" kept as the
    start of an item, "." prefixed with "*" and a bare extension with "*.", later duplicates
    (ignoring case) dropped. "wav; .aif;*.sf2;;WAV" gives "*.wav;*.aif;*.sf2". */
juce::String makeWildcardPattern (const juce::String& list);

/** The first two numbers of a list (see tokenizeList), each read as a leading decimal number;
    a missing item reads as 0. "12, 7.5" gives (12, 7.5); "3" gives (3, 0). */
juce::Point<float> parseFloatPair (const juce::String& text);

} // namespace brackvane_utilities
