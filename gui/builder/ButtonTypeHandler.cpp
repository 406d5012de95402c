/*
 * Turns a description node into button settings, and turns clicks into parameter changes or other
 * actions. updateComponentFromState stores what a click will need as properties of the button
 * itself, because the handler object is shared, and buttonClicked reads them back and takes the
 * first action that applies. In the other direction, updateComponentFromParameter brings caption
 * and toggle state in line with the controller. Copy and paste lists are expanded to plain ids
 * when the button is set up; the values then travel through the clipboard as XML text and find
 * their targets by prototype key.
 */
#include "ButtonTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"
#include "ParameterClipboard.h"

#include "controller/Controller.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/ExternalOpener.h"

#include <map>

namespace corvant
{

namespace
{
    constexpr int rightButtonFlag = juce::ModifierKeys::rightButtonModifier; // 0x20

    // An absent property reads as unboundId, so callers need a single test to learn that no such
    // parameter is set.
    int readId (const juce::Component& component, const juce::Identifier& property)
    {
        return component.getProperties().getWithDefault (property, ComponentTypeHandlerBase::unboundId);
    }

    // A missing property is a void var, which converts to false, so ordinary buttons need no
    // entry.
    bool isMenuButton (const juce::Component& component)
    {
        return (bool) component.getProperties()[IDs::menu];
    }
}

ButtonTypeHandler::ButtonTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
}

juce::Component* ButtonTypeHandler::addNewComponentFromState (const juce::ValueTree&, juce::Component*)
{
    return nullptr;
}

// Reads the node into the button and its properties. The order matters in places: the menu block
// near the end overrides the radio group, the toggling and the mouse-down trigger set before it.
void ButtonTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* button = dynamic_cast<juce::Button*> (component);

    if (button == nullptr)
        return;

    auto& properties = button->getProperties();
    // Removing first keeps a single registration however often a node is applied to the same
    // button. Without the registration mouseDown would not see the presses.
    button->removeMouseListener (this);
    button->addMouseListener (this, false);

    const auto text = node.getProperty (IDs::text).toString();
    button->setButtonText (text);
    properties.set (IDs::text, text);

    if (node.hasProperty (IDs::onText))
        properties.set (IDs::onText, node.getProperty (IDs::onText));

    if (node.hasProperty (IDs::font))
        properties.set (IDs::font, getNamedFont (node.getProperty (IDs::font).toString()).toString());
    else
        properties.remove (IDs::font);

    button->setTriggeredOnMouseDown (node.getProperty (IDs::triggerOnMouseDown, false));

    const int edges = parseEdgeFlags (node.getProperty (IDs::connectedEdges, 0).toString());

    if (edges != button->getConnectedEdgeFlags())
        button->setConnectedEdges (edges);

    GeometricAttribute::copyLength (node, IDs::inset, properties);

    const int part = node.getProperty (IDs::part, -1);

    // The parameter id doubles as the radio group id. Buttons of one parameter under the same
    // parent thus switch each other off, and the update methods recognise a radio button by
    // comparing the two ids. With onValue 3 the button sends 3 when clicked and lights up when the
    // parameter's real value is 3.
    if (node.hasProperty (IDs::index) && (bool) node.getProperty (IDs::group, false))
    {
        button->setRadioGroupId (parseParameterIndex (node.getProperty (IDs::index).toString(), part));
        properties.set (IDs::onValue, node.getProperty (IDs::onValue, 1));
    }

    // Stores a second parameter and the value to send for it, 1 unless the node names another.
    // buttonClicked looks the pair up under the same two attribute names.
    auto bindClickParameter = [&] (const juce::Identifier& indexAttribute, const juce::Identifier& valueAttribute)
    {
        if (! node.hasProperty (indexAttribute))
            return;

        const int id = parseParameterIndex (node.getProperty (indexAttribute).toString(), part);
        properties.set (indexAttribute, id);
        registerParameterComponent (*button, id);
        properties.set (valueAttribute, node.getProperty (valueAttribute, 1));
    };

    bindClickParameter (IDs::rightIndex, IDs::rightOnValue);
    bindClickParameter (IDs::doubleClickIndex, IDs::doubleClickOnValue);

    // A button gets at most one of these three from a node: copy wins over paste, and paste over
    // url. Lists are expanded here, so a click only has to read plain ids.
    if (node.hasProperty (IDs::copy))
        properties.set (IDs::copy, parseIndexList (node.getProperty (IDs::copy).toString(), part));
    else if (node.hasProperty (IDs::paste))
        properties.set (IDs::paste, parseIndexList (node.getProperty (IDs::paste).toString(), part));
    else if (node.hasProperty (IDs::url))
        properties.set (IDs::url, node.getProperty (IDs::url));

    if (node.hasProperty (IDs::file))
        properties.set (IDs::file, node.getProperty (IDs::file));

    // Goes into the same property after `file`, so this path wins when the node has both.
    if (node.hasProperty (IDs::fileWin))
        properties.set (IDs::file, node.getProperty (IDs::fileWin));

    if ((bool) node.getProperty (IDs::menu, false))
    {
        properties.set (IDs::shortText, (bool) node.getProperty (IDs::shortText, false));
        // Takes the button out of the group that may have been set above. If the group id still
        // equalled the parameter id, updateComponentFromParameter would treat it as a radio button
        // and never write the chosen step's text.
        button->setRadioGroupId (0);
        properties.set (IDs::menu, true);
        properties.set (IDs::command, (bool) node.getProperty (IDs::command, false));
        // The toggle state of a menu button shows whether its menu is open; handlePopupMenu sets
        // it, so a click must not flip it.
        button->setClickingTogglesState (false);
        button->setTriggeredOnMouseDown (true);
    }
    else
    {
        button->setClickingTogglesState (node.getProperty (IDs::toggle, true));
    }

    for (auto* outline : { &IDs::buttonOffOutlineColour, &IDs::buttonOnOutlineColour })
        if (node.hasProperty (*outline))
            properties.set (*outline, getNamedColour (node.getProperty (*outline).toString(), juce::Colours::white).toString());

    GeometricAttribute::copyLength (node, IDs::outlineWidth, properties);

    if (node.hasProperty (IDs::slanted))
        properties.set (IDs::slanted, node.getProperty (IDs::slanted));

    // Every action in buttonClicked needs the controller, so without one the button is not
    // listened to. Adding the same listener again has no effect in JUCE.
    if (getController() != nullptr)
        button->addListener (this);
}

