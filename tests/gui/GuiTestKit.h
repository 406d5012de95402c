#pragma once

#include "FakeController.h"

#include "gui/builder/ComponentTypeHandler.h"
#include "utilities/platform/SpecialFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace vantor_test
{

/** A file beside the module (where a description or the Resources folder is looked for), with a
    name of its own so that tests running in parallel don't see it; removed when it goes. */
struct FileBesideModule
{
    explicit FileBesideModule (const juce::String& stem, const juce::String& extension = ".xml", const juce::String& subfolder = {})
    {
        auto folder = brackvane_utilities::SpecialFolders::moduleFolder();

        if (subfolder.isNotEmpty())
            folder = folder.getChildFile (subfolder);

        folder.createDirectory();
        file = folder.getChildFile (stem + "-" + juce::String::toHexString (juce::Random().nextInt64()) + extension);
    }

    ~FileBesideModule() { file.deleteRecursively(); }

    juce::String getFileName() const { return file.getFileName(); }

    juce::File file;
};

/** A handler of plain components that records every parameter change it is given. */
struct RecordingHandler : corvant::ComponentTypeHandler
{
    explicit RecordingHandler (const juce::Identifier& type) : corvant::ComponentTypeHandler (type) {}

    struct Change
    {
        juce::Component* component;
        int id;
        float value;
    };

    void updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int id, float value) override
    {
        changes.push_back ({ component, id, value });
    }

    std::vector<Change> changes;
};

} // namespace vantor_test
