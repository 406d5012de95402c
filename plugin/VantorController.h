#pragma once

#include "plugin/CorvantController.h"

namespace Morvex
{

/** The product's controller on top of the in-house framework: the host's Automation slots, the
    OpenGL preference, the version and sample-player preferences, display codes of the filter,
    equaliser and LFO-shape choices, and a host notification after every change of a whole
    document. */
class VantorController : public CorvantController
{
public:
    explicit VantorController (AudioProcessor2* processor);
    ~VantorController() override;

    juce::String getGuiDescriptionName() override { return "VantorEditor.xml"; }

    /** The framework's refresh, then the host hears that the program changed. */
    void refreshAfterChange (int a = 0, int b = 0, int c = 0) override;

    /** "Global Open GL" at 0.5 or more. */
    bool useOpenGL() const override;

    /** The real value truncated; filter, equaliser-band and LFO-shape choices of the Sound part
        give the codes their displays draw by. */
    std::uint64_t getParameterIntegerValue (int id, float normalised) const override;

    /** Rewrites the 40 Automation records: continuous, automatable, 0 to 1, default 0, each its
        own prototype. Shared by every instance; only fields that differ are written, so that
        rewriting the same records never races with their readers. */
    virtual void initAutomationParameters();

    /** The in-house look-and-feel, then the product's ("Vantor2LookAndFeel"), each created and
        made the default only when its name is not yet registered: the product's ends up the
        default, one of each per process. */
    void createLookAndFeels() override;

    /** The framework's handlers, then the ring control ("xyring"). */
    void registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder) override;
};

/** The controller the product processor creates. */
class Vantor2Controller : public VantorController
{
public:
    explicit Vantor2Controller (AudioProcessor2* processor);
    ~Vantor2Controller() override;

    juce::String getGuiDescriptionName() override { return "Vantor2Editor.xml"; }
};

} // namespace Morvex