// `value` is normalised, while the toggle state is decided from the real value the controller
// holds at this moment. Updates for a parameter other than the button's main one are ignored.
void ButtonTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value)
{
    auto* button = dynamic_cast<juce::Button*> (component);

    if (button == nullptr || controller == nullptr || parameterId == unboundId || getComponentParameterIndex (*button) != parameterId)
        return;

    auto& properties = button->getProperties();

    // Equal ids mean a radio button, which keeps its fixed caption and only changes its toggle
    // state.
    if (parameterId != button->getRadioGroupId())
    {
        if (isMenuButton (*button))
        {
            button->setButtonText ((bool) properties[IDs::shortText] ? controller->getParameterDisplayText (parameterId, value)
                                                                    : controller->getParameterText (parameterId, value));
            // Leaves before the toggle state is touched, since that state belongs to the open
            // menu.
            return;
        }

        if (properties.contains (IDs::onText))
            button->setButtonText (value >= 0.5f ? properties[IDs::onText].toString() : properties[IDs::text].toString());
    }

    // Buttons outside a radio group normally have no onValue and use 1, so a toggle is on at real
    // value 1. The comparison is exact: at onValue 2 a real value of 2.5 leaves the button off.
    const float onValue = properties.getWithDefault (IDs::onValue, 1);
    button->setToggleState (controller->getParameterRealValue (parameterId) == onValue, juce::dontSendNotification);
}

// Ties the toggle state directly to the shared value, which only suits plain toggles. A radio
// button must compare with its onValue, and a menu button uses the state for its open menu, so
// both are left out.
void ButtonTypeHandler::updateComponentValueSource (juce::Component* component, Morvex::Controller*, int parameterId, juce::Value& value)
{
    if (auto* button = dynamic_cast<juce::Button*> (component))
        if (parameterId != unboundId && getComponentParameterIndex (*button) == parameterId
            && parameterId != button->getRadioGroupId() && ! isMenuButton (*button))
            button->getToggleStateValue().referTo (value);
}

// The buttonClicked callback carries no mouse event, so the details that tell right and double
// clicks apart are kept in the handler.
void ButtonTypeHandler::mouseDown (const juce::MouseEvent& event)
{
    lastClickCount = event.getNumberOfClicks();
    lastModifierFlags = event.mods.getRawFlags();
}

// Takes the value in the parameter's own units, such as step 3, and converts it, because the
// controller's setter expects a normalised one.
void ButtonTypeHandler::setParameterFromClick (Morvex::Controller& controller, int parameterId, float realValue)
{
    controller.setParameterValueWithGesture (parameterId, controller.toNormalisedValue (parameterId, realValue));
}

