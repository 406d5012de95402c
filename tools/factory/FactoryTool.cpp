// Writes the factory library (instruments, sounds, the sample file) below a folder:
//     vantor_factory [folder]      (default: Resources/Factory of the source tree)

#include "tools/factory/FactoryLibrary.h"

#include <juce_events/juce_events.h>

#include <iostream>

#ifndef VANTOR_FACTORY_DEFAULT_FOLDER
 #define VANTOR_FACTORY_DEFAULT_FOLDER ""
#endif

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::String folder = argc > 1 ? juce::String (argv[1]) : juce::String (VANTOR_FACTORY_DEFAULT_FOLDER);

    if (folder.isEmpty())
    {
        std::cerr << "usage: vantor_factory <folder>\n";
        return 2;
    }

    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    const auto result = Morvex::FactoryLibrary::writeAll (root);

    if (result.failed())
    {
        std::cerr << "vantor_factory: " << result.getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "Factory library written to " << root.getFullPathName() << "\n";
    return 0;
}
