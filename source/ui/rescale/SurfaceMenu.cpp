// The size menu: a box inside the scaled canvas (never a window or a native menu), made modal
// only in the framework's component sense so a click outside it closes it.

#include "ui/rescale/Surface.h"

namespace qorxRescale
{
    namespace
    {
        // The box height follows from these sizes: four sizes give 4 × 32 + 2 × 4 = 136 pixels.
        constexpr int menuWidth = 80;
        constexpr int rowHeight = 32;
        constexpr int menuPadding = 4;
    }

    void Surface::showMenu()
    {
        // While a size is still waiting to be confirmed by the host, a second choice would replace
        // pendingPercent mid-check, so no menu opens.
        if (pendingPercent != 0)
            return;

        // A modal component other than this box blocks the menu. The box itself may still be modal
        // while it fades out, and reopening it then is allowed.
        if (auto* modal = juce::Component::getCurrentlyModalComponent();
            modal != nullptr && modal != menuBoxRef.getComponent())
            return;

        // A menu over a dialog would take the click meant for the dialog's own button.
        if (contentShowsDialog != nullptr && contentShowsDialog())
            return;

        // Closing and Closed go on, so a box that is fading out is reopened from its current
        // alpha.
        if (menuState == MenuState::Opening || menuState == MenuState::Open)
            return;

        std::vector<int> sizes;

        for (auto p : allowedPercents)
            if (percentFitsDisplay (p))
                sizes.push_back (p);

        // If no size fits, 75 is still offered so the menu is never empty.
        if (sizes.empty())
            sizes.push_back (75);

        // The box is reused only when its rows name the same sizes in the same order; for example,
        // rows "75%" and "100%" against {75, 100, 150} force a rebuild.
        bool reuse = menuBoxExists() && menu != nullptr && menu->rows.size() == sizes.size();

        for (size_t i = 0; reuse && i < sizes.size(); ++i)
            reuse = menu->rows[i]->getName() == juce::String (sizes[i]) + "%";

        if (! reuse)
        {
            // Drops any old box, even one still fading out, before the new one is made.
            dismissMenuNow();

            auto newMenu = std::make_unique<Menu>();
            newMenu->setSize (menuWidth, rowHeight * (int) sizes.size() + 2 * menuPadding);

            for (size_t i = 0; i < sizes.size(); ++i)
            {
                const auto p = sizes[i];
                // isFirst and isLast choose which corners of the hover shape are rounded.
                auto row = std::make_unique<Row> (p, p == currentPercent, i == 0, i + 1 == sizes.size(), menuFont);
                row->setEnabled (percentFitsDisplay (p));
                row->setBounds (0, menuPadding + rowHeight * (int) i, menuWidth, rowHeight);
                row->onClick = [safeThis = juce::Component::SafePointer<Surface> (this), p]
                {
                    // A row pressed while the box fades out does nothing.
                    if (safeThis == nullptr
                        || (safeThis->menuState != MenuState::Opening && safeThis->menuState != MenuState::Open))
                        return;

                    // The fade-out starts before the size request. Fit is checked again because
                    // the display may have changed since the menu was built.
                    safeThis->closeMenu();

                    if (safeThis != nullptr && safeThis->percentFitsDisplay (p))
                        safeThis->applyPercent (p, true);
                };
                newMenu->addAndMakeVisible (row.get());
                newMenu->rows.push_back (std::move (row));
            }

            menu = std::move (newMenu);
            // The box is a child of the main editor and uses its unscaled coordinates, so it is
            // scaled along with it.
            menuBox = std::make_unique<MenuBox> (*this, *menu, resizeButton.getBounds(), content.get());
            menuBoxRef = menuBox.get();

            if (&menuBox->getLookAndFeel() != &menuLook)
                menuBox->setLookAndFeel (&menuLook);

            menuBox->setArrowSize (0.0f);
            // Lets componentMovedOrResized put the box back through positionMenu whenever
            // something else moves it.
            menuBox->addComponentListener (this);
            positionMenu();
            // Starts invisible; startMenuFade below brings it to full alpha.
            menuBox->setAlpha (0.0f);
        }

        // A reused menu still needs its current marker and enabled states refreshed, since
        // currentPercent or the display may have changed.
        for (auto& row : menu->rows)
        {
            row->isCurrent = row->getPercent() == currentPercent;
            row->repaint();
            row->setEnabled (percentFitsDisplay (row->getPercent()));
        }

        // Undoes closeMenu's click block when a box that is fading out is reopened.
        menuBox->setInterceptsMouseClicks (true, true);
        menuBox->setVisible (true);

        // No callback, and the box is not deleted on dismissal: menuBox owns it.
        if (! juce::ModalComponentManager::getInstance()->isModal (menuBox.get()))
            menuBox->enterModalState (true, nullptr, false);

        menuState = MenuState::Opening;
        resizeButton.menuOpen = true;
        resizeButton.updateHoverTarget();
        resizeButton.repaint();
        startMenuFade (1.0f);
    }

