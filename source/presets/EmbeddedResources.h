#pragma once

/** The resources compiled into the library (factory presets, images and fonts), reachable by
    their resource names. Resource names are the identifiers the binary-data generator makes
    from the file names; the file names are kept alongside so that a caller holding a file
    name can find the resource too.
*/
constexpr int embeddedResourceCount = 15;

extern const char* const embeddedResourceNames[embeddedResourceCount];
extern const char* const embeddedResourceFileNames[embeddedResourceCount];

/** Returns the bytes of the resource with this resource name (not file name) and sets size to
    their count, or returns nullptr and sets size to 0 when there is no such resource.
*/
const char* lookupEmbeddedResource (const char* resourceName, int& size);
