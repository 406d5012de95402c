#include "FactoryContentConverterComponent.h"

#include "content/converter/FactoryContentConverter.h"
#include "controller/Controller.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/GUIHelpers.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "utilities/BackgroundTasks.h"
#include "utilities/FolderChooser.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/platform/ChildFile.h"

namespace corvant
{

namespace
{
    const char* const encryptHelpText
        = "Clicking on Obfuscate Samples opens a file dialog where you select the folder whose samples you want to obfuscate. "
          "Note that the selected folder must be somewhere inside the user library's \"Samples\" folder.\n"
          "This folder is then first moved to \"Original Samples [Reverse date and time]\" next to the \"Samples\" folder and "
          "its content is obfuscated back into the \"Samples\" folder, keeping the original hierarchy intact. "
          "Obfuscation keeps the samples from being played elsewhere; it is not encryption.";

    const char* const packHelpText
        = "Activate setting the author and pack name and the pack image to set all instruments to the same values. If there "
          "are multiple authors or different images, leave those unchecked. The pack images are expected to reside in a "
          "subfolder with the Pack's name and they must be named default_about.png, default_background.png and "
          "default_preview.png.";

    const char* const dryRunHelpText
        = "After executing Dry Run, inspect the Log and the Used Samples reports and fix any errors and missing samples.\n"
          "Also consider fixing any warnings and infos.";

    // The editors serve as wrapped, read-only text blocks; the transparent background lets the
    // page show through.
    void makeHelp (juce::TextEditor& editor, const juce::String& text)
    {
        editor.setMultiLine (true, true);
        editor.setReadOnly (true);
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        // Passing false keeps the editor from sending a text-change message for text the user did
        // not type.
        editor.setText (text, false);
    }

    void makeReport (juce::TextEditor& editor)
    {
        editor.setMultiLine (true, true);
        editor.setReadOnly (true);
        editor.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain));
    }

    // juce::File expects an absolute path, so other text becomes an empty File. Callers then need
    // only an isDirectory test to turn it down.
    juce::File fileOfPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    /** True when every file below `source` has a copy of the same size at the same place below `copy`. */
    bool isCompleteCopy (const juce::File& source, const juce::File& copy)
    {
        // Files are compared by size, not by content. Empty subfolders are not noticed, and a
        // source without files counts as completely copied.
        for (const auto& file : source.findChildFiles (juce::File::findFiles, true))
        {
            const auto copied = brackvane_utilities::childFile (copy, file.getRelativePathFrom (source));

            if (! copied.existsAsFile() || copied.getSize() != file.getSize())
                return false;
        }

        return true;
    }

    /** The process-wide slot of the sample folder chooser: a later click replaces it. */
    std::unique_ptr<juce::FileChooser>& folderChooserSlot()
    {
        // An asynchronous chooser has to outlive the function that launches it, so it lives in a
        // static rather than in a local variable or the panel.
        static std::unique_ptr<juce::FileChooser> chooser;
        return chooser;
    }
} // namespace

// A null controller leaves the converter null as well; the panel can still be laid out, and each
// action then returns without starting.
FactoryContentConverterComponent::FactoryContentConverterComponent (Morvex::Controller* controllerToUse)
    : controller (controllerToUse),
      converter (controllerToUse != nullptr ? controllerToUse->getFactoryContentConverter() : nullptr)
{
    makeHelp (encryptHelp, encryptHelpText);
    makeHelp (packHelp, packHelpText);
    makeHelp (dryRunHelp, dryRunHelpText);
    makeReport (logEditor);
    makeReport (usedSamplesEditor);

    for (auto* control : std::initializer_list<juce::Component*> {
             &encryptHelp, &encryptButton, &authorLabel, &authorEditor, &setAuthorToggle, &packLabel, &packEditor,
             &setPackToggle, &setPackImagesToggle, &packHelp, &instrumentsLabel, &instrumentsSelector, &dryRunButton,
             &convertButton, &dryRunHelp, &payloadLabel, &payloadSelector, &copyPayloadButton })
        performPage.addAndMakeVisible (control);

    // Added without being made visible: startTask shows the bar and taskFinished hides it again.
    performPage.addChildComponent (progressBar);
    logPage.addAndMakeVisible (logEditor);
    usedSamplesPage.addAndMakeVisible (usedSamplesEditor);

    const auto tabColour = juce::Colours::darkgrey.withMultipliedBrightness (0.3f);
    // The final false leaves ownership of the pages with this class. They are data members, so the
    // tab component must not delete them.
    tabs.addTab ("Perform", tabColour, &performPage, false);
    tabs.addTab ("Log", tabColour, &logPage, false);
    tabs.addTab ("Used Samples", tabColour, &usedSamplesPage, false);
    addAndMakeVisible (tabs);

    encryptButton.onClick = [this] { encryptSamplesClicked(); };
    dryRunButton.onClick = [this] { runConversion (false); };
    convertButton.onClick = [this] { performClicked(); };
    copyPayloadButton.onClick = [this] { copyPayloadClicked(); };

    // Applies the current colours once, so that the toggles and text fields match before the first
    // colour change arrives.
    colourChanged();
}

