#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** The step that makes folders writable for the user who runs the host, where that needs the
    system's elevation prompt. Results keep the elevated runner's codes.

    On this system the library folders belong to the user, so nothing is ever elevated: the
    default step creates the folders as the user and adds the owner's read, write and search
    bits where they are missing. It grants nothing to anyone else and changes no owner.
*/
class ElevatedFolderAccess
{
public:
    enum Result
    {
        succeeded = 0,      // the step ran and ended well
        failed = 1,         // it ran and ended with an error
        declined = 2,       // the user declined the elevation
        couldNotStart = 3   // it could not be started
    };

    virtual ~ElevatedFolderAccess() = default;

    /** Creates each folder (with its parents) and gives the current user modify access to it
        and everything below, in the given order. */
    virtual Result grant (const juce::Array<juce::File>& folders) = 0;

    /** The step of this system. */
    static std::unique_ptr<ElevatedFolderAccess> createForThisSystem();
};

} // namespace brackvane_utilities
