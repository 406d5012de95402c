#pragma once

#include "frame/editor/BrackvaneAudioProcessorEditor.h"
#include "tests/frame/processor/TestFrameProcessor.h"

namespace frame_test
{

/** The test plug-in's editor: the frame editor with its mix-lock button and a few lines. */
class TestFrameEditor : public brackvane::plugins::BrackvaneAudioProcessorEditor
{
public:
    explicit TestFrameEditor (TestFrameProcessor& processor) : BrackvaneAudioProcessorEditor (processor)
    {
        edgeLines.add ({ 0, 100, 400, 1 });
        separatorLines.add ({ 200, 40, 1, 200 });
        setSize (600, 300);
    }

    void resized() override
    {
        BrackvaneAudioProcessorEditor::resized();
        mixLockButton.setBounds (10, 60, 20, 20);
    }
};

} // namespace frame_test