FactoryContentConverterComponent::~FactoryContentConverterComponent()
{
    stopTimer();
    // Detaches the pages while they still exist, since members declared after the tabs are
    // destroyed before them. A running job is not waited for: it holds the converter pointer and
    // shared progress, and reaches the panel only through a SafePointer.
    tabs.clearTabs();
}

//==============================================================================
void FactoryContentConverterComponent::performClicked()
{
    // The box returns at once and answers through the callback, by which time the panel may have
    // been deleted; hence the SafePointer.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, TRANS ("Perform Factory Content Conversion?"),
                                        TRANS ("Convert all Instrument files in the selected folder?"), {}, {}, nullptr,
                                        juce::ModalCallbackFunction::create (
                                            [safe = juce::Component::SafePointer<FactoryContentConverterComponent> (this)] (int result)
                                            {
                                                // Result 1 is the OK button; cancelling gives 0 and
                                                // starts nothing.
                                                if (safe != nullptr && result == 1)
                                                    safe->runConversion (true);
                                            }));
}

bool FactoryContentConverterComponent::runConversion (bool perform)
{
    const auto path = instrumentsSelector.getPath();

    if (path.isEmpty() || converter == nullptr)
        return false;

    // A path that is not absolute becomes an empty File here. Only a conversion insists on an
    // existing folder, because it has to back that folder up first.
    const auto folder = fileOfPath (path);

    if (perform && ! folder.isDirectory())
        return false;

    // Taken once, so that all the backup names tried for this run share one time and differ only
    // in their suffix.
    const auto timestamp = getTimestampString();

    // The settings reach the shared converter only once this panel holds it.
    const bool setPack = setPackToggle.getToggleState(), setAuthor = setAuthorToggle.getToggleState();
    // Component state belongs to the message thread, so the texts and toggles are copied into
    // locals that the job captures by value.
    const auto pack = packEditor.getText(), author = authorEditor.getText();
    // Pack images need a non-empty pack name, but do not depend on the pack name toggle.
    const bool setImages = setPackImagesToggle.getToggleState() && pack.isNotEmpty();
    // Shared by the job and its follow-up. The job writes it before the follow-up is posted, so
    // the two never touch it at the same time.
    auto refusal = std::make_shared<juce::String>();

    return startTask (
        [folder, timestamp, perform, refusal, setPack, setAuthor, setImages, pack, author] (FactoryContentConverter& c,
                                                                                           const std::function<void (double)>& progress)
        {
            // All three settings are written for every run, including switched-off ones, so
            // nothing carries over from an earlier run on the shared converter.
            c.setPackName (setPack, pack);
            c.setAuthorName (setAuthor, author);
            c.setPackImagesEnabled (setImages);

            // A conversion rewrites instruments in place: it starts only once all of them are safe,
            // in a folder of their own (a second conversion within the second takes a numbered one).
            if (perform)
            {
                // The callback maps a suffix to a candidate folder. For "/Lib/Instruments/Keys",
                // timestamp T and suffix "-2" it yields "/Lib/Original Instruments T-2/Keys".
                const auto backup = FactoryContentConverter::createBackupFolder (
                    [&folder, &timestamp] (const juce::String& suffix) { return getInstrumentsBackupFolder (folder, timestamp + suffix); });

                // The order matters: an empty File means no backup folder was obtained, so copying
                // is not tried, and the comparison only makes sense after a copy that reported
                // success.
                if (backup == juce::File() || ! folder.copyDirectoryTo (backup) || ! isCompleteCopy (folder, backup))
                {
                    // Without a backup folder there is no path to report, so the message names the
                    // unsuffixed one that would have been used.
                    const auto shown = backup == juce::File() ? getInstrumentsBackupFolder (folder, timestamp) : backup;
                    *refusal = "Nothing was converted: the backup of " + folder.getFullPathName() + " to " + shown.getFullPathName()
                               + " could not be completed.\n";
                    // Leaves before the converter touches any instrument. The follow-up still runs
                    // and puts the refusal in the log.
                    return;
                }
            }

            // The flag lives on the shared converter and must be set before convertFolder;
            // otherwise the mode of an earlier action would still apply.
            c.perform = perform;
            c.convertFolder (folder, progress);
            c.writeSampleReports();
        },
        [this, refusal]
        {
            // After a refusal the report files do not describe this attempt, so the message is
            // shown instead of them.
            if (refusal->isNotEmpty())
                logEditor.setText (*refusal, false);
            else
                showReports();
        });
}

