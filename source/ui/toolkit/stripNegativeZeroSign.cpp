#include "ui/toolkit/stripNegativeZeroSign.h"

juce::String stripNegativeZeroSign (const juce::String& text)
{
    if (! text.startsWithChar ('-') || text.length() < 2 || text[1] != '0')
        return text;

    // The number runs from after the sign up to the first character that is not part of it.
    for (int i = 1; i < text.length(); ++i)
    {
        const auto c = text[i];

        if (c >= '1' && c <= '9')
            return text;

        if (c != '0' && c != ',' && c != '.')
            break;
    }

    // text[1] is '0', so the number holds at least one digit and all of its digits are zeros.
    return text.substring (1);
}