    void Surface::closeMenu()
    {
        // Repeated calls while closing or closed do nothing.
        if (! menuBoxExists() || menuState == MenuState::Closed || menuState == MenuState::Closing)
            return;

        menuState = MenuState::Closing;
        // Clicks during the fade-out pass to what lies beneath. The box itself is removed by
        // Surface::timerCallback once the fade ends.
        menuBoxRef->setInterceptsMouseClicks (false, false);
        resizeButton.menuOpen = false;
        resizeButton.updateHoverTarget();
        resizeButton.repaint();
        startMenuFade (0.0f);

        // Leaving the modal state is done from a later message rather than inside the current
        // callback.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Surface> (this)]
                                         {
                                             if (safeThis != nullptr)
                                                 safeThis->finishMenuClose();
                                         });
    }

    void Surface::finishMenuClose()
    {
        // If the menu was reopened before this ran, the state is Opening and the box stays modal.
        if (menuState == MenuState::Closing && menuBoxExists())
            menuBoxRef->exitModalState (0);
    }

    void Surface::dismissMenuNow()
    {
        if (menuBoxExists())
        {
            auto* box = menuBoxRef.getComponent();
            // Detached from the listener and from menuLook before it is hidden and destroyed, so
            // no callback reaches this surface midway.
            box->removeComponentListener (this);
            box->setLookAndFeel (nullptr);
            box->exitModalState (0);
            box->setVisible (false);
        }

        // The box goes before the menu it shows.
        menuBoxRef = nullptr;
        menuBox.reset();
        menu.reset();
        menuState = MenuState::Closed;
        resizeButton.menuOpen = false;
        resizeButton.updateHoverTarget();
        resizeButton.repaint();
    }

    void Surface::startMenuFade (float targetAlpha)
    {
        if (! menuBoxExists())
            return;

        // Starting from the current alpha means a reversal does not jump: closing at 0.6 fades
        // from 0.6 to 0 over 250 ms.
        fadeFromAlpha = menuBoxRef->getAlpha();
        fadeToAlpha = targetAlpha;
        fadeStartMs = AnimationClock::sharedNowHiRes();
        // Ticks every 16 ms while fading; Surface::timerCallback returns to 200 ms when the fade
        // ends.
        startTimer (16);
    }

    void Surface::positionMenu()
    {
        if (! menuBoxExists())
            return;

        auto* box = menuBoxRef.getComponent();
        // The button sits at w − 36, so the box spans w − 120 to w − 40, 4 pixels left of the
        // button. With content 600 high and a box 136 high, y = 600 − 8 − 136 = 456.
        const juce::Rectangle<int> wanted (resizeButton.getX() - 84, content->getHeight() - 8 - box->getHeight(),
                                           menuWidth, box->getHeight());

        // setBounds calls back into componentMovedOrResized and then here again; comparing first
        // ends that loop.
        if (box->getX() != wanted.getX() || box->getY() != wanted.getY() || box->getWidth() != wanted.getWidth())
            box->setBounds (wanted);
    }

    //==============================================================================
    Surface::MenuBox::MenuBox (Surface& surface, Menu& menuToShow, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
        : juce::CallOutBox (menuToShow, areaToPointTo, parent),
          owner (surface)
    {
        // Escape must reach the box, not the editor behind it.
        setWantsKeyboardFocus (true);
    }

    Surface::MenuBox::~MenuBox() = default;

    // Other keys return false and go on to the framework's usual handling.
    bool Surface::MenuBox::keyPressed (const juce::KeyPress& key)
    {
        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            owner.closeMenu();
            return true;
        }

        return false;
    }

    // A click outside the modal box closes it.
    void Surface::MenuBox::inputAttemptWhenModal()
    {
        owner.closeMenu();
    }

    //==============================================================================
    Surface::Menu::~Menu() = default;

    void Surface::Menu::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xFF383838));
    }

    //==============================================================================
    Surface::Row::Row (int p, bool current, bool first, bool last, const juce::Font& rowFont)
        : juce::Button (juce::String (p) + "%"),
          percent (p),
          isCurrent (current),
          isFirst (first),
          isLast (last),
          font (rowFont)
    {
        // The name, also "150%" style, is what showMenu compares when deciding whether to reuse
        // the rows.
        setButtonText (juce::String (p) + "%");
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }

    Surface::Row::~Row()
    {
        stopTimer();
    }

    void Surface::Row::startHoverFade (float target)
    {
        hoverFrom = hover;
        hoverTo = target;
        hoverStartMs = AnimationClock::sharedNow();
        startTimer (16);
    }

    void Surface::Row::mouseEnter (const juce::MouseEvent& e)
    {
        juce::Button::mouseEnter (e);
        startHoverFade (1.0f);
    }

    void Surface::Row::mouseExit (const juce::MouseEvent& e)
    {
        juce::Button::mouseExit (e);
        startHoverFade (0.0f);
    }

    void Surface::Row::timerCallback()
    {
        // Hover moves from its value at the last enter or exit toward the target over 250 ms.
        const auto t = AnimationClock::progress (AnimationClock::sharedNow(), hoverStartMs, 250);
        hover = hoverFrom + (hoverTo - hoverFrom) * t;
        repaint();

        if (t >= 1.0f)
            stopTimer();
    }

    void Surface::Row::paintButton (juce::Graphics& g, bool, bool)
    {
        const auto width = (float) getWidth();
        const auto height = (float) getHeight();

        if (hover > 0.0f)
        {
            juce::Path shape;
            shape.addRoundedRectangle (0.0f, 0.0f, width, height, 12.0f, 12.0f,
                                       isFirst, isFirst, isLast, isLast);
            // Maps hover to alpha: 0.5 gives roundToInt(127.5) = 128.
            const auto alpha = hover >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (hover * 255.0f);
            g.setColour (juce::Colour ((juce::uint8) 0x4C, (juce::uint8) 0x4C, (juce::uint8) 0x4C, alpha));
            g.fillPath (shape);
        }

        if (isCurrent)
        {
            g.setColour (juce::Colour (0xFFD366AC));
            // A 2 × 16 marker centred vertically: in a 32-pixel row it starts at y = 8.
            g.fillRect (10, (getHeight() - 16) / 2, 2, 16);
        }

        g.setFont (font);
        g.setColour (juce::Colour (isCurrent ? 0xFFF2F0E9 : 0xFFA0A0A0));
        g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
    }
}
