// The filter catalogue: which filters the program offers, in which categories, under which names.
#pragma once

#include <QString>
#include <QStringList>

// The categories the Filters menu and the filter browser offer, in their order: distortion,
// geometry adjustment, composite operation, halftone, colour adjustment, colour effect,
// transition, tile, generator, gradient, stylize, sharpen and blur.
QStringList filterCategories();

// The names of the filters of `category` in the registry's order, without the filters the
// program does not offer ("CIAffineTransform", "CIColorMap", "CIColorCube", "CIAffineTile",
// "CIAffineClamp"). The program's own geometry filters appear once, at the end of the geometry
// adjustment category ("KvAffineScaleFilter", "KvAffineRotationFilter",
// "KvAffineTranslationFilter"), and in no other category.
QStringList extFilterNamesInCategory(const QString& category);

// "Scale", "Rotation" and "Translation" (localised) for the program's own geometry filters; the
// registry's localised display name for any other (the name itself for an unknown one).
QString extLocalizedNameForFilterName(const QString& name);
