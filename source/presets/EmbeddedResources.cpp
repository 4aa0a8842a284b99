#include "presets/EmbeddedResources.h"

#include "BinaryData.h"

#include <cstring>

// The factory preset shipped as "Razidovad Eva" keeps the resource name it had under its
// earlier title, so its source file is resources/presets/Drumzilla Hug.qorx.
const char* const embeddedResourceNames[embeddedResourceCount] =
{
    "Default_qorx",
    "Punchy_Pancakes_qorx",
    "Glue_Factory_qorx",
    "Drumzilla_Hug_qorx",
    "Whisper_Smasher_qorx",
    "PEDALS_Grid_png",
    "ELE_PEDALS_OD_LED_png",
    "JostBlack_ttf",
    "DAZ_PEDALS_CMP_TOGGLE_png",
    "DAZ_PEDALS_OD_KNOB_png",
    "MontserratBold_ttf",
    "MontserratLight_ttf",
    "MontserratMedium_ttf",
    "PEDALS_BG_png",
    "PEDALS_WHITE_KNOB_png"
};

const char* const embeddedResourceFileNames[embeddedResourceCount] =
{
    "Default.qorx",
    "Punchy Pancakes.qorx",
    "Glue Factory.qorx",
    "Razidovad Eva.qorx",
    "Whisper Smasher.qorx",
    "PEDALS Grid.png",
    "ELE_PEDALS_OD_LED.png",
    "JostBlack.ttf",
    "DAZ_PEDALS_CMP_TOGGLE.png",
    "DAZ_PEDALS_OD_KNOB.png",
    "MontserratBold.ttf",
    "MontserratLight.ttf",
    "MontserratMedium.ttf",
    "PEDALS_BG.png",
    "PEDALS_WHITE_KNOB.png"
};

const char* lookupEmbeddedResource (const char* resourceName, int& size)
{
    size = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    for (auto* name : embeddedResourceNames)
    {
        if (std::strcmp (name, resourceName) != 0)
            continue;

        // Resources are fetched by name from the generated table, so that a resource whose file
        // has not been added yet is reported as missing instead of breaking the build.
        int dataSize = 0;

        if (auto* data = BinaryData::getNamedResource (name, dataSize); data != nullptr && dataSize > 0)
        {
            size = dataSize;
            return data;
        }

        return nullptr;
    }

    return nullptr;
}
