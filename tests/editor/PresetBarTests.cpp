#include "PresetTestSupport.h"

#include "support/HangWatchdog.h"
#include "support/HeldAnimationClock.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace presetTest;

namespace
{
    using PresetBar = PresetEditorFixture;

    const juce::StringArray flatOrder { "Default", "Glue Factory", "Punchy Pancakes", "Razidovad Eva", "Whisper Smasher",
                                        "Lead", "Preset 2", "Preset 10" };
}

TEST_F (PresetBar, ArrowsStepThroughFactoryAndUserPresetsAndWrapAtBothEnds)
{
    ASSERT_EQ (shownName(), "Default");

    // Bypass on before stepping: every load keeps it.
    driver->click (centre (editor->bypassToggle));
    runTicks (20);
    ASSERT_TRUE (isParameterOn (editor->bypassParam));

    for (int i = 1; i <= flatOrder.size(); ++i)
    {
        clickNext();
        EXPECT_EQ (shownName(), flatOrder[i % flatOrder.size()]) << "after " << i << " presses of >";
        EXPECT_TRUE (isParameterOn (editor->bypassParam)) << "a load keeps the bypass";
    }

    clickPrevious();
    EXPECT_EQ (shownName(), "Preset 10") << "< on the first preset wraps to the last";
    EXPECT_FLOAT_EQ (inputGain(), 5.0f);
    clickPrevious();
    EXPECT_EQ (shownName(), "Preset 2");
    EXPECT_FLOAT_EQ (inputGain(), 4.0f);

    // Keyboard: shift + arrows step as the buttons do.
    driver->key (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier);
    runTicks (20);
    EXPECT_EQ (shownName(), "Preset 10");
}

TEST_F (PresetBar, ModifiedMarkerShowsAfterAnEditAndGoesWithTheNextLoad)
{
    ASSERT_EQ (editor->presetDisplayButton.getButtonText(), " Default ");

    driver->drag (centre (editor->sensitivityKnob), centre (editor->sensitivityKnob) + juce::Point<float> (0.0f, -40.0f));
    runTicks (60);
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Default * ");

    clickNext();
    EXPECT_EQ (editor->presetDisplayButton.getButtonText(), " Glue Factory ");
}

TEST_F (PresetBar, MenuGroupsCollapseAndKeepTheirStateBetweenOpenings)
{
    auto& menu = openMenu();
    EXPECT_EQ (rowTexts (menu).joinIntoString ("|"),
               "[FACTORY]|Default *|Glue Factory|Punchy Pancakes|Razidovad Eva|Whisper Smasher|"
               "[USER]|Lead|Preset 2|Preset 10|---|Save Preset|Delete Current Preset");
    EXPECT_EQ (menu.getHeight(), 13 * 28 + 8);
    EXPECT_TRUE (editor->presetDisplayButton.getProperties()["menuHoverLock"]) << "the bar stays lit while the menu is open";

    // The box sits under the bar, inside the editor.
    EXPECT_EQ (menuBox()->getParentComponent(), editor.get());
    EXPECT_FALSE (menuBox()->isOnDesktop());
    EXPECT_EQ (menuBox()->getPosition(), juce::Point<int> (54, 55));

    driver->click (rowPoint (menu, rowIndex (menu, "[FACTORY]")));
    runTicks (40);
    ASSERT_EQ (openedMenu(), &menu) << "a header click keeps the menu open";
    EXPECT_EQ (rowTexts (menu).joinIntoString ("|"), "[FACTORY]|[USER]|Lead|Preset 2|Preset 10|---|Save Preset|Delete Current Preset");
    EXPECT_EQ (menu.getHeight(), 8 * 28 + 8) << "the box shrinks to its rows";
    EXPECT_EQ (menuBox()->getPosition(), juce::Point<int> (54, 55)) << "and stays where it was";

    // A click on the preset name closes it; at once again does nothing (it was just closed).
    driver->click (centre (editor->presetDisplayButton));
    runTicks (60);
    EXPECT_EQ (openedMenu(), nullptr);
    EXPECT_FALSE (editor->presetDisplayButton.getProperties()["menuHoverLock"]);

    auto& reopened = openMenu();
    EXPECT_EQ (rowTexts (reopened).joinIntoString ("|"), "[FACTORY]|[USER]|Lead|Preset 2|Preset 10|---|Save Preset|Delete Current Preset")
        << "FACTORY is still collapsed";

    driver->click (rowPoint (reopened, rowIndex (reopened, "[FACTORY]")));
    runTicks (40);
    EXPECT_EQ (rowTexts (reopened).size(), 13);

    // Picking a preset loads it and closes the menu.
    driver->click (rowPoint (reopened, rowIndex (reopened, "Preset 10")));
    runTicks (60);
    EXPECT_EQ (openedMenu(), nullptr);
    EXPECT_EQ (shownName(), "Preset 10");
    EXPECT_FLOAT_EQ (inputGain(), 5.0f);

    auto& third = openMenu();
    EXPECT_TRUE (rowTexts (third).contains ("Preset 10 *")) << "the check mark follows the loaded preset";
}