// The tests run from special to general and each match returns, so one click has one effect. The
// order is right-click parameter, double-click parameter, file, url, copy, paste, menu and last
// the button's own parameter.
void ButtonTypeHandler::buttonClicked (juce::Button* button)
{
    auto* controller = getController();

    if (button == nullptr || controller == nullptr)
        return;

    auto& properties = button->getProperties();
    // For a toggling button this is already the state after the click: switching it on gives true.
    const bool on = button->getToggleState();

    // Both conditions must hold, so a right-click on a button without a right-click parameter goes
    // on as an ordinary click. With rightOnValue 4 the parameter gets 4 when the button is on and
    // 0 when it is off.
    if ((lastModifierFlags & rightButtonFlag) != 0 && readId (*button, IDs::rightIndex) != unboundId)
    {
        setParameterFromClick (*controller, readId (*button, IDs::rightIndex), on ? (float) properties.getWithDefault (IDs::rightOnValue, 1) : 0.0f);
        return;
    }

    // The first press of a double-click arrives with a count of 1 and has already run the ordinary
    // action by the time the second one gets here.
    if (lastClickCount == 2 && readId (*button, IDs::doubleClickIndex) != unboundId)
    {
        setParameterFromClick (*controller, readId (*button, IDs::doubleClickIndex), on ? (float) properties.getWithDefault (IDs::doubleClickOnValue, 1) : 0.0f);
        return;
    }

    if (properties.contains (IDs::file))
    {
        const auto text = properties[IDs::file].toString();
        const auto& registry = brackvane_utilities::getLibraryRegistry();

        // The text is tried as a folder first. Only if that gives no existing directory is it
        // resolved again as content, which may be a file or a folder.
        if (const auto folder = brackvane_utilities::resolvePlaceholderFile (registry, text); folder.isDirectory())
        {
            brackvane_utilities::ExternalOpener::revealFolder (folder);
            return;
        }

        const auto file = brackvane_utilities::resolvePlaceholderFileForContent (registry, text);

        if (file.isDirectory())
            brackvane_utilities::ExternalOpener::revealFolder (file);
        else if (file != juce::File() && file.exists() && ! brackvane_utilities::ExternalOpener::openFile (file))
            juce::Logger::writeToLog ("Button: the file \"" + file.getFullPathName() + "\" was not opened: only documents open");

        // Returns even when nothing was found or opened, so a button with a file never changes its
        // parameter.
        return;
    }

    if (properties.contains (IDs::url))
    {
        // Only https addresses (http to this machine) reach the browser.
        if (! brackvane_utilities::ExternalOpener::openWebAddress (properties[IDs::url].toString()))
            juce::Logger::writeToLog ("Button: the web address \"" + properties[IDs::url].toString() + "\" was refused");

        return;
    }

    if (properties.contains (IDs::copy))
    {
        copyParameters (*button);
        return;
    }

    if (properties.contains (IDs::paste))
    {
        pasteParameters (*button);
        return;
    }

    const int id = getComponentParameterIndex (*button);

    if (id == unboundId)
        return;

    if (isMenuButton (*button))
    {
        handlePopupMenu (*controller, *button, id);
        return;
    }

    // A stored onValue is sent whatever the toggle state, which is what a radio button needs.
    // Without it the button sends 1 for on and 0 for off.
    const float value = properties.contains (IDs::onValue) ? (float) properties[IDs::onValue] : (on ? 1.0f : 0.0f);
    setParameterFromClick (*controller, id, value);
}

bool ButtonTypeHandler::fillParameterMenu (juce::PopupMenu& menu, Morvex::Controller& controller, int parameterId, int currentStep)
{
    // The step count is the highest step index, so 3 steps give the four choices 0 to 3. A
    // parameter with no steps gives a count of 1 or less and no menu.
    const int count = juce::jmin (maxMenuItems, controller.getParameterNumSteps (parameterId) + 1);

    if (count <= 1)
        return false;

    for (int step = 0; step < count; ++step)
    {
        const auto text = controller.getParameterText (parameterId, controller.toNormalisedValue (parameterId, (float) step));

        // A step without text is left out, but the others keep their ids: if step 1 is empty, the
        // ids run 1, 3, 4. The id therefore always leads back to its step.
        if (text.isNotEmpty())
            menu.addItem (step + 1, text, true, step == currentStep);
    }

    return true;
}

