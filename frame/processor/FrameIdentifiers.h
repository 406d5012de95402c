/*
 * Names the node types and properties of the plug-in's state tree, so that code sharing the tree
 * agrees on one spelling. Names used in the tree are written into saved state, so changing such a
 * string cuts it off from data saved earlier. PARAM, id and value must also match the names JUCE's
 * AudioProcessorValueTreeState uses for its own parameter nodes.
 */
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brackvane::plugins::ids
{

// State tree and program list identifiers, shared by the processor and its editor.
inline const juce::Identifier PROGRAM { "PROGRAM" };
inline const juce::Identifier PARAM { "PARAM" };
// Compared on restore: a tree carrying a different ID is ignored.
inline const juce::Identifier pluginID { "pluginID" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
// The parameter's value in the A/B slot not in use; it trades places with value on a switch.
inline const juce::Identifier altValue { "altValue" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier programID { "programID" };
inline const juce::Identifier currentProgram { "currentProgram" };
inline const juce::Identifier programDirty { "programDirty" };
inline const juce::Identifier state { "state" };
inline const juce::Identifier altCurrentProgram { "altCurrentProgram" };
inline const juce::Identifier altProgramDirty { "altProgramDirty" };
inline const juce::Identifier mixLock { "mixLock" };

// Declared for derived plug-ins; the frame itself never reads or writes them.
inline const juce::Identifier PROGRAMS { "PROGRAMS" };
inline const juce::Identifier programVersion { "programVersion" };
inline const juce::Identifier uiWidth { "uiWidth" };
inline const juce::Identifier uiHeight { "uiHeight" };
inline const juce::Identifier userProgram { "userProgram" };
inline const juce::Identifier path { "path" };
inline const juce::Identifier viewLeft { "viewLeft" };
inline const juce::Identifier viewRight { "viewRight" };
inline const juce::Identifier viewMode { "viewMode" };
inline const juce::Identifier selectedTap { "selectedTap" };

} // namespace brackvane::plugins::ids
