#pragma once

#include "gui/components/SelectFileComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Morvex
{
class Controller;
}

namespace corvant
{

class FactoryContentConverter;

/** The maker's front end to the factory-content converter: obfuscate a sample folder, dry-run
    or convert an instruments folder (after confirmation, and only once a complete backup of it
    exists), and copy the used files and the instruments into a payload folder. The Log and Used
    Samples tabs show the reports of the last run.

    Every action runs on a background task, one at a time per process (the converter is
    shared); a progress bar shows how far a run has got and the action buttons are disabled
    meanwhile. Results come back on the message thread, to a panel that still exists. The panel
    paints nothing itself.
*/
class FactoryContentConverterComponent : public juce::Component,
                                         private juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7654300,
        textColourId = 0x7654301,
        highlightColourId = 0x7654302,
        highlightedTextColourId = 0x7654303,
        outlineColourId = 0x7654304,
        focusedOutlineColourId = 0x7654305,
        shadowColourId = 0x7654306,
        emptyTextColourId = 0x7654307
    };

    explicit FactoryContentConverterComponent (Morvex::Controller* controller);
    ~FactoryContentConverterComponent() override;

    void resized() override;
    void colourChanged() override;

    /** Asks for confirmation, then runConversion (true). */
    void performClicked();

    /** Lets the user pick a sample folder, then obfuscateSampleFolder. */
    void encryptSamplesClicked();

    /** A dry run (false) or a conversion (true) of the instruments folder, in the background.
        A conversion first copies the folder to a new backup folder (numbered "-2", "-3" ... when
        one of its name exists) and converts nothing unless every file arrived there. False when
        nothing was started. */
    bool runConversion (bool perform);

    /** Copies the last run's used files and the instruments folder into the payload folder, in
        the background. False when nothing was started. */
    bool copyPayloadClicked();

    /** Moves the folder's samples to a backup beside the "Samples" folder and writes obfuscated
        copies back, in the background. False when nothing was started. */
    bool obfuscateSampleFolder (const juce::File& folder);

    bool isTaskRunning() const noexcept { return taskRunning; }

    /** Called on the message thread after a background action has finished and its results
        are shown. */
    std::function<void()> onTaskFinished;

    /** The path with every whole component equal to `component` (either separator, compared
        case-sensitively) replaced; a trailing separator is dropped. */
    static juce::String replacePathComponent (const juce::String& path, const juce::String& component,
                                              const juce::String& replacement);

    /** Where a conversion backs up the folder: "Instruments" components become
        "Original Instruments <timestamp>"; a folder below no "Instruments" folder is backed up
        beside itself as "Original <name> <timestamp>". */
    static juce::File getInstrumentsBackupFolder (const juce::File& folder, const juce::String& timestamp);

    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::Component performPage, logPage, usedSamplesPage;

    juce::TextEditor encryptHelp;
    juce::TextButton encryptButton { "Obfuscate Samples" };
    juce::Label authorLabel { {}, "Author" };
    juce::TextEditor authorEditor;
    juce::ToggleButton setAuthorToggle { "Set Author Name" };
    juce::Label packLabel { {}, "Pack" };
    juce::TextEditor packEditor;
    juce::ToggleButton setPackToggle { "Set Pack Name" };
    juce::ToggleButton setPackImagesToggle { "Set Pack Images" };
    juce::TextEditor packHelp;
    juce::Label instrumentsLabel { {}, "Instruments" };
    SelectFileComponent instrumentsSelector;
    juce::TextButton dryRunButton { "Dry Run" };
    juce::TextButton convertButton { "Convert" };
    juce::TextEditor dryRunHelp;
    juce::Label payloadLabel { {}, "Payload Output" };
    SelectFileComponent payloadSelector;
    juce::TextButton copyPayloadButton { "Copy Payload" };

    double progress = 0.0;
    juce::ProgressBar progressBar { progress };

    juce::TextEditor logEditor;
    juce::TextEditor usedSamplesEditor;

private:
    /** Runs the job on a background task unless another action of the process is running;
        `finished` then runs on the message thread while this panel exists. */
    bool startTask (std::function<void (FactoryContentConverter&, const std::function<void (double)>&)> job,
                    std::function<void()> finished);
    void taskFinished();
    void setActionsEnabled (bool enabled);
    void showReports();
    void timerCallback() override;
    static void fitCaption (juce::TextButton& button);

    static constexpr float minimumCaptionHeight = 9.0f;

    Morvex::Controller* controller;
    FactoryContentConverter* converter;

    bool taskRunning = false;
    std::shared_ptr<std::atomic<double>> taskProgress = std::make_shared<std::atomic<double>> (0.0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FactoryContentConverterComponent)
};

} // namespace corvant