bool FactoryContentConverterComponent::copyPayloadClicked()
{
    const auto payload = payloadSelector.getPath();
    const auto pack = packEditor.getText();

    // The pack name is one folder name: it never leads out of the payload folder.
    if (payload.isEmpty() || pack.isEmpty() || pack.containsAnyOf ("/\\") || pack == "." || pack == ".." || converter == nullptr
        || controller == nullptr || ! juce::File::isAbsolutePath (payload))
        return false;

    // With payload folder "/Out", pack "Keys" and plugin name "X", the root is "/Out/Keys/$X$".
    const auto root = brackvane_utilities::childFile (juce::File (payload), pack).getChildFile ("$" + controller->getPluginName() + "$");
    const auto instrumentsPath = instrumentsSelector.getPath();
    // Collects messages on the worker thread for the follow-up to display.
    auto problems = std::make_shared<juce::StringArray>();

    return startTask (
        [root, instrumentsPath, problems] (FactoryContentConverter& c, const std::function<void (double)>&)
        {
            if (! root.createDirectory())
                return;

            // A dry run leaves this flag false, so it is set again before the payload is copied.
            c.perform = true;
            problems->addArray (c.copyPayload (root.getFullPathName()));

            // The placeholder form shows where the instruments sit in the library. "[public
            // instruments]/Keys" becomes root + "/Instruments/Keys", which keeps the subfolder;
            // private instruments go to the same place.
            const auto placeholder = brackvane_utilities::toPlaceholderPathIfAbsolute (c.getRegistry(), instrumentsPath);
            const auto destination = placeholder.replace ("[public instruments]", root.getFullPathName() + "/Instruments")
                                         .replace ("[private instruments]", root.getFullPathName() + "/Instruments");
            const auto instruments = fileOfPath (instrumentsPath);

            // An unchanged string means neither placeholder occurred, so the folder has no known
            // place in the payload and its instruments are left out.
            if (destination == placeholder || ! instruments.isDirectory() || ! juce::File::isAbsolutePath (destination))
                return;

            const juce::File target (destination);

            if (! target.createDirectory() || ! instruments.copyDirectoryTo (target))
                problems->add ("Error: copying the instruments to " + destination + " failed");
        },
        [this, problems]
        {
            // Appends to the log, because the text of the preceding run is still of use next to
            // the copy messages.
            if (! problems->isEmpty())
                logEditor.setText (logEditor.getText() + "\n" + problems->joinIntoString ("\n") + "\n", false);
        });
}

