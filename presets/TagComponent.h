/*
 * Shows a manager's tags as toggle buttons that wrap into rows inside a viewport. The manager
 * holds the selection: clicks are passed to it, and the buttons then take their state from its
 * answer. Nothing here subscribes to the manager, so after its tags change the content needs
 * rebuildButtons and then layoutForWidth, because the first places the new buttons but leaves the
 * content's height as it was. Removing a tag passes through a menu and an alert, both answered
 * later by callback.
 */
#pragma once

#include "TagSelectorButton.h"
#include "utilities/WatchedPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A panel of tag pills over a tag manager, in a vertically scrolling flow.

    A click toggles a tag, Ctrl-click selects it alone; with allowRemove a right-click offers to
    remove the tag from every item (menu and confirmation are asynchronous). With showTitle a
    12-pixel strip titled "Tags" folds the list away when clicked.
*/
template <typename Manager>
class TagComponent : public juce::Component
{
public:
    // The component that the viewport scrolls. It refers back to its owner for the manager and the
    // removal option, so it must not outlive the panel.
    class TagContent : public juce::Component,
                       public juce::Button::Listener
    {
    public:
        explicit TagContent (TagComponent& o) : owner (o) {}

        /** One button per tag, toggled on for the selected ones. */
        void rebuildButtons()
        {
            const auto& tags = owner.manager.getAllTags();
            const auto& selected = owner.manager.getSelectedTags();
            // Deletes the old buttons; a deleted JUCE component leaves its parent by itself.
            buttons.clear();

            for (const auto& tag : tags)
            {
                auto* button = buttons.add (new corvant::TagSelectorButton (tag));
                button->setSize (button->getIdealSize().getWidth(), button->getIdealSize().getHeight());
                button->setToggleState (selected.contains (tag), juce::dontSendNotification);
                button->addListener (this);
                addAndMakeVisible (button);
            }

            // Called directly because new buttons do not change this component's size, and they
            // still need their places.
            resized();
        }

        /** The height the flow needs at a width. */
        int getFlowHeight (int width) const
        {
            if (buttons.isEmpty())
                return 2;

            // This walk must stay in step with resized, or the last row is cut off or followed by
            // a gap. Rows are 18 apart and buttons 16 high. At width 100, buttons of 40, 50 and 30
            // start at x = 2, 44 and 96; the third would end at 126, so it moves to y = 20 and the
            // height is 36.
            int x = 2, y = 2;

            for (auto* button : buttons)
            {
                if (x + button->getWidth() > width)
                {
                    y += 18;
                    x = 2;
                }

                x += button->getWidth() + 2;
            }

            return y + 16;
        }

        void layoutForWidth (int width)
        {
            // Keeps the current position, which is the viewport's scroll offset, and replaces only
            // the size.
            const juce::Rectangle<int> bounds (getX(), getY(), width, getFlowHeight (width));

            if (bounds == getBounds())
                resized(); // new buttons, same size
            else
                setBounds (bounds);
        }

        void resized() override
        {
            int x = 2, y = 2;

            for (auto* button : buttons)
            {
                const int w = button->getWidth();

                if (x + w > getWidth())
                {
                    y += 18;
                    x = 2;
                }

                button->setBounds (x, y, w, 16);
                x += w + 2;
            }
        }

        void buttonClicked (juce::Button* clicked) override
        {
            auto* button = dynamic_cast<corvant::TagSelectorButton*> (clicked);

            if (button == nullptr || ! buttons.contains (button))
                return;

            const auto modifiers = juce::ModifierKeys::currentModifiers;
            // The button's name stands for the tag here and in updateToggleStates.
            const auto tag = button->getName();

            // Tested before Ctrl, since JUCE on macOS counts a Ctrl-click as a popup click too. It
            // returns even if removal is not allowed, so a popup click does not change the
            // selection.
            if (modifiers.isPopupMenu())
            {
                if (owner.allowRemove)
                    owner.offerRemoval (tag);

                return;
            }

            if (modifiers.isCtrlDown())
            {
                // Selecting one tag alone may switch off others, so all buttons are updated,
                // whereas a plain toggle updates just the clicked one.
                owner.manager.selectOnlyTag (tag);
                updateToggleStates();
                return;
            }

            owner.manager.toggleTag (tag);
            // Read back from the manager instead of being flipped, so the button shows what the
            // manager really holds.
            button->setToggleState (owner.manager.getSelectedTags().contains (tag), juce::dontSendNotification);
        }

        void updateToggleStates()
        {
            const auto& selected = owner.manager.getSelectedTags();

            for (auto* b : buttons)
                b->setToggleState (selected.contains (b->getName()), juce::dontSendNotification);
        }

        const juce::OwnedArray<corvant::TagSelectorButton>& getButtons() const noexcept { return buttons; }

    private:
        TagComponent& owner;
        juce::OwnedArray<corvant::TagSelectorButton> buttons;
    };

