/*
 * Reads the first frame of a GUI description, walks its elements depth first to gather the buttons
 * tied to one parameter, then returns them all or those picked by caption. Positions are summed on
 * the way down and divided by the frame's size.
 */
#include "PageButtons.h"

#include <algorithm>

namespace vantor_host
{
namespace
{
juce::Rectangle<float> boundsOf (const juce::XmlElement& element)
{
    const auto numbers = juce::StringArray::fromTokens (element.getStringAttribute ("bounds"), ",", "");
    // An index past the end of a StringArray gives an empty string, which reads as 0, so an
    // element without bounds adds no offset.
    return { numbers[0].getFloatValue(), numbers[1].getFloatValue(), numbers[2].getFloatValue(), numbers[3].getFloatValue() };
}

void collect (const juce::XmlElement& parent, juce::Point<float> offset, juce::Rectangle<float> frame,
              const juce::String& pageParameter, std::vector<PageButton>& found)
{
    for (auto* child : parent.getChildIterator())
    {
        // Bounds are relative to the parent. A button at 10,20 sized 40 by 20, in a group at
        // 100,50 of a 400 by 200 frame, has its centre at 130,80, stored as 0.325 and 0.4.
        const auto area = boundsOf (*child) + offset;

        if (child->hasTagName ("textbutton") && child->getStringAttribute ("index") == pageParameter)
            found.push_back ({ child->getStringAttribute ("text"),
                               { area.getCentreX() / frame.getWidth(), area.getCentreY() / frame.getHeight() },
                               { area.getX() / frame.getWidth(), area.getY() / frame.getHeight(),
                                 area.getWidth() / frame.getWidth(), area.getHeight() / frame.getHeight() } });

        collect (*child, area.getPosition(), frame, pageParameter, found);
    }
}
} // namespace

bool findPageButtons (const juce::File& description, const juce::String& pageParameter, const juce::StringArray& captions,
                      std::vector<PageButton>& buttons, juce::String& error)
{
    const auto root = juce::parseXML (description);
    const auto* frames = root != nullptr ? root->getChildByName ("frames") : nullptr;
    const auto* frame = frames != nullptr ? frames->getChildByName ("frame") : nullptr;

    if (frame == nullptr)
    {
        error = "no frame in " + description.getFullPathName();
        return false;
    }

    std::vector<PageButton> all;
    // The walk starts from a zero offset, so the frame's own position doesn't count, just its
    // size.
    collect (*frame, {}, boundsOf (*frame), pageParameter, all);
    buttons.clear();

    if (captions.isEmpty() || (captions.size() == 1 && captions[0].equalsIgnoreCase ("all")))
    {
        buttons = all;

        if (buttons.empty())
            error = "no page buttons in " + description.getFullPathName();

        return ! buttons.empty();
    }

    // The result follows the order of the captions asked for, and a caption given twice yields its
    // button twice.
    for (const auto& caption : captions)
    {
        const auto match = std::find_if (all.begin(), all.end(), [&] (const PageButton& b) { return b.caption.equalsIgnoreCase (caption); });

        if (match == all.end())
        {
            error = "no page \"" + caption + "\" in " + description.getFullPathName();
            return false;
        }

        buttons.push_back (*match);
    }

    return true;
}

} // namespace vantor_host