void FactoryContentConverterComponent::encryptSamplesClicked()
{
    if (converter == nullptr)
        return;

    // The dialog opens in the private samples folder; if that does not resolve to an absolute
    // path, the start location is an empty File.
    const auto start = fileOfPath (brackvane_utilities::resolvePlaceholderPath (converter->getRegistry(), "[private samples]"));
    auto& chooser = folderChooserSlot();
    chooser = brackvane_utilities::createFolderChooser (start, true, false, getTopLevelComponent());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                         [safe = juce::Component::SafePointer<FactoryContentConverterComponent> (this)] (const juce::FileChooser& c)
                         {
                             const auto folder = c.getResult();

                             // A cancelled dialog returns an empty File, which is no directory, so
                             // this test covers cancelling too.
                             if (safe != nullptr && folder.isDirectory())
                                 safe->obfuscateSampleFolder (folder);
                         });
}

bool FactoryContentConverterComponent::obfuscateSampleFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    // "/Lib/Samples/Drums" gives "/Lib/Original Samples T/Drums", where T is the timestamp. The
    // part below "Samples" stays the same, which lets the files be written back to their old
    // places.
    const auto backup = replacePathComponent (path, "Samples", "Original Samples " + getTimestampString());

    // An unchanged path has no component named exactly "Samples". Source and backup would then be
    // the same folder, so nothing is started.
    if (backup == path || ! folder.isDirectory())
        return false;

    auto failures = std::make_shared<juce::StringArray>();

    return startTask (
        [path, backup, failures] (FactoryContentConverter& c, const std::function<void (double)>&)
        {
            if (c.moveSampleFiles (path, backup))
                c.encryptSampleFolder (juce::File (backup), juce::File (path), *failures);
        },
        [this, failures]
        {
            if (! failures->isEmpty())
                logEditor.setText ("These samples could not be obfuscated (the originals are in the backup folder):\n"
                                       + failures->joinIntoString ("\n") + "\n",
                                   false);
        });
}

//==============================================================================
bool FactoryContentConverterComponent::startTask (std::function<void (FactoryContentConverter&, const std::function<void (double)>&)> job,
                                                  std::function<void()> finished)
{
    // tryStartTask comes last because it claims the converter: a claim taken before another test
    // failed would never be released. It also turns down a second panel while the first one's job
    // is running.
    if (converter == nullptr || taskRunning || ! converter->tryStartTask())
        return false;

    taskRunning = true;
    // Reset before the thread starts, so the bar does not begin with the last fraction of the
    // previous job.
    taskProgress->store (0.0);
    progress = 0.0;
    setActionsEnabled (false);
    progressBar.setVisible (true);
    startTimerHz (20);

    // The lambda captures no raw panel pointer for itself. Progress goes to a shared atomic that
    // outlives the panel, and the SafePointer is created here on the message thread and tested
    // there again.
    brackvane_utilities::callFunctionOnThread (
        [c = converter, job = std::move (job), finished = std::move (finished), shared = taskProgress,
         safe = juce::Component::SafePointer<FactoryContentConverterComponent> (this)]
        {
            job (*c, [shared] (double fraction) { shared->store (fraction); });
            // Releases the converter even if the panel has gone, since that must not depend on the
            // posted message finding one.
            c->finishTask();

            juce::MessageManager::callAsync ([safe, finished]
                                             {
                                                 if (safe == nullptr)
                                                     return;

                                                 // The panel returns to idle first, so that the
                                                 // follow-up or onTaskFinished can already start
                                                 // another action.
                                                 safe->taskFinished();
                                                 finished();

                                                 // Checked again because the follow-up runs arbitrary
                                                 // code that may have deleted the panel.
                                                 if (safe != nullptr && safe->onTaskFinished)
                                                     safe->onTaskFinished();
                                             });
        });

    // True says only that the job was started; how it went is known when the follow-up runs.
    return true;
}

void FactoryContentConverterComponent::taskFinished()
{
    stopTimer();
    taskRunning = false;
    progress = 1.0;
    progressBar.setVisible (false);
    setActionsEnabled (true);
}

// The worker writes the atomic, and this copies it on the message thread into the plain double
// that the progress bar refers to.
void FactoryContentConverterComponent::timerCallback() { progress = taskProgress->load(); }

void FactoryContentConverterComponent::setActionsEnabled (bool enabled)
{
    for (auto* button : { &encryptButton, &dryRunButton, &convertButton, &copyPayloadButton })
        button->setEnabled (enabled);
}

