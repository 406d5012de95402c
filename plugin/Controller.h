#pragma once

#include <juce_core/juce_core.h>

#include <climits>

namespace corvant
{
class GUIComponentBuilder;
}

namespace Morvex
{

/** The controller facade as the GUI builder and its type handlers see it: parameter lookup by
    name, id decoding, the prototype-instance mapping, values and texts, and the write routes
    with gestures. Every id is a global parameter id; INT_MAX stands for no parameter.

    Message thread only, as far as the GUI is concerned.
*/
class Controller
{
public:
    virtual ~Controller() = default;

    /** File name of the GUI description ("Vantor2Editor.xml"); empty when there is none. */
    virtual juce::String getGuiDescriptionName() = 0;

    /** Lets the product add its own type handlers to the builder. */
    virtual void registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder) = 0;

    /** The id registered under a parameter name (prototype instance for Sound and Bus); INT_MAX
        when unknown. */
    virtual int getParameterIndexForName (const juce::String& name) const = 0;

    /** Part, instance and index of an id; false (and -1, -1, INT_MAX) outside every part. */
    virtual bool decodeParameterIndex (int id, int& part, int& instance, int& index) const = 0;

    /** index + the part's base id + instance x the part's stride; INT_MAX for a negative part or
        an INT_MAX index. */
    virtual int getParameterIndex (int part, int instance, int index) const = 0;

    /** The instance of a part the editor shows (the selected sound or bus; 0 otherwise). */
    virtual int getActiveInstance (int part) = 0;

    /** An id of a real instance mapped to the prototype instance; INT_MAX for parts without one. */
    virtual int mapFromEditedInstance (int id) const = 0;

    virtual float getParameterValue (int id) const = 0;

    /** The current value in the parameter's real range. */
    virtual float getParameterRealValue (int id) const = 0;
    virtual int getParameterNumSteps (int id) const = 0;

    /** The normalised default value. */
    virtual float getParameterDefaultValue (int id) const = 0;

    /** The parameter's text of a normalised value, as the product shows it. */
    virtual juce::String getParameterText (int id, float normalised) const = 0;

    /** The short form of getParameterText, for small captions. */
    virtual juce::String getParameterDisplayText (int id, float normalised) const = 0;

    virtual float toRealValue (int id, float normalised) const = 0;
    virtual float toNormalisedValue (int id, float real) const = 0;
    virtual juce::String getParameterStringValue (int id) const = 0;
    virtual juce::String getParameterTextForValue (int id, float normalised) const = 0;

    /** The default folder of a library-folder setting; empty for other parameters. */
    virtual juce::String getLibraryFolderName (int id) = 0;

    virtual void beginParameterGesture (int id) = 0;
    virtual void endParameterGesture (int id) = 0;
    virtual void setParameterText (int id, const juce::String& text) = 0;
    virtual void setParameterValue (int id, float normalised) = 0;

    /** beginParameterGesture, setParameterValue, endParameterGesture. */
    virtual void setParameterValueWithGesture (int id, float normalised)
    {
        beginParameterGesture (id);
        setParameterValue (id, normalised);
        endParameterGesture (id);
    }

    /** Whether the parameter holds a text (a path, a name) rather than a number. */
    virtual bool isStringParameter (int) const { return false; }

    /** Whether the parameter holds a block of data; its value is then read and written as one. */
    virtual bool isMemoryBlockParameter (int) const { return false; }
    virtual juce::MemoryBlock getParameterMemoryBlock (int) const { return {}; }
    virtual void setParameterMemoryBlock (int, const juce::MemoryBlock&) {}

    /** The catalogue's prototype index of the parameter: repeated settings (one per trigger, per
        effect slot) share one. The parameter's own index where the catalogue gives none. */
    virtual int getParameterPrototypeIndex (int id) const
    {
        int part = -1, instance = -1, index = INT_MAX;
        return decodeParameterIndex (id, part, instance, index) ? index : INT_MAX;
    }

    /** The plug-in's name, as its description record gives it. */
    virtual juce::String getPluginName() const { return "Vantor 2"; }
};

} // namespace Morvex
