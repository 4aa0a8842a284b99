#include "ui/rescale/Surface.h"

#include "untrusted/BoundedFileReader.h"
#include "untrusted/UntrustedXml.h"
#include "untrusted/UserDataFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qorxRescale
{
    bool isAllowedPercent (int percent) noexcept
    {
        for (auto p : allowedPercents)
            if (p == percent)
                return true;

        return false;
    }

    //==============================================================================
    Surface::Surface (std::unique_ptr<juce::Component> mainEditor, const juce::String& editorName,
                      const juce::Font& font, std::function<void (int, int)> sizeRequest)
        : content (std::move (mainEditor)),
          settingsName ("Rescale-" + editorName),
          menuFont (font),
          onSizeRequest (std::move (sizeRequest))
    {
        jassert (content != nullptr);
        content->setVisible (true);
        addAndMakeVisible (content.get());
        content->setBounds (0, 0, content->getWidth(), content->getHeight());
        contentWidth = content->getWidth();
        contentHeight = content->getHeight();
        content->addComponentListener (this);

        resizeButton.setVisible (true);
        addAndMakeVisible (resizeButton);
        resizeButton.setWantsKeyboardFocus (false);
        resizeButton.setMouseClickGrabsKeyboardFocus (false);
        resizeButton.onClick = [this]
        {
            if (menuState == MenuState::Opening || menuState == MenuState::Open)
                closeMenu();
            else
                showMenu();
        };
        resizeButton.setTooltip ("Interface size");

        savedPercent = readStoredPercent (settingsFile());
        startTimer (200);
    }

    Surface::~Surface()
    {
        stopTimer();
        dismissMenuNow();
        content->removeComponentListener (this);
        menuBoxRef = nullptr;
        menuBox.reset();
        menu.reset();
        resizeButton.onClick = nullptr;
        // The main editor goes with its member, after the box that lived inside it.
    }

    //==============================================================================
    void Surface::resized()
    {
        scaleContent();
    }

    void Surface::scaleContent()
    {
        const auto w = content->getWidth();
        const auto h = content->getHeight();

        if (w <= 0 || h <= 0)
            return;

        const auto s = juce::jmin ((float) getHeight() / (float) h, (float) getWidth() / (float) w);

        // Before the first size arrives there is nothing to scale to, and a zero scale has no inverse.
        if (s <= 0.0f)
            return;

        const auto transform = juce::AffineTransform::scale (s);
        content->setTransform (transform);
        resizeButton.setTransform (transform);
        resizeButton.setBounds (w - 36, h - 34, 28, 28);
    }

    void Surface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
    {
        if (menuBoxRef != nullptr && &component == menuBoxRef.getComponent())
        {
            positionMenu();
            return;
        }

        if (&component == content.get() && wasResized
            && (content->getWidth() != contentWidth || content->getHeight() != contentHeight))
        {
            contentWidth = content->getWidth();
            contentHeight = content->getHeight();
            dismissMenuNow();
            startTimer (200);

            const auto next = pendingPercent != 0 ? pendingPercent : (currentPercent != 0 ? currentPercent : savedPercent);
            applyPercent (next, pendingFromUser);
            scaleContent();
        }
    }

    //==============================================================================
    juce::PropertiesFile::Options Surface::settingsOptions() const
    {
        juce::PropertiesFile::Options options;
        options.applicationName = settingsName;
        options.filenameSuffix = "settings";
        options.folderName = "Lumvex";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        return options;
    }

    juce::File Surface::settingsFile() const
    {
        const auto options = settingsOptions();

       #if JUCE_LINUX || JUCE_BSD
        // The framework's default on Linux is a folder straight in the home folder; settings
        // belong in the user's application-data folder.
        return UserDataFolder::locate()
            .getChildFile (options.folderName)
            .getChildFile (options.applicationName + "." + options.filenameSuffix);
       #else
        return options.getDefaultFile();
       #endif
    }

    namespace
    {
        constexpr const char* percentKey = "percent";

        // A settings file is a few hundred bytes. Anything else at that path (a huge file, a pipe,
        // a device) is not read: opening a pipe would wait for a writer and freeze the window.
        constexpr juce::int64 largestSettingsFile = 64 * 1024;

        std::unique_ptr<juce::XmlElement> readSettingsDocument (const juce::File& file)
        {
            juce::MemoryBlock bytes;

            if (BoundedFileReader::readAll (file, largestSettingsFile, bytes) != BoundedFileReader::Outcome::opened
                || bytes.isEmpty())
                return {};

            // Parsed with the nesting guard: the framework's parser recurses once per level, and a
            // file of nothing but nesting would exhaust a message thread's stack.
            auto document = parseUntrustedXml (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));

            if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
                return {};

            return document;
        }

        juce::XmlElement* findValue (juce::XmlElement& document, const juce::String& key)
        {
            for (auto* value : document.getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value;

            return nullptr;
        }
    }

    int Surface::readStoredPercent (const juce::File& file)
    {
        if (auto document = readSettingsDocument (file))
        {
            if (auto* value = findValue (*document, percentKey))
            {
                const auto text = value->getStringAttribute ("val").trim();

                if (text.containsOnly ("0123456789") && text.length() <= 3)
                {
                    const auto percent = text.getIntValue();

                    if (isAllowedPercent (percent))
                        return percent;
                }
            }
        }

        return 100;
    }

    bool Surface::writeStoredPercent (const juce::File& file, int percent)
    {
        // The framework's properties format, with whatever else the file held kept as it was.
        auto document = readSettingsDocument (file);

        if (document == nullptr)
            document = std::make_unique<juce::XmlElement> ("PROPERTIES");

        auto* value = findValue (*document, percentKey);

        if (value == nullptr)
        {
            value = document->createNewChildElement ("VALUE");
            value->setAttribute ("name", percentKey);
        }

        value->setAttribute ("val", percent);

        if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
            return false;

        // writeTo goes through a temporary file beside the target and renames it over the target,
        // so a crash or a full disk never leaves half a file behind.
        return document->writeTo (file, {});
    }

    //==============================================================================
    bool Surface::percentFitsDisplay (int percent) const
    {
        if (! isShowing() || getPeer() == nullptr)
            return true;

        const auto onScreen = getScreenBounds();

        if (onScreen.getWidth() <= 0 || onScreen.getHeight() <= 0)
            return true;

        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (onScreen);

        if (display == nullptr)
            return true;

        const auto usableWidth = juce::jmax (0, display->userArea.getWidth() - 32);
        const auto usableHeight = juce::jmax (0, display->userArea.getHeight() - 72);

        // The host's own scaling of the whole window.
        const auto k = getWidth() < 1 ? 1.0 : (double) onScreen.getWidth() / (double) getWidth();

        return (double) usableWidth * 100.0 >= (double) percent * contentWidth * k
            && (double) usableHeight * 100.0 >= (double) percent * contentHeight * k;
    }

    int Surface::currentPercentFromSize() const
    {
        auto* wrapper = getParentComponent();
        auto* wrapperParent = wrapper != nullptr ? wrapper->getParentComponent() : nullptr;

        if (wrapper == nullptr || wrapperParent == nullptr || getPeer() == nullptr)
            return 0;

        auto a = wrapper->getWidth();
        auto b = wrapper->getHeight();

        // What the host has really given: the area of the window around the wrapper, in the
        // wrapper's own units (the host may scale the wrapper as a whole).
        if (dynamic_cast<juce::AudioProcessorEditor*> (wrapper) != nullptr)
        {
            const auto given = wrapper->getLocalArea (wrapperParent, wrapperParent->getLocalBounds());
            a = given.getWidth();
            b = given.getHeight();
        }

        for (auto p : allowedPercents)
        {
            const auto width = contentWidth * p / 100;
            const auto height = contentHeight * p / 100;

            if (std::abs (width - a) <= 1 && std::abs (height - b) <= 1
                && wrapper->getWidth() == width && wrapper->getHeight() == height)
                return p;
        }

        return 0;
    }

    void Surface::applyPercent (int requested, bool fromUser)
    {
        if (! isAllowedPercent (requested))
            requested = 100;

        int chosen = 75;

        for (auto p : allowedPercents)
            if (p <= requested && percentFitsDisplay (p))
                chosen = p;

        pendingPercent = chosen;
        pendingFromUser = fromUser;
        pendingSeenOnce = false;
        pendingSinceMs = AnimationClock::sharedNow();

        if (onSizeRequest != nullptr)
            onSizeRequest (chosen * contentWidth / 100, chosen * contentHeight / 100);
    }

    //==============================================================================
    void Surface::timerCallback()
    {
        if (menuBoxExists() && ! isShowing())
        {
            dismissMenuNow();
            startTimer (200);
        }

        if (menuBoxExists() && (menuState == MenuState::Opening || menuState == MenuState::Closing))
        {
            const auto t = AnimationClock::progress (AnimationClock::sharedNowHiRes(), fadeStartMs, 250);
            menuBoxRef->setAlpha (fadeFromAlpha + (fadeToAlpha - fadeFromAlpha) * t);

            if (t >= 1.0f)
            {
                if (menuState == MenuState::Closing)
                    dismissMenuNow();
                else
                    menuState = MenuState::Open;

                startTimer (200);
            }
        }

        if (menuBoxExists() && menuState == MenuState::Open
            && ! juce::ModalComponentManager::getInstance()->isModal (menuBoxRef.getComponent()))
            closeMenu();

        if (! isShowing() || getPeer() == nullptr)
            return;

        const auto seen = currentPercentFromSize();

        if (pendingPercent != 0)
        {
            if (seen == pendingPercent)
            {
                // The host must show the size on two ticks in a row before it counts.
                if (! pendingSeenOnce)
                {
                    pendingSeenOnce = true;
                    return;
                }

                currentPercent = seen;
                savedPercent = seen;
                pendingPercent = 0;

                // Only a size the user chose is stored. A failed write is not reported: the
                // size still holds while the window is open.
                if (pendingFromUser)
                    writeStoredPercent (settingsFile(), seen);

                pendingFromUser = false;
            }
            else
            {
                pendingSeenOnce = false;

                if (AnimationClock::elapsed (AnimationClock::sharedNow(), pendingSinceMs) < 1500)
                    return;

                // The host did not take the size: go back to the last size it showed.
                pendingPercent = 0;
                pendingFromUser = false;

                if (seen != 0)
                    currentPercent = seen;

                if (currentPercent != 0 && onSizeRequest != nullptr)
                    onSizeRequest (currentPercent * contentWidth / 100, currentPercent * contentHeight / 100);
            }
        }
        else if (seen != 0)
        {
            currentPercent = seen;
        }

        if (currentPercent > 75 && ! percentFitsDisplay (currentPercent) && ! fallbackApplied)
        {
            fallbackApplied = true;
            closeMenu();
            applyPercent (currentPercent, false);
            return;
        }

        if (currentPercent != 0 && percentFitsDisplay (currentPercent))
            fallbackApplied = false;
    }
}
