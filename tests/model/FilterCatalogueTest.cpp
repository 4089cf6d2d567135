// The filter catalogue: categories, the filters offered in each, and their names.
#include "model/images/FilterCatalogue.h"

#include "platform/filters/FilterDescription.h"
#include "platform/filters/FilterRegistry.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

// List equality goes position by position, so a category that is moved, dropped or added fails
// here just as a renamed one does.
TEST(FilterCatalogue, ThirteenCategoriesInMenuOrder) {
    namespace C = pf::FilterCategory;
    EXPECT_EQ(
        filterCategories(),
        (QStringList{C::DistortionEffect, C::GeometryAdjustment, C::CompositeOperation,
                     C::HalftoneEffect, C::ColorAdjustment, C::ColorEffect, C::Transition,
                     C::TileEffect, C::Generator, C::Gradient, C::Stylize, C::Sharpen, C::Blur}));
    EXPECT_EQ(pf::FilterRegistry::localizedNameForCategory(C::Blur), "Blur");
    // An unknown category is answered with the text it was asked for, not with an empty string.
    EXPECT_EQ(pf::FilterRegistry::localizedNameForCategory("NoSuchCategory"), "NoSuchCategory");
}

// The expected lists are worked out from the registry at run time, so a filter newly registered
// there needs no change here. Only the two lists of names below are fixed.
TEST(FilterCatalogue, OffersTheRegistryLessFiveAndOwnGeometryFiltersLast) {
    const QStringList excluded{"CIAffineTransform", "CIColorMap", "CIColorCube", "CIAffineTile",
                               "CIAffineClamp"};
    const QStringList own{"KvAffineScaleFilter", "KvAffineRotationFilter",
                          "KvAffineTranslationFilter"};
    for (const QString& category : filterCategories()) {
        SCOPED_TRACE(category.toStdString());
        const QStringList names = extFilterNamesInCategory(category);
        QStringList expected;
        // Own filters are skipped along with the excluded ones. Any the registry lists itself
        // would otherwise be expected in the registry's order, and a second time when the geometry
        // category appends them.
        for (const QString& name : pf::FilterRegistry::filterNamesInCategory(category))
            if (!excluded.contains(name) && !own.contains(name))
                expected << name;
        if (category == pf::FilterCategory::GeometryAdjustment)
            expected << own;
        EXPECT_EQ(names, expected);
    }
    // The excluded ones are registered: the catalogue, not the registry, leaves them out.
    EXPECT_TRUE(pf::FilterRegistry::filterNamesInCategory(pf::FilterCategory::TileEffect)
                    .contains("CIAffineTile"));
    // Literal checks on the same answer, which do not lean on the loop's own arithmetic: the last
    // three names are the own filters in order, and none is doubled.
    const QStringList geometry = extFilterNamesInCategory(pf::FilterCategory::GeometryAdjustment);
    EXPECT_EQ(geometry.mid(geometry.size() - 3), own);
    EXPECT_EQ(geometry.count("KvAffineScaleFilter"), 1);
    EXPECT_TRUE(geometry.contains("CICrop"));
}

TEST(FilterCatalogue, NamesOwnFiltersItself) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"KvAffineScaleFilter", "Scale"},
        {"KvAffineRotationFilter", "Rotation"},
        {"KvAffineTranslationFilter", "Translation"},
        {"CIGaussianBlur", "Gaussian Blur"},
        {"NoSuchFilter", "NoSuchFilter"},
    };
    // Own names come first in the table, then a registered filter, then an unknown name, which
    // comes back unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(extLocalizedNameForFilterName(c.name), c.shown) << c.name;
}
