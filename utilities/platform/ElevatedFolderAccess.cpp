/*
 * Creates each folder as the current user, adds missing owner permissions and checks that it can
 * be written, stopping at the first folder that fails.
 */
#include "ElevatedFolderAccess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace brackvane_utilities
{
namespace
{
class UserFolderAccess : public ElevatedFolderAccess
{
public:
    Result grant (const juce::Array<juce::File>& folders) override
    {
        for (const auto& folder : folders)
        {
            if (folder == juce::File())
                continue;

            if (! folder.createDirectory())
                return failed;

            struct stat info {};
            const auto path = folder.getFullPathName().toRawUTF8();

            // Only a folder owned by the effective user is changed, and its other bits are kept:
            // 0550 becomes 0750. Whether that was enough is decided by the write check below.
            if (::stat (path, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & S_IRWXU) != S_IRWXU)
                ::chmod (path, (info.st_mode & 07777) | S_IRWXU);

            if (! folder.hasWriteAccess())
                return failed;
        }

        return succeeded;
    }
};
} // namespace

std::unique_ptr<ElevatedFolderAccess> ElevatedFolderAccess::createForThisSystem()
{
    return std::make_unique<UserFolderAccess>();
}

} // namespace brackvane_utilities