void ButtonTypeHandler::handlePopupMenu (Morvex::Controller& controller, juce::Button& button, int parameterId)
{
    const int steps = controller.getParameterNumSteps (parameterId) + 1;
    const float real = controller.getParameterRealValue (parameterId);
    // A command menu ticks nothing: with 3 steps, `steps` is 4 and `current` 5, beyond the last
    // step 3. A value that is not finite becomes -1, which also matches no step and avoids an
    // undefined conversion to int.
    const int current = (bool) button.getProperties()[IDs::command] ? steps + 1 : (std::isfinite (real) ? (int) real : -1);

    juce::PopupMenu menu;

    if (! fillParameterMenu (menu, controller, parameterId, current))
        return;

    // Shows the button as pressed while the menu is open. This comes after the early return above,
    // because only the menu callback switches it off again.
    button.setToggleState (true, juce::dontSendNotification);
    menu.setLookAndFeel (&button.getLookAndFeel());

    // The menu is asynchronous and its callback runs after this method has returned, when the
    // button may already have been deleted.
    juce::Component::SafePointer<juce::Button> safeButton (&button);
    auto* controllerPointer = &controller;

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button)
                                                  .withDeletionCheck (button)
                                                  .withItemThatMustBeVisible (current + 1)
                                                  .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards),
                        [this, safeButton, controllerPointer, parameterId] (int result)
                        {
                            if (safeButton == nullptr)
                                return;

                            // Done for each outcome, including a menu closed without a choice.
                            safeButton->setToggleState (false, juce::dontSendNotification);

                            // A result of 0 means nothing was chosen, which is why item ids start
                            // at 1. Id 3 stands for step 2.
                            if (result >= 1)
                            {
                                const float normalised = controllerPointer->toNormalisedValue (parameterId, (float) (result - 1));
                                controllerPointer->setParameterValueWithGesture (parameterId, normalised);
                                updateComponentFromParameter (safeButton.getComponent(), controllerPointer, parameterId, normalised);
                            }
                        });
}

//==============================================================================
namespace
{
// The names in the clipboard XML. copyParameters writes them and pasteParameters looks for them,
// so both must use the same constants.
const juce::Identifier paramsType ("params");
const juce::Identifier paramType ("param");
const juce::Identifier copyKey ("copy");
const juce::Identifier valueAttribute ("value");

// parseIndexList ends each id with a semicolon and readIdList splits its result here again, so the
// semicolon has to stay among the separators.
juce::StringArray splitIndexList (const juce::String& text)
{
    return brackvane_utilities::tokenizeWithSeparators (text, ",;", {});
}

/** The ids of an expanded list, in list order. */
std::vector<int> readIdList (const juce::String& text)
{
    std::vector<int> ids;

    for (auto& item : splitIndexList (text))
        ids.push_back (item.getIntValue());

    return ids;
}
} // namespace

// "4100-4102, 20" with part -1 becomes "4100;4101;4102;20;" if the ids parse to themselves. An
// item without a dash is an id when it has digits only, otherwise a name to look up in the
// controller.
juce::String ButtonTypeHandler::parseIndexList (const juce::String& text, int part)
{
    juce::String result;
    juce::int64 expanded = 0;
    auto* controller = getController();

    for (auto& item : splitIndexList (text))
    {
        const int dash = item.indexOfChar ('-');

        if (dash < 0)
        {
            const int id = item.containsOnly ("0123456789") ? parseParameterIndex (item, -1)
                         : controller != nullptr            ? controller->getParameterIndexForName (item)
                                                            : unboundId;
            // An unknown name is written as unboundId and does not empty the list, unlike a bad
            // range.
            result << id << ";";
            continue;
        }

        const int first = parseParameterIndex (item.substring (0, dash).trim(), part);
        const int last = parseParameterIndex (item.substring (dash + 1).trim(), part);

        if (first == unboundId || last == unboundId || last < first)
            return {};

        // Counted in 64 bits, since a range between two large ints could overflow an int. The
        // check comes before the loop, so an oversized range is refused before any text is built,
        // and the total covers all ranges of the list.
        expanded += (juce::int64) last - first + 1;

        if (expanded > maxListLength)
        {
            juce::Logger::writeToLog ("GUI description: the list \"" + text + "\" names too many parameters; it is left empty");
            return {};
        }

        for (int id = first; id <= last; ++id)
            result << id << ";";
    }

    return result;
}

// Decodes the id only to learn its part, then asks for the prototype setting at instance 0 of that
// part. The decoded instance and index are dropped, which is what makes the keys of different
// instances equal. An id that cannot be decoded gives unboundId.
int ButtonTypeHandler::getPrototypeKey (Morvex::Controller& controller, int parameterId)
{
    int part = -1, instance = -1, index = unboundId;

    if (! controller.decodeParameterIndex (parameterId, part, instance, index))
        return unboundId;

    return controller.getParameterIndex (part, 0, controller.getParameterPrototypeIndex (parameterId));
}

