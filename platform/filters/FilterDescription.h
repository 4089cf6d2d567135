// What a filter declares about itself: name, categories and one descriptor per input key.
#pragma once

#include "platform/filters/FilterValue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pf {

// Category names, as filters are listed and archived by them.
namespace FilterCategory {
inline const QString DistortionEffect = QStringLiteral("CICategoryDistortionEffect");
inline const QString GeometryAdjustment = QStringLiteral("CICategoryGeometryAdjustment");
inline const QString CompositeOperation = QStringLiteral("CICategoryCompositeOperation");
inline const QString HalftoneEffect = QStringLiteral("CICategoryHalftoneEffect");
inline const QString ColorAdjustment = QStringLiteral("CICategoryColorAdjustment");
inline const QString ColorEffect = QStringLiteral("CICategoryColorEffect");
inline const QString Transition = QStringLiteral("CICategoryTransition");
inline const QString TileEffect = QStringLiteral("CICategoryTileEffect");
inline const QString Generator = QStringLiteral("CICategoryGenerator");
inline const QString Gradient = QStringLiteral("CICategoryGradient");
inline const QString Stylize = QStringLiteral("CICategoryStylize");
inline const QString Sharpen = QStringLiteral("CICategorySharpen");
inline const QString Blur = QStringLiteral("CICategoryBlur");
inline const QString Video = QStringLiteral("CICategoryVideo");
inline const QString StillImage = QStringLiteral("CICategoryStillImage");
inline const QString BuiltIn = QStringLiteral("CICategoryBuiltIn");
} // namespace FilterCategory

// Attribute types: how an input is meant to be edited.
namespace FilterAttributeType {
inline const QString Scalar = QStringLiteral("CIAttributeTypeScalar");
inline const QString Distance = QStringLiteral("CIAttributeTypeDistance");
inline const QString Angle = QStringLiteral("CIAttributeTypeAngle");
inline const QString Count = QStringLiteral("CIAttributeTypeCount");
inline const QString Position = QStringLiteral("CIAttributeTypePosition");
inline const QString Offset = QStringLiteral("CIAttributeTypeOffset");
inline const QString Rectangle = QStringLiteral("CIAttributeTypeRectangle");
inline const QString Gradient = QStringLiteral("CIAttributeTypeGradient");
} // namespace FilterAttributeType

// Attribute classes: what kind of value an input holds.
namespace FilterAttributeClass {
inline const QString Number = QStringLiteral("NSNumber");
inline const QString Vector = QStringLiteral("CIVector");
inline const QString Color = QStringLiteral("CIColor");
inline const QString Image = QStringLiteral("CIImage");
inline const QString Transform = QStringLiteral("NSAffineTransform");
inline const QString Data = QStringLiteral("NSData");
} // namespace FilterAttributeClass

struct FilterInputAttribute {
    QString key;
    QString className;
    QString type; // empty when the class says all
    QString displayName;
    FilterValue defaultValue;
    FilterValue identity; // the value that leaves the image unchanged, when there is one
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> sliderMinimum;
    std::optional<double> sliderMaximum;
};

struct FilterDescription {
    QString name;
    QString displayName;
    QStringList categories;
    std::vector<FilterInputAttribute> inputs; // in input-key order

    const FilterInputAttribute* input(const QString& key) const {
        for (const FilterInputAttribute& attribute : inputs)
            if (attribute.key == key)
                return &attribute;
        return nullptr;
    }
};

// Builders for the common descriptor shapes, so filter tables stay short.
namespace FilterInputs {
FilterInputAttribute image(const QString& key = QStringLiteral("inputImage"),
                           const QString& displayName = QStringLiteral("Image"));
FilterInputAttribute number(const QString& key, const QString& type, const QString& displayName,
                            double defaultValue, std::optional<double> identity,
                            std::optional<double> minimum, std::optional<double> maximum,
                            double sliderMinimum, double sliderMaximum);
FilterInputAttribute vector(const QString& key, const QString& type, const QString& displayName,
                            FilterVector defaultValue);
FilterInputAttribute color(const QString& key, const QString& displayName, Color defaultValue);
FilterInputAttribute transform(const QString& key, const QString& displayName);
} // namespace FilterInputs

} // namespace pf
