#pragma once

#include "ui/toolkit/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qorxRescale
{
    /** The interface sizes offered, in percent, ascending. */
    inline constexpr int allowedPercents[] = { 75, 100, 150, 200 };

    /** True for one of allowedPercents. */
    bool isAllowedPercent (int percent) noexcept;

    enum class MenuState
    {
        Closed = 0,
        Opening = 1,
        Open = 2,
        Closing = 3
    };

    /**
        Owns the main editor and draws it scaled as a whole to the size of the window, with a small
        resize button in the canvas corner whose menu offers the interface sizes. The main editor
        always lays itself out at its own size and never knows it is scaled.

        A size is asked of the host through onSizeRequest and counts only once the host window has
        really taken it (seen on two timer ticks in a row); only then is a size the user chose
        stored in the per-user settings file. A size that no longer fits the display is reduced.

        Message thread only. Members are public for the tests, as the main editor's are.
    */
    class Surface : public juce::Component,
                    public juce::Timer,
                    public juce::ComponentListener
    {
    public:
        Surface (std::unique_ptr<juce::Component> mainEditor, const juce::String& editorName, const juce::Font& menuFont,
                 std::function<void (int, int)> onSizeRequest);
        ~Surface() override;

        void resized() override;
        void timerCallback() override;
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

        //==============================================================================
        // Settings file
        juce::PropertiesFile::Options settingsOptions() const;

        /** Where the settings live: the per-user application-data folder (on Linux ~/.config, never
            straight in the home folder), in the folder named by settingsOptions. */
        juce::File settingsFile() const;

        /** The stored size, 100 when the file is missing, unreadable, not a regular file of
            reasonable size, or holds anything but an allowed size. Never blocks. */
        static int readStoredPercent (const juce::File& file);

        /** Stores the size (other keys kept) through a temporary file; false when it could not. */
        static bool writeStoredPercent (const juce::File& file, int percent);

        //==============================================================================
        // Sizes
        bool percentFitsDisplay (int percent) const;
        int currentPercentFromSize() const;
        void applyPercent (int requested, bool fromUser);

        //==============================================================================
        // Size menu
        void showMenu();
        void closeMenu();
        void dismissMenuNow();
        void startMenuFade (float targetAlpha);
        void positionMenu();
        void finishMenuClose();

        //==============================================================================
        /** Draws nothing around the menu: the box is exactly its content. */
        class MenuLook : public juce::LookAndFeel_V4
        {
        public:
            void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
            int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
        };

        /** The corner button with two arrows; a release over it only clicks when the press began on it. */
        class ResizeButton : public juce::Button,
                             public juce::Timer
        {
        public:
            ResizeButton();
            ~ResizeButton() override;

            void mouseEnter (const juce::MouseEvent&) override;
            void mouseExit (const juce::MouseEvent&) override;
            void mouseDown (const juce::MouseEvent&) override;
            void mouseDrag (const juce::MouseEvent&) override;
            void mouseUp (const juce::MouseEvent&) override;
            void paintButton (juce::Graphics&, bool, bool) override;
            void timerCallback() override;

            void updateHoverTarget();
            float currentHover();

            juce::Path icon;
            bool pressStartedHere = false;
            bool menuOpen = false;
            float hover = 0.0f, hoverFrom = 0.0f, hoverTo = 0.0f;
            double hoverStartMs = 0.0;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeButton)
        };

        /** One size of the menu. */
        class Row : public juce::Button,
                    public juce::Timer
        {
        public:
            Row (int percent, bool isCurrent, bool isFirst, bool isLast, const juce::Font& font);
            ~Row() override;

            void mouseEnter (const juce::MouseEvent&) override;
            void mouseExit (const juce::MouseEvent&) override;
            void paintButton (juce::Graphics&, bool, bool) override;
            void timerCallback() override;

            int getPercent() const noexcept { return percent; }

            const int percent;
            bool isCurrent, isFirst, isLast;
            juce::Font font;
            float hover = 0.0f, hoverFrom = 0.0f, hoverTo = 0.0f;
            juce::uint32 hoverStartMs = 0;

        private:
            void startHoverFade (float target);

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
        };

        class Menu : public juce::Component
        {
        public:
            ~Menu() override;
            void paint (juce::Graphics&) override;

            std::vector<std::unique_ptr<Row>> rows;
        };

        /** The box the menu lives in, inside the main editor (never a window of its own). */
        class MenuBox : public juce::CallOutBox
        {
        public:
            MenuBox (Surface& owner, Menu& menu, juce::Rectangle<int> areaToPointTo, juce::Component* parent);
            ~MenuBox() override;

            bool keyPressed (const juce::KeyPress&) override;
            void inputAttemptWhenModal() override;

            Surface& owner;
        };

        //==============================================================================
        MenuLook menuLook;
        std::unique_ptr<juce::Component> content;
        juce::String settingsName;
        juce::Font menuFont;
        std::function<void (int, int)> onSizeRequest;
        /** True while the main editor shows a dialog of its own. Those dialogs are plain
            components, not modal in the framework's sense, so the modal check cannot see them. */
        std::function<bool()> contentShowsDialog;
        ResizeButton resizeButton;
        MenuState menuState = MenuState::Closed;
        float fadeFromAlpha = 0.0f;
        float fadeToAlpha = 0.0f;
        double fadeStartMs = 0.0;
        std::unique_ptr<Menu> menu;
        std::unique_ptr<MenuBox> menuBox;
        juce::Component::SafePointer<MenuBox> menuBoxRef;
        int savedPercent = 100;
        int currentPercent = 0;
        int pendingPercent = 0;
        int contentWidth = 0;
        int contentHeight = 0;
        bool pendingFromUser = false;
        bool pendingSeenOnce = false;
        bool fallbackApplied = false;
        juce::uint32 pendingSinceMs = 0;

    private:
        void scaleContent();
        bool menuBoxExists() const { return menuBoxRef != nullptr; }

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
    };
}
