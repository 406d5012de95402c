#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `image`: a picture from an embedded resource or an image file of the libraries,
    named by the `image` attribute or, when bound by `index`, by the text of that parameter. */
class ImageComponentTypeHandler : public ComponentTypeHandler
{
public:
    ImageComponentTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

    /** Empty text clears the picture. A text starting with "[" is a library file; any other is
        an embedded image by its file name, else that file in the public, then the private
        images library. */
    virtual void setImageFromText (juce::ImageComponent& component, const juce::String& text);

    /** "file" or "file, start, length" (bytes of a larger file), the file with a bracketed
        library name or as an absolute path. Shows what decodes (a null image clears the
        picture); false, with the picture untouched, when there is no such file. */
    virtual bool loadImageFromFileText (juce::ImageComponent& component, const juce::String& text);
};

} // namespace corvant
