// The profiles the program makes itself, and reading a profile file's header for the list.
#pragma once

#include "model/color/KVColorProfile.h"

#include <optional>

// The ICC bytes of the built-in profiles, made once with lcms2 and kept.
const QByteArray& linearRGBProfileBytes();   // "linearRGB": sRGB primaries, linear response
const QByteArray& genericRGBProfileBytes();  // "Generic RGB Profile": sRGB
const QByteArray& genericGrayProfileBytes(); // "Generic Gray Profile": D50, gamma 2.2

// The walk's record of a profile held in memory or in a file: class, data space and description
// from its header and tags. None when the bytes are not a readable profile.
std::optional<KVColorProfile::IterateData> iterateDataFromMemory(const QByteArray& bytes);
std::optional<KVColorProfile::IterateData> iterateDataFromFile(const QString& path);
