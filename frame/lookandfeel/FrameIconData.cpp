/*
 * Holds the frame's artwork as text compiled into the program, so that icons need no file on disk.
 * Two constant tables, one of SVG path data and one of whole SVG documents, stay private to this
 * source file and are reached through two lookup functions that check the index. The position in a
 * table is the icon's identity, so inserting or reordering entries changes what existing indices
 * show. FrameIcons walks both tables in its constructor: it parses each path string, builds a
 * loudspeaker where the string is null, and hands each document to JUCE's image loader.
 */
#include "FrameIconData.h"

namespace brackvane::plugins::frame_icon_data
{

namespace
{

// Our own simple artwork, one shape per role.
const char* const paths[numPaths] = {
    "M2 4 L11 4 L11 2 L15 5 L11 8 L11 6 L2 6 Z M14 10 L5 10 L5 8 L1 11 L5 14 L5 12 L14 12 Z",       // 0 crossing arrows
    "M7 0 L9 0 L9.5 2.5 L11.5 3.3 L13.6 1.8 L14.2 2.4 L12.7 4.5 L13.5 6.5 L16 7 L16 9 L13.5 9.5 L12.7 11.5 "
    "L14.2 13.6 L13.6 14.2 L11.5 12.7 L9.5 13.5 L9 16 L7 16 L6.5 13.5 L4.5 12.7 L2.4 14.2 L1.8 13.6 L3.3 11.5 "
    "L2.5 9.5 L0 9 L0 7 L2.5 6.5 L3.3 4.5 L1.8 2.4 L2.4 1.8 L4.5 3.3 L6.5 2.5 Z M8 5 A3 3 0 1 0 8 11 A3 3 0 1 0 8 5 Z", // 1 cog
    "M9 0 L3 9 L7 9 L5 16 L13 6 L9 6 L11 0 Z",                                                       // 2 bolt
    "M1 2 H15 V4 H1 Z M1 7 H15 V9 H1 Z M1 12 H15 V14 H1 Z",                                          // 3 bars
    "M8 2 A6 6 0 1 1 2 8 H4 A4 4 0 1 0 8 4 V6 L4 3 L8 0 Z",                                           // 4 anticlockwise
    "M8 2 A6 6 0 1 0 14 8 H12 A4 4 0 1 1 8 4 V6 L12 3 L8 0 Z",                                        // 5 clockwise
    "M12 2 L4 8 L12 14 Z",                                                                           // 6 left
    "M4 2 L12 8 L4 14 Z",                                                                            // 7 right
    "M1 8 L7 3 L7 13 Z M15 8 L9 3 L9 13 Z",                                                          // 8 opposed, solid
    "M1 8 L7 3 L7 6 L5 8 L7 10 L7 13 Z M15 8 L9 3 L9 6 L11 8 L9 10 L9 13 Z",                         // 9 opposed, notched
    "M1 8 L7 3 L7 13 Z M2.6 8 L6 10.8 L6 5.2 Z M15 8 L9 3 L9 13 Z M13.4 8 L10 5.2 L10 10.8 Z",       // 10 opposed, outlined
    "M7 1 H9 V8 H12 L8 12 L4 8 H7 Z M2 14 H14 V16 H2 Z",                                             // 11 down onto a bar
    "M1 15 Q8 14 15 1 L15 3 Q9 15 1 16 Z",                                                           // 12 rising curve
    "M8 1 L13 7 L3 7 Z M8 15 L3 9 L13 9 Z",                                                          // 13 opposed, second style
    "M8 1 L13 7 L3 7 Z M8 15 L3 9 L13 9 Z M7 4 H9 V6 H7 Z",                                          // 14 variant
    "M0 8 L4 4 L4 7 L12 7 L12 4 L16 8 L12 12 L12 9 L4 9 L4 12 Z",                                    // 15 double-headed
    "M0 8 L6 2 L6 6 L16 6 L16 10 L6 10 L6 14 Z",                                                     // 16 arrow left
    "M16 8 L10 2 L10 6 L0 6 L0 10 L10 10 L10 14 Z",                                                  // 17 arrow right
    "M7 0 H9 V8 H7 Z M4.5 2.8 L5.6 4.5 A5 5 0 1 0 10.4 4.5 L11.5 2.8 A7 7 0 1 1 4.5 2.8 Z",          // 18 power
    "M1 9 L3 7 L6 10 L13 3 L15 5 L6 14 Z",                                                           // 19 check
    "M3 1 L8 6 L13 1 L15 3 L10 8 L15 13 L13 15 L8 10 L3 15 L1 13 L6 8 L1 3 Z",                       // 20 cross
    "M8 0 A8 8 0 1 0 8 16 A8 8 0 1 0 8 0 Z M7 3 H9 V10 H7 Z",                                        // 21 circle with a mark
    "M4 11 A2.5 2 0 1 0 9 11 A2.5 2 0 1 0 4 11 Z M8 1 H9 V11 H8 Z M5 11 A1.5 1 0 1 0 8 11 A1.5 1 0 1 0 5 11 Z", // 22 half note
    "M4 12 A2.5 2 0 1 0 9 12 A2.5 2 0 1 0 4 12 Z M8 1 H9 V12 H8 Z",                                  // 23 quarter
    "M4 12 A2.5 2 0 1 0 9 12 A2.5 2 0 1 0 4 12 Z M8 1 H9 V12 H8 Z M9 1 Q13 3 12 7 Q11 4 9 4 Z",      // 24 eighth
    "M4 12 A2.5 2 0 1 0 9 12 A2.5 2 0 1 0 4 12 Z M8 1 H9 V12 H8 Z M9 1 Q13 3 12 6 Q11 3 9 3 Z M9 4 Q13 6 12 9 Q11 6 9 6 Z", // 25 sixteenth
    "M2 2 H4 V13 H2 Z M7 4 H9 V13 H7 Z M12 6 H14 V13 H12 Z M1 13 H15 V15 H1 Z",                      // 26 bars on feet
    "M0 8 L5 3 L5 7 L16 7 L16 9 L5 9 L5 13 Z",                                                       // 27 long arrow left
    "M8 1 A7 7 0 0 1 15 8 H13 L15 11 L16 8 H14 A6 6 0 0 0 8 2 Z M8 15 A7 7 0 0 1 1 8 H3 L1 5 L0 8 H2 A6 6 0 0 0 8 14 Z", // 28 two circular arrows
    "M3 1 L14 8 L3 15 Z",                                                                            // 29 play
    "M2 2 H14 V14 H2 Z",                                                                             // 30 stop
    "M8 1 A7 7 0 1 0 8 15 A7 7 0 1 0 8 1 Z",                                                         // 31 record
    "M3 2 H6 V14 H3 Z M10 2 H13 V14 H10 Z",                                                          // 32 pause
    "M1 1 H13 L15 3 V15 H1 Z M4 1 V5 H11 V1 Z M4 9 H12 V14 H4 Z",                                    // 33 floppy
    "M8 0 A8 8 0 1 0 8 16 A8 8 0 1 0 8 0 Z M4 12 L5 9 L10 4 L12 6 L7 11 Z",                          // 34 pencil in circle
    "M0 0 H4 V2 H2 V4 H0 Z M16 16 H12 V14 H14 V12 H16 Z M2 2 H14 V14 H2 Z M3 12 L12 3 L13 4 L4 13 Z",// 35 square with diagonal
    "M1 6 H4 L10 1 V15 L4 10 H1 Z M11 5 Q14 8 11 11 Z",                                              // 36 horn speaker
    nullptr,                                                                                         // 37 built in code
    "M8 0 A8 8 0 1 0 8 16 A8 8 0 1 0 8 0 Z M3 8 L7 12 L13 5 L11.5 3.8 L7 9 L4.5 6.5 Z",              // 38 circle with check cut out
    "M3 1 H13 Q15 1 15 3 V13 Q15 15 13 15 H3 Q1 15 1 13 V3 Q1 1 3 1 Z M3 2.5 Q2.5 2.5 2.5 3 V13 Q2.5 13.5 3 13.5 H13 Q13.5 13.5 13.5 13 V3 Q13.5 2.5 13 2.5 Z", // 39 rounded square outline
    "M4 7 V4.5 A4 4 0 0 1 12 4.5 V7 H14 V15 H2 V7 Z M6 7 H10 V4.5 A2 2 0 0 0 6 4.5 Z",              // 40 padlock
};


// Knobs and thumbs fill their view box, so that they scale to the control; the rest sit on a page.
#define FRAME_SVG(box, body) "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" box "\">" body "</svg>"
// Both macros work by joining adjacent string literals, so the box and the body must be literals
// and not variables. A body may span several quoted pieces, as most entries below do, and commas
// inside the quotes do not split the macro argument. The page box is 612 by 792 units and the
// shapes sit near its top left corner; the circle in drawing 12, for instance, spans 20 to 100 on
// both axes.
#define FRAME_PAGE_SVG(body) FRAME_SVG ("0 0 612 792", body)

// The array size is fixed by numDrawings, so a missing last entry would compile and become null,
// while FrameIcons passes each string to strlen, which needs a real one. Circles written as paths
// end 0.1 to the right of their start, because an SVG arc whose two ends coincide draws nothing.
// Knob 1 starts at 100,50 with radius 50, so it spans 50 to 150 and fills its box. Entries 4 and 8
// to 10 spell out their own svg element, so a change to the macros does not reach them. Entries 6
// and 14 hold the same text and must be edited separately.
const char* const drawings[numDrawings] = {
    // 0 light logo
    FRAME_PAGE_SVG ("<path d=\"M40 40 h120 v20 h-120 z\" fill=\"#1a1a1a\"/><path d=\"M40 70 h80 v20 h-80 z\" fill=\"#4196D2\"/>"
                    "<path d=\"M40 100 h120 v20 h-120 z\" fill=\"#4196D2\" opacity=\"0.4\"/>"),
    // 1 light knob
    FRAME_SVG ("50 50 100 100", "<path d=\"M100 50 a50 50 0 1 0 0.1 0 z\" fill=\"#1a1a1a\"/><path d=\"M100 60 a40 40 0 1 0 0.1 0 z\" fill=\"#2a2a2a\"/>"
                    "<path d=\"M97 55 h6 v30 h-6 z\" fill=\"#dddddd\"/><circle cx=\"100\" cy=\"100\" r=\"8\" fill=\"#ffffff\"/>"),
    // 2 light thumb
    FRAME_SVG ("40 40 40 40", "<path d=\"M60 40 a20 20 0 1 0 0.1 0 z\" fill=\"#1a1a1a\"/><path d=\"M60 45 a15 15 0 1 0 0.1 0 z\" fill=\"#2a2a2a\"/>"
                    "<path d=\"M58 42 h4 v10 h-4 z\" fill=\"#dddddd\"/><circle cx=\"60\" cy=\"60\" r=\"4\" fill=\"#ffffff\"/>"),
    // 3 dark logo (also the badge)
    FRAME_PAGE_SVG ("<path d=\"M40 40 h120 v20 h-120 z\" fill=\"#ffffff\"/><path d=\"M40 70 h80 v20 h-80 z\" fill=\"#60BFED\"/>"
                    "<path d=\"M40 100 h120 v20 h-120 z\" fill=\"#60BFED\" opacity=\"0.4\"/>"),
    // 4 dark knob
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 58 58\"><title>knob</title>"
    "<circle cx=\"29\" cy=\"29\" r=\"28\" fill=\"#141414\"/><circle cx=\"29\" cy=\"29\" r=\"22\" fill=\"#3a3a3a\"/></svg>",
    // 5 dark thumb
    FRAME_SVG ("40 40 40 40", "<circle cx=\"60\" cy=\"60\" r=\"20\" fill=\"#141414\"/><circle cx=\"60\" cy=\"60\" r=\"15\" fill=\"#3a3a3a\"/>"
                    "<path d=\"M58 42 h4 v10 h-4 z\" fill=\"#ffffff\"/><path d=\"M58 68 h4 v10 h-4 z\" fill=\"#ffffff\"/>"),
    // 6
    FRAME_PAGE_SVG ("<rect x=\"10\" y=\"10\" width=\"40\" height=\"20\" fill=\"#60BFED\"/><polygon points=\"10,40 30,60 10,60\" fill=\"#60BFED\"/>"
                    "<polygon points=\"50,40 30,60 50,60\" fill=\"#60BFED\"/><line x1=\"10\" y1=\"70\" x2=\"50\" y2=\"70\" stroke=\"#60BFED\"/>"
                    "<line x1=\"10\" y1=\"75\" x2=\"50\" y2=\"75\" stroke=\"#60BFED\"/><path d=\"M10 80 h40 v5 h-40 z\" fill=\"#60BFED\"/>"),
    // 7
    FRAME_PAGE_SVG ("<path d=\"M10 10 h40 v20 h-40 z\" fill=\"#5C7FC0\"/><path d=\"M10 35 h40 v20 h-40 z\" fill=\"#60BFED\"/>"),
    // 8 "l"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 26\"><g id=\"l\"><path d=\"M4 3 h5 v15 h10 v5 h-15 z\" fill=\"#60BFED\"/></g></svg>",
    // 9 wide
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 26\"><g id=\"lr\"><path d=\"M4 3 h5 v20 h-5 z M39 3 h5 v20 h-5 z\" fill=\"#60BFED\"/></g></svg>",
    // 10 "r"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 26\"><g id=\"r\"><path d=\"M4 3 h5 v20 h-5 z M9 3 h10 v5 h-10 z\" fill=\"#60BFED\"/></g></svg>",
    // 11
    FRAME_PAGE_SVG ("<polygon points=\"10,10 50,30 10,50\" fill=\"#60BFED\"/><line x1=\"55\" y1=\"10\" x2=\"55\" y2=\"50\" stroke=\"#60BFED\"/>"),
    // 12
    FRAME_PAGE_SVG ("<circle cx=\"60\" cy=\"60\" r=\"40\" fill=\"#141414\"/><path d=\"M58 22 h4 v16 h-4 z\" fill=\"#60BFED\"/>"),
    // 13
    FRAME_PAGE_SVG ("<circle cx=\"60\" cy=\"60\" r=\"40\" fill=\"#2a2a2a\"/><path d=\"M58 22 h4 v16 h-4 z\" fill=\"#60BFED\"/>"),
    // 14
    FRAME_PAGE_SVG ("<rect x=\"10\" y=\"10\" width=\"40\" height=\"20\" fill=\"#60BFED\"/><polygon points=\"10,40 30,60 10,60\" fill=\"#60BFED\"/>"
                    "<polygon points=\"50,40 30,60 50,60\" fill=\"#60BFED\"/><line x1=\"10\" y1=\"70\" x2=\"50\" y2=\"70\" stroke=\"#60BFED\"/>"
                    "<line x1=\"10\" y1=\"75\" x2=\"50\" y2=\"75\" stroke=\"#60BFED\"/><path d=\"M10 80 h40 v5 h-40 z\" fill=\"#60BFED\"/>"),
};

#undef FRAME_PAGE_SVG
#undef FRAME_SVG

} // namespace

// Null has two meanings here: the index lies outside the table, or the entry itself is null, as at
// 37. A caller cannot tell them apart from the result, and FrameIcons treats both as a request for
// the loudspeaker. If the paths array in FrameIcons grew without numPaths, the extra slots would
// therefore become loudspeakers and no error would show.
const char* pathData (int index) noexcept
{
    // With 41 entries, index 40 gives the padlock, while 41 and -1 give null without touching the
    // array. The result points at a string literal, which lives as long as the program, so the
    // caller must not free it.
    return index >= 0 && index < numPaths ? paths[index] : nullptr;
}

// Here null stands for an index out of range, since the table has no null entry. The FrameIcons
// constructor does not test for it, so its drawings array must not be longer than numDrawings;
// both are 15 and have to change together, along with the table.
const char* drawingSvg (int index) noexcept
{
    // The last valid index is 14. Both bounds are tested before the array is read, and the text
    // returned is null-terminated, which lets the caller measure it with strlen.
    return index >= 0 && index < numDrawings ? drawings[index] : nullptr;
}

} // namespace brackvane::plugins::frame_icon_data
