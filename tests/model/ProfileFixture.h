// A folder of small ICC profiles made with lcms2, each showing one rule of the profile list.
#pragma once

#include "model/color/KVColorProfile.h"

namespace pwtest {

// The folder (made once per test process, in a temporary folder removed at exit):
//   "Generic CMYK Profile.icc"  RGB monitor profile described "Generic RGB Profile"
//   "Generic Gray Profile.icc"  gray monitor profile described "Office Gray"
//   "broken.icc"                not a profile
//   "empty-name.icc"            RGB monitor profile with an empty description
//   "lab-space.icc"             monitor profile of Lab data
//   "long.icc"                  RGB monitor profile with a 300-letter description
//   "notes.txt"                 not a profile file
//   "scanner.icc"               RGB input (scanner) profile "Scanner RGB"
//   "sub/printer.icc"           gray printer profile "Printer Gray"
QString profileFixtureFolder();

// Points the profile list at the fixture folder, with `genericCMYKFile` as the CMYK profile.
void useProfileFixture(const QString& genericCMYKFile = {});

// Ghostscript's CMYK profile as the system sources find it; empty when it is not installed.
QString systemCMYKProfile();

} // namespace pwtest