    explicit TagComponent (Manager& m) : manager (m)
    {
        viewport.setScrollBarThickness (scrollBarThickness);
        addAndMakeVisible (viewport);
        content = std::make_unique<TagContent> (*this);
        content->rebuildButtons();
        // False leaves ownership of the content with the unique_ptr; the viewport must not delete
        // it.
        viewport.setViewedComponent (content.get(), false);
    }

    ~TagComponent() override
    {
        // The alert goes first, while the panel is still whole. The content is declared after the
        // viewport and therefore destroyed before it, so the viewport lets go of it here.
        confirmation.reset();
        viewport.setViewedComponent (nullptr, false);
    }

    TagContent& getContent() noexcept { return *content; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    bool isOpen() const noexcept { return open; }

    void paint (juce::Graphics& g) override
    {
        const auto background = findColour (juce::ListBox::backgroundColourId);
        g.fillAll (background);
        g.setColour (findColour (juce::ListBox::textColourId));
        const int titleHeight = showTitle ? std::min (12, getHeight()) : 0;

        if (showTitle)
        {
            getLookAndFeel().drawTreeviewPlusMinusBox (g, { 2.0f, 2.0f, 9.0f, 9.0f }, background, open, false);
            // Set again because the look and feel may have changed the colour while drawing the
            // box.
            g.setColour (findColour (juce::ListBox::textColourId));
            g.setFont (11.0f);
            g.drawSingleLineText ("Tags", 12, titleHeight - 1);
        }

        if (! manager.getAllTags().isEmpty())
            return;

        g.setFont (14.0f);
        g.drawText (emptyText, juce::Rectangle<int> (2, titleHeight + 2, std::max (0, getWidth() - 4),
                                                     std::max (0, getHeight() - titleHeight - 4)),
                    juce::Justification::centred, true);
    }

    void resized() override
    {
        const int titleHeight = showTitle ? 12 : 0;
        viewport.setBounds (0, titleHeight, getWidth(), std::max (0, getHeight() - titleHeight));
        // Room for the scroll bar is kept whether or not it shows, so its appearance does not
        // change the wrapping: a panel 200 wide lays out its tags in 190.
        content->layoutForWidth (viewport.getWidth() - scrollBarThickness);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // With the title, y from 2 to 12 folds the list. Without it the limit is 0, and the two y
        // tests together reject every click.
        if (e.eventComponent != this || e.y <= 1 || e.y > (showTitle ? 12 : 0))
            return;

        open = ! open;
        viewport.setVisible (open);
        repaint();

        // The parent's size has not changed, so its layout is run by hand to let it give the panel
        // a different height.
        if (auto* parent = getParentComponent())
            parent->resized();
    }

    /** Asks, asynchronously, whether to remove the tag; removes it when confirmed. The tags are
        derived from the files' metadata, so the removal lasts until the next rescan. The menu and
        the alert close with the panel, and an answer that arrives after it went does nothing. */
    void offerRemoval (const juce::String& tag)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Remove tag");
        juce::Component::SafePointer<TagComponent> safe (this);

        brackvane_utilities::WatchedPopupMenu::show (menu, *this, [safe, tag] (int choice)
        {
            if (choice == 1 && safe != nullptr)
                safe->confirmRemoval (tag);
        });
    }

    /** The open confirmation, or null. */
    juce::AlertWindow* getConfirmation() const noexcept { return confirmation.get(); }

    static constexpr int scrollBarThickness = 10;

    Manager& manager;
    bool open = true;
    // Read when painting and laying out, so a change made later needs resized and repaint to show
    // fully.
    bool showTitle = false;
    bool allowRemove = true;
    juce::String emptyText { "No tags assigned" };

private:
    void confirmRemoval (const juce::String& tag)
    {
        confirmation = std::make_unique<juce::AlertWindow> ("Are you sure you want to remove this tag?",
                                                            "This will remove the tag from all items in the library for this session. "
                                                            "The preset files are not changed, so the tag returns when the library is scanned again.",
                                                            juce::MessageBoxIconType::QuestionIcon, this);
        confirmation->addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        confirmation->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

        juce::Component::SafePointer<TagComponent> safe (this);
        // The callback runs after this method has returned, so it holds its own copy of the tag
        // and a pointer that turns null with the panel. The final false stops JUCE from deleting
        // the alert on dismissal, as the unique_ptr owns it.
        confirmation->enterModalState (true, juce::ModalCallbackFunction::create ([safe, tag] (int result)
        {
            if (safe == nullptr)
                return;

            // Either answer disposes of the alert before the manager is touched; Cancel gives 0
            // and leaves the tag alone.
            safe->confirmation.reset();

            if (result != 0)
                safe->manager.removeTag (tag);
        }), false);
    }

    juce::Viewport viewport;
    std::unique_ptr<TagContent> content;
    std::unique_ptr<juce::AlertWindow> confirmation; // deleted with the panel, which cancels it
};