TEST_F (PresetBar, TheMenuKeyClosesAndBlocksReopeningForAMoment)
{
    // The counter moves only when the test moves it, so a stalled machine cannot end the block early.
    HeldAnimationClock clock { AnimationClock::sharedNow() };
    openMenu();
    ASSERT_NE (openedMenu(), nullptr);

    driver->key (juce::KeyPress ('p', {}, 'p'));
    runTicks (10);
    EXPECT_EQ (menuBox(), nullptr);

    clock.advance (30);
    driver->key (juce::KeyPress ('p', {}, 'p'));
    runTicks (30);
    EXPECT_EQ (menuBox(), nullptr) << "a second press right after closing does not reopen";

    clock.advance (250);
    driver->key (juce::KeyPress ('p', {}, 'p'));
    runTicks (30);
    EXPECT_NE (menuBox(), nullptr);
}

TEST_F (PresetBar, HoverLightsPresetRowsButNotHeaders)
{
    auto& menu = openMenu();
    driver->moveTo (rowPoint (menu, rowIndex (menu, "Lead")));
    EXPECT_EQ (menu.list.hoveredRow, rowIndex (menu, "Lead"));

    driver->moveTo (rowPoint (menu, rowIndex (menu, "[USER]")));
    EXPECT_EQ (menu.list.hoveredRow, rowIndex (menu, "[USER]")) << "tracked, but a header is never painted lit";

    driver->leave();
    EXPECT_EQ (menu.list.hoveredRow, -1);
}

//==============================================================================
namespace
{
    /** Twenty user presets: more rows than the menu shows at once. */
    class PresetBarLongList : public PresetEditorFixture
    {
    protected:
        std::vector<UserPreset> userPresets() const override
        {
            std::vector<UserPreset> presets;

            for (int i = 1; i <= 20; ++i)
                presets.push_back ({ "Take " + juce::String (i), (float) i * 0.5f });

            return presets;
        }
    };
}

TEST_F (PresetBarLongList, ALongMenuScrollsAndOpensAtTheCurrentPreset)
{
    for (int i = 0; i < 4 + 5; ++i)
        clickNext();

    ASSERT_EQ (shownName(), "Take 5");

    auto& menu = openMenu();
    EXPECT_EQ (menu.getHeight(), 400);
    const auto current = rowIndex (menu, "Take 5 *");
    EXPECT_EQ (menu.list.getViewport()->getViewPositionY(), (current - 1) * 28) << "the current preset shows second from the top";

    const auto before = menu.list.getViewport()->getViewPositionY();
    driver->wheel (rowPoint (menu, current), 1.0f);
    runTicks (20);
    EXPECT_LT (menu.list.getViewport()->getViewPositionY(), before) << "the wheel scrolls up";

    // The last row can be reached and used.
    driver->click (rowPoint (menu, rowIndex (menu, "Take 20")));
    runTicks (40);
    EXPECT_EQ (shownName(), "Take 20");
}