void ButtonTypeHandler::copyParameters (juce::Button& button)
{
    auto* controller = getController();

    if (controller == nullptr)
        return;

    juce::ValueTree params (paramsType);
    // pasteParameters compares this name with its own plug-in's and ignores the clipboard if they
    // differ.
    params.setProperty (IDs::name, controller->getPluginName(), nullptr);

    for (const int id : readIdList (button.getProperties()[IDs::copy].toString()))
    {
        const int key = getPrototypeKey (*controller, id);

        if (key == unboundId)
            continue;

        juce::ValueTree param (paramType);
        param.setProperty (IDs::index, id, nullptr);
        // The id names one particular instance; the key is what lets a paste land on the same
        // setting of another one.
        param.setProperty (copyKey, key, nullptr);

        // An XML attribute holds only text, so binary data goes in as Base64. Numbers are stored
        // as real values, not normalised ones.
        if (controller->isStringParameter (id))
            param.setProperty (valueAttribute, controller->getParameterStringValue (id), nullptr);
        else if (controller->isMemoryBlockParameter (id))
            param.setProperty (valueAttribute, controller->getParameterMemoryBlock (id).toBase64Encoding(), nullptr);
        else
            param.setProperty (valueAttribute, (double) controller->getParameterRealValue (id), nullptr);

        params.appendChild (param, nullptr);
    }

    ParameterClipboard::setText (params.toXmlString());
}

// Reads the value back according to the type of the target parameter, mirroring the three cases of
// copyParameters. The change sits inside one begin and end pair.
void ButtonTypeHandler::applyClipboardEntry (Morvex::Controller& controller, const juce::ValueTree& entry, int parameterId)
{
    controller.beginParameterGesture (parameterId);

    if (controller.isStringParameter (parameterId))
    {
        controller.setParameterText (parameterId, entry.getProperty (valueAttribute).toString());
    }
    else if (controller.isMemoryBlockParameter (parameterId))
    {
        juce::MemoryBlock block;

        // Text that does not decode leaves the parameter as it was, and the gesture is still ended
        // below.
        if (block.fromBase64Encoding (entry.getProperty (valueAttribute).toString()))
            controller.setParameterMemoryBlock (parameterId, block);
    }
    else
    {
        // The real value is normalised with the target's own range. A missing value counts as 0.
        const float real = (float) (double) entry.getProperty (valueAttribute, 0.0);
        controller.setParameterValue (parameterId, controller.toNormalisedValue (parameterId, real));
    }

    controller.endParameterGesture (parameterId);
}

// Works in two ways: by key when each target has a key of its own, otherwise by position with the
// key as a check.
void ButtonTypeHandler::pasteParameters (juce::Button& button)
{
    auto* controller = getController();

    if (controller == nullptr)
        return;

    const auto xml = juce::parseXML (ParameterClipboard::getText());

    // The clipboard may hold arbitrary text; what does not parse as XML is ignored.
    if (xml == nullptr)
        return;

    const auto params = juce::ValueTree::fromXml (*xml);

    if (! params.hasType (paramsType) || params.getProperty (IDs::name).toString() != controller->getPluginName())
        return;

    std::vector<std::pair<int, int>> targets; // id, prototype key

    for (const int id : readIdList (button.getProperties()[IDs::paste].toString()))
        if (const int key = getPrototypeKey (*controller, id); key != unboundId)
            targets.emplace_back (id, key);

    // Finds out whether keys identify targets uniquely. If ids 10 and 11 are members of a repeated
    // group and share key 7, the second emplace fails and the key alone cannot say which one is
    // meant.
    std::map<int, int> byKey;
    bool keyed = true;

    for (auto& [id, key] : targets)
    {
        if (! byKey.emplace (key, id).second)
        {
            keyed = false;
            break;
        }
    }

    if (keyed)
    {
        for (const auto& entry : params)
        {
            // An entry without a key reads as unboundId, which no target has, as such ids were
            // dropped above. If two entries carry the same key, the later one is applied last and
            // stays.
            const int key = entry.getProperty (copyKey, unboundId);

            if (const auto found = byKey.find (key); found != byKey.end() && found->second != unboundId)
                applyClipboardEntry (*controller, entry, found->second);
        }

        return;
    }

    // The first entry goes to the first target, the second to the second. Ids without a key were
    // left out on both sides, so positions count usable entries only. A differing key skips that
    // pair without shifting the ones after it.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto entry = params.getChild ((int) i);

        if (entry.isValid() && (int) entry.getProperty (copyKey, unboundId) == targets[i].second)
            applyClipboardEntry (*controller, entry, targets[i].first);
    }
}

} // namespace corvant