// Reached only after a job has run, so the converter is not null here.
void FactoryContentConverterComponent::showReports()
{
    // A missing report clears its editor, so text from an earlier run does not pass for the
    // current one.
    logEditor.setText (converter->logFile.existsAsFile() ? converter->logFile.loadFileAsString() : juce::String(), false);
    usedSamplesEditor.setText (converter->usedSamplesFile.existsAsFile() ? converter->usedSamplesFile.loadFileAsString() : juce::String(),
                               false);
}

//==============================================================================
juce::String FactoryContentConverterComponent::replacePathComponent (const juce::String& path, const juce::String& component,
                                                                     const juce::String& replacement)
{
    auto trimmed = path;

    // Trailing separators go, but one character is kept, so "/" remains the root rather than
    // becoming empty.
    while (trimmed.length() > 1 && (trimmed.endsWithChar ('/') || trimmed.endsWithChar ('\\')))
        trimmed = trimmed.dropLastCharacters (1);

    juce::String result, current;

    // Ends one component. Comparing it whole means that replacing "Samples" by "X" turns
    // "/Lib/Samples/Samples2" into "/Lib/X/Samples2".
    const auto flush = [&]
    {
        result << (current == component ? replacement : current);
        current.clear();
    };

    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '/' || *p == '\\')
        {
            flush();
            // Copies the separator as found, so a path mixing both kinds keeps its form.
            result << juce::String::charToString (*p);
        }
        else
        {
            current << juce::String::charToString (*p);
        }
    }

    // The last component has no separator behind it and would be lost without this call.
    flush();
    return result;
}

juce::File FactoryContentConverterComponent::getInstrumentsBackupFolder (const juce::File& folder, const juce::String& timestamp)
{
    const auto path = folder.getFullPathName();
    const auto backup = replacePathComponent (path, "Instruments", "Original Instruments " + timestamp);

    // A changed path means an "Instruments" component was found: "/Lib/Instruments" becomes
    // "/Lib/Original Instruments T".
    if (backup != path)
        return juce::File (backup);

    // Without such a component, "/Work/Keys" is backed up as "/Work/Original Keys T".
    return folder.getSiblingFile ("Original " + folder.getFileName() + " " + timestamp);
}

//==============================================================================
void FactoryContentConverterComponent::resized()
{
    tabs.setBounds (getLocalBounds());
    const auto width = getWidth();

    // The tabs size only the page they show: the others take the same size here.
    if (auto* shown = tabs.getCurrentContentComponent())
        for (auto* page : { &performPage, &logPage, &usedSamplesPage })
            page->setSize (shown->getWidth(), shown->getHeight());

    logEditor.setBounds (logPage.getLocalBounds());
    // The pages were given equal sizes above, so the log page's bounds serve for this editor too.
    usedSamplesEditor.setBounds (logPage.getLocalBounds());

    const int p = performPage.getWidth(), q = performPage.getHeight();
    // The columns add up to the page width. For a panel 1200 wide with a page of 1198, r is 1000,
    // labels get 198, buttons 200 and fields 800.
    const int r = juce::jmin (p, width * 5 / 6);
    const int labelWidth = p - r;
    const int buttonWidth = juce::jmin (r, width / 6);
    const int fieldWidth = r - buttonWidth;

    // Leaves a 6 pixel margin on each side and never passes a negative size. A null component
    // stands for an empty cell.
    const auto place = [] (juce::Component* c, int x, int y, int w, int h)
    {
        if (c != nullptr)
            c->setBounds (x + 6, y + 6, juce::jmax (0, w - 12), juce::jmax (0, h - 12));
    };

    struct Row
    {
        int height;
        juce::Component* label;
        juce::Component* field;
    };

    // Heights pair up with the 40 pixel button cells below: an 80 pixel help row spans two of
    // them. The payload row starts at 360, exactly where the tenth button cell does, so a change
    // to either list must keep the other in step.
    const Row rows[] = { { 80, nullptr, &encryptHelp },           { 40, &authorLabel, &authorEditor },
                         { 40, &packLabel, &packEditor },          { 80, nullptr, &packHelp },
                         { 40, &instrumentsLabel, &instrumentsSelector }, { 80, nullptr, &dryRunHelp },
                         { 40, &payloadLabel, &payloadSelector },  { 40, nullptr, &progressBar } };
    int y = 0;

    for (const auto& row : rows)
    {
        // Clips rows to the remaining height: on a page 100 high the first row gets 80, the second
        // 20 and the rest 0.
        const auto h = juce::jmax (0, juce::jmin (row.height, q - y));
        place (row.label, 0, y, labelWidth, h);
        place (row.field, labelWidth, y, fieldWidth, h);
        y += h;
    }

    juce::Component* const buttons[] = { &encryptButton, nullptr,       &setAuthorToggle, &setPackToggle, &setPackImagesToggle,
                                          nullptr,        &dryRunButton, &convertButton,   nullptr,        &copyPayloadButton };
    y = 0;

    for (auto* button : buttons)
    {
        const auto h = juce::jmax (0, juce::jmin (40, q - y));
        place (button, labelWidth + fieldWidth, y, buttonWidth, h);
        y += h;
    }

    // Must follow the placement, because the caption is measured against the button's new size.
    for (auto* button : { &encryptButton, &dryRunButton, &convertButton, &copyPayloadButton })
        fitCaption (*button);
}