//==============================================================================
TEST_F (PresetBar, AFileThatBrokeOrWentBehindTheEditorsBackIsReportedAndSteppedPast)
{
    clickNext(); // the list is read now: Glue Factory
    ASSERT_EQ (shownName(), "Glue Factory");
    const auto before = snapshotFiles (store->presetsRoot);

    // Punchy Pancakes, the next one, is corrupted; the one after it deleted.
    const auto punchy = store->factoryFolder.getChildFile ("Punchy Pancakes.qorx");
    const auto eva = store->factoryFolder.getChildFile ("Razidovad Eva.qorx");
    juce::MemoryBlock punchyBytes, evaBytes;
    punchy.loadFileAsData (punchyBytes);
    eva.loadFileAsData (evaBytes);
    ASSERT_TRUE (punchy.replaceWithText ("<TAMBRIXParamsV1><PARAM id=\"inputGain\" value=\"9"));
    ASSERT_TRUE (eva.deleteFile());
    const float gainBefore = inputGain();

    clickNext();
    settleDialogs();
    EXPECT_EQ (shownDialog(), "Preset not loaded|We couldn't load this preset. Please try again.");
    EXPECT_EQ (shownName(), "Glue Factory") << "nothing changes on a failed load";
    EXPECT_FLOAT_EQ (inputGain(), gainBefore);
    answer (true);

    clickNext();
    settleDialogs();
    EXPECT_EQ (shownDialog(), "Preset not loaded|We couldn't load this preset. Please try again.") << "the deleted one fails too";
    EXPECT_EQ (shownName(), "Glue Factory");
    answer (true);

    auto& menu = openMenu();
    EXPECT_FALSE (rowTexts (menu).contains ("Razidovad Eva")) << "a preset whose file has gone leaves the menu";
    driver->key (juce::KeyPress::escapeKey);
    runTicks (60);

    clickNext();
    EXPECT_EQ (shownName(), "Whisper Smasher") << "the arrows move past presets that do not load";

    // Put the factory files back for the rest of the run, and show nothing else was touched.
    ASSERT_TRUE (punchy.replaceWithData (punchyBytes.getData(), punchyBytes.getSize()));
    ASSERT_TRUE (eva.replaceWithData (evaBytes.getData(), evaBytes.getSize()));
    EXPECT_EQ (snapshotFiles (store->presetsRoot), before);
}

TEST_F (PresetBar, APipeOrADeviceNamedLikeAPresetIsListedAndRefusedWithoutWaiting)
{
    // Lead becomes a pipe (opening it would wait for a writer), Preset 2 a link to /dev/zero
    // (reading it would never end). The menu lists them as it lists any preset file; choosing one
    // shows the load error at once.
    const auto lead = userFile ("Lead");
    const auto preset2 = userFile ("Preset 2");
    ASSERT_TRUE (lead.deleteFile() && preset2.deleteFile());
    ASSERT_EQ (mkfifo (lead.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (symlink ("/dev/zero", preset2.getFullPathName().toRawUTF8()), 0);
    const float gainBefore = inputGain();

    for (const auto* name : { "Lead", "Preset 2" })
    {
        SCOPED_TRACE (name);
        HangWatchdog watchdog (std::string ("choosing the preset ") + name + " from the menu", std::chrono::seconds (10));

        EXPECT_TRUE (rowTexts (openMenu()).contains (name));
        clickRow (name);
        settleDialogs();
        EXPECT_EQ (shownDialog(), "Preset not loaded|We couldn't load this preset. Please try again.");
        EXPECT_EQ (shownName(), "Default") << "nothing changes on a failed load";
        EXPECT_FLOAT_EQ (inputGain(), gainBefore);
        answer (true);
        runTicks (20);
    }
}

//==============================================================================
TEST_F (PresetBar, ClosingTheEditorWithTheMenuOpenOrMidFlashIsHarmless)
{
    openMenu();
    ASSERT_NE (menuBox(), nullptr);
    close();
    runTicks (100); // the posted dismissal and the repositioning calls find the editor gone

    open();
    clickNext(); // the flash runs
    close();
    runTicks (400);

    open();
    clickPresetName(); // the fade-in and the two repositioning calls are pending
    close();
    runTicks (100);
    SUCCEED();
}

TEST_F (PresetBar, ClosingTheMenuFromAnotherThreadPostsTheClose)
{
    openMenu();
    ASSERT_NE (menuBox(), nullptr);

    std::thread other ([this] { editor->closePresetMenu(); });
    other.join();
    EXPECT_NE (menuBox(), nullptr) << "nothing is touched off the message thread";

    runTicks (50);
    EXPECT_EQ (menuBox(), nullptr);
}

TEST_F (PresetBar, MenuHelpersStopTheTestWhenTheMenuDidNotOpen)
{
    // A message over the bar: the click on the preset name lands on the dialog's dim.
    editor->showPresetMessage ("Preset not loaded", "We couldn't load this preset. Please try again.");
    settleDialogs();

    testSupport::expectStopsWithFailure ([this] { openMenu().getHeight(); });
    testSupport::expectStopsWithFailure ([this] { clickRow ("Save Preset"); });
    EXPECT_EQ (menuBox(), nullptr);
}
