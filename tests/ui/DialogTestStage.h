#pragma once

#include "support/UserDriver.h"

#include "ui/dialogs/EmbeddedDialogHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/*  A window-sized stage with dialog hosts over it, as the editor holds them, for the toolkit's
    dialog tests: a manual fade clock, a real window for the user's events, and the host
    operations the editor's stack performs (push, fade in, close with fade-out, remove). */
namespace dialogTest
{
    constexpr juce::uint32 stageColour = 0xff808080;

    struct Stage : public juce::Component
    {
        Stage() { setSize (512, 528); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (stageColour));

            if (backdrop.isValid())
                g.drawImage (backdrop, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
        }

        /** A picture behind the dialogs, for the renders a person looks at. */
        juce::Image backdrop;
    };

    class DialogStageTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Lumvex::ui::ModalTransitionHost::setDefaultTimeSource ([this] { return nowMs; });
            driver = std::make_unique<UserDriver> (stage);
            ASSERT_TRUE (driver->hasWindow()) << "the stage needs a real window on the display";
        }

        void TearDown() override
        {
            hosts.clear();
            driver.reset();
            Lumvex::ui::ModalTransitionHost::setDefaultTimeSource ({});
        }

        /** Adds a host over the whole stage, in front with the focus, and starts its fade-in. */
        QorxDialog::EmbeddedDialogHost& show (std::unique_ptr<QorxDialog::QorxModalContent> body,
                                              std::function<void (int)> onResult = {})
        {
            auto host = std::make_unique<QorxDialog::EmbeddedDialogHost> (std::move (body), std::move (onResult));
            auto& raw = *host;

            if (auto* content = raw.getContent())
                raw.setLookAndFeel (&content->dialogLookAndFeel);

            stage.addAndMakeVisible (raw);
            raw.setBounds (stage.getLocalBounds());
            raw.toFront (true);
            raw.startFadeIn();
            hosts.push_back (std::move (host));
            return raw;
        }

        /** Fades a host out; it is removed and deleted when the fade ends. */
        void close (QorxDialog::EmbeddedDialogHost& host)
        {
            juce::Component::SafePointer<QorxDialog::EmbeddedDialogHost> safeHost (&host);
            host.beginDismiss ([this, safeHost]
            {
                if (safeHost != nullptr)
                    remove (*safeHost);
            });
        }

        void remove (QorxDialog::EmbeddedDialogHost& host)
        {
            for (auto it = hosts.begin(); it != hosts.end(); ++it)
            {
                if (it->get() == &host)
                {
                    auto owned = std::move (*it);
                    hosts.erase (it);
                    stage.removeChildComponent (owned.get());
                    owned.reset();

                    if (! hosts.empty() && hosts.back()->isShowing())
                        hosts.back()->grabKeyboardFocus();

                    return;
                }
            }
        }

        /** Moves the fade clock on and lets every running fade take its step. */
        void advance (double milliseconds)
        {
            nowMs += milliseconds;
            std::vector<juce::Component::SafePointer<QorxDialog::EmbeddedDialogHost>> current;

            for (auto& host : hosts)
                current.emplace_back (host.get());

            for (auto& host : current)
                if (host != nullptr)
                    host->advanceFade();
        }

        /** Moves the clock in 16 ms frames, checking after each one that exactly one host paints
            the dim while any is open. */
        void advanceInFrames (double milliseconds)
        {
            for (double done = 0.0; done < milliseconds; done += 16.0)
            {
                advance (juce::jmin (16.0, milliseconds - done));
                expectOneDimPainter();
            }
        }

        int countDimPainters() const
        {
            int count = 0;

            for (auto* child : stage.getChildren())
                if (auto* host = dynamic_cast<Lumvex::ui::ModalTransitionHost*> (child))
                    count += host->isPaintingDim() ? 1 : 0;

            return count;
        }

        void expectOneDimPainter() const
        {
            if (! hosts.empty())
            {
                EXPECT_EQ (countDimPainters(), 1) << "at " << nowMs << " ms";
            }
        }

        juce::Image render() { return stage.createComponentSnapshot (stage.getLocalBounds(), true, 1.0f); }

        /** The stage's grey under a dim level, as the user sees it at a point away from any body. */
        static juce::Colour dimmedStage (float level)
        {
            return juce::Colour (stageColour).overlaidWith (juce::Colours::black.withAlpha (Lumvex::ui::ModalTransitionHost::dimAlphaFor (level)));
        }

        double nowMs = 1000.0;
        Stage stage;
        std::unique_ptr<UserDriver> driver;
        std::vector<std::unique_ptr<QorxDialog::EmbeddedDialogHost>> hosts;
    };
}