void FactoryContentConverterComponent::fitCaption (juce::TextButton& button)
{
    // A caption wider than its button takes the largest smaller font that fits; the look's own
    // font otherwise. The look reads the font back by name, so the framework's default face goes
    // by its placeholder name to come back as the same face.
    button.getProperties().remove (IDs::font);
    // Asked for after the property is removed; otherwise the look could return the size chosen by
    // an earlier layout, and a caption could not grow back.
    const auto font = button.getLookAndFeel().getTextButtonFont (button, button.getHeight());
    // Compares typefaces at equal height and style to tell whether the look uses the default face.
    const bool defaultFace = juce::Font (juce::Font::getDefaultSansSerifFontName(), font.getHeight(), font.getStyleFlags()).getTypefacePtr()
                             == font.getTypefacePtr();
    const auto named = [&] (float height)
    {
        return defaultFace ? juce::Font (juce::Font::getDefaultSansSerifFontName(), height, font.getStyleFlags()).toString()
                           : font.withHeight (height).toString();
    };
    const auto fits = [&button] (const juce::Font& f)
    {
        const auto indents = corvant::lookandfeel::getButtonTextIndents (button, f, 2);
        return f.getStringWidthFloat (button.getButtonText()) <= (float) (button.getWidth() - indents.left - indents.right);
    };

    if (fits (font))
        return;

    auto height = font.getHeight();

    // Shrinks in half-point steps, testing the same string form that is stored below. A 15 point
    // font reaches the limit of 9 after twelve steps and is then used even if the caption is still
    // too wide.
    while (height > minimumCaptionHeight && ! fits (juce::Font::fromString (named (height))))
        height -= 0.5f;

    button.getProperties().set (IDs::font, named (height));
}

void FactoryContentConverterComponent::colourChanged()
{
    const auto text = findColour (juce::Label::textColourId);

    for (auto* toggle : { &setAuthorToggle, &setPackToggle, &setPackImagesToggle })
        toggle->setColour (juce::ToggleButton::textColourId, text);

    // The panel's colours are those of its text fields (JUCE 7's text editor has no empty-text colour id).
    const std::pair<int, int> editorColours[] = {
        { backgroundColourId, juce::TextEditor::backgroundColourId },   { textColourId, juce::TextEditor::textColourId },
        { highlightColourId, juce::TextEditor::highlightColourId },     { highlightedTextColourId, juce::TextEditor::highlightedTextColourId },
        { outlineColourId, juce::TextEditor::outlineColourId },         { focusedOutlineColourId, juce::TextEditor::focusedOutlineColourId },
        { shadowColourId, juce::TextEditor::shadowColourId },
    };

    // Only colours set on the panel itself are passed on; for the others the text fields keep what
    // they have.
    for (const auto& [own, editorId] : editorColours)
        if (isColourSpecified (own))
            for (auto* editor : { &authorEditor, &packEditor, &logEditor, &usedSamplesEditor })
                editor->setColour (editorId, findColour (own));
}

} // namespace corvant
