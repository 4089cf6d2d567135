// The composition presets: read from JSON, checked against the filter registry, run as chains.
#include "inspector/media/CompositionRepository.h"

#include "model/services/CompositionServices.h"

#include "platform/filters/Filter.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/services/Logging.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pw {

namespace {

// Turns preset JSON into checked filter chains and runs them over images. Reading goes from
// fromJson through readComposition and readStep down to inputValue, and a problem found below
// drops that one preset while the others are kept. applyComposition finds a chain by identifier
// and feeds the output of each step into the next. A filter error there ends in the unchanged
// input image.
std::optional<pf::FilterValue> inputValue(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (value.isArray()) {
        pf::FilterVector numbers;
        // An element that is not a number is read as 0, and an empty array gives an empty vector.
        for (const QJsonValue& number : value.toArray())
            numbers.push_back(number.toDouble());
        return numbers;
    }
    // Strings, booleans and null become an empty object here, so they end with an empty array and
    // fail the size test below.
    const QJsonArray rgba = value.toObject().value(QStringLiteral("color")).toArray();
    if (rgba.size() != 4)
        return std::nullopt;
    return pf::Color(float(rgba[0].toDouble()), float(rgba[1].toDouble()),
                     float(rgba[2].toDouble()), float(rgba[3].toDouble()));
}

// The step, or why it cannot run.
std::optional<Composition::Step> readStep(const QJsonObject& object, QString& problem) {
    Composition::Step step{object.value(QStringLiteral("name")).toString(), {}};
    // This filter serves only to check the name and the input keys; runStep makes its own.
    const std::unique_ptr<pf::Filter> filter = pf::FilterRegistry::filterWithName(step.filterName);
    if (!filter) {
        problem = QStringLiteral("unknown filter \"%1\"").arg(step.filterName);
        return std::nullopt;
    }
    const QJsonObject inputs = object.value(QStringLiteral("inputs")).toObject();
    for (auto input = inputs.begin(); input != inputs.end(); ++input) {
        const std::optional<pf::FilterValue> value = inputValue(input.value());
        if (!filter->hasInputKey(input.key()) || !value) {
            problem = QStringLiteral("bad input \"%1\" of %2").arg(input.key(), step.filterName);
            return std::nullopt;
        }
        step.inputs[input.key()] = *value;
    }
    return step;
}

std::optional<Composition> readComposition(const QJsonObject& object) {
    Composition composition{object.value(QStringLiteral("identifier")).toString(),
                            object.value(QStringLiteral("name")).toString(),
                            {}};
    QString problem;
    if (composition.identifier.isEmpty())
        problem = QStringLiteral("no identifier");
    for (const QJsonValue& step : object.value(QStringLiteral("filters")).toArray()) {
        // An earlier problem ends the reading, so the log names the first one found.
        if (!problem.isEmpty())
            break;
        if (std::optional<Composition::Step> read = readStep(step.toObject(), problem))
            composition.steps.push_back(std::move(*read));
    }
    // A missing "filters" value, or one that is not an array, reads as an empty array and ends
    // here too.
    if (problem.isEmpty() && composition.steps.empty())
        problem = QStringLiteral("no filters");
    if (!problem.isEmpty()) {
        pf::logMessage(QStringLiteral("Composition \"%1\" skipped: %2")
                       .arg(composition.identifier, problem));
        return std::nullopt;
    }
    return composition;
}

// Each run makes a new filter, so no value is carried over from an earlier image. The throw is
// caught by applyComposition.
pf::FilterImage runStep(const Composition::Step& step, const pf::FilterImage& image) {
    const std::unique_ptr<pf::Filter> filter = pf::FilterRegistry::filterWithName(step.filterName);
    if (!filter)
        throw pf::FilterError(QStringLiteral("unknown filter %1").arg(step.filterName).toStdString());
    // The defaults go first, since set later they would overwrite the preset's inputs.
    filter->setDefaults();
    for (const auto& [key, value] : step.inputs)
        filter->setValue(key, value);
    // Set last, so a preset that has its own "inputImage" entry cannot displace the picture coming
    // down the chain.
    filter->setValue(QStringLiteral("inputImage"), image);
    return filter->outputImage();
}

} // namespace

const CompositionRepository& CompositionRepository::shared() {
    // Read once for the whole run; if the resource cannot be opened, the empty repository is what
    // stays.
    static const CompositionRepository repository = [] {
        QFile file(QStringLiteral(":/resources/compositions.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            pf::logMessage(QStringLiteral("The composition presets are missing"));
            return CompositionRepository();
        }
        return fromJson(file.readAll());
    }();
    return repository;
}

CompositionRepository CompositionRepository::fromJson(const QByteArray& json) {
    CompositionRepository repository;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // One test covers a parse failure, which leaves a null document, and valid JSON whose top
    // level is an array.
    if (!document.isObject()) {
        pf::logMessage(QStringLiteral("Composition presets unreadable: %1").arg(error.errorString()));
        return repository;
    }
    for (const QJsonValue& entry : document.object().value(QStringLiteral("compositions")).toArray())
        if (std::optional<Composition> composition = readComposition(entry.toObject()))
            repository._compositions.push_back(std::move(*composition));
    return repository;
}

const Composition* CompositionRepository::compositionWithIdentifier(const QString& identifier) const {
    // The result points into the vector, so it is good only while this repository lives and its
    // list is unchanged. The first of two equal identifiers wins.
    for (const Composition& composition : _compositions)
        if (composition.identifier == identifier)
            return &composition;
    return nullptr;
}

pf::FilterImage CompositionRepository::applyComposition(const QString& identifier,
                                                        const pf::FilterImage& image) const {
    const Composition* composition = compositionWithIdentifier(identifier);
    if (!composition)
        return image;
    const pf::FilterRect extent = image.extent();
    if (image.isEmpty() || extent.isInfinite()) {
        pf::logMessage(QStringLiteral("Composition \"%1\" not applied: no finite image").arg(identifier));
        return image;
    }
    try {
        pf::FilterImage result = image;
        // The steps work on a separate variable, so when a later step throws, the catch returns
        // the original and not a half-finished result.
        for (const Composition::Step& step : composition->steps)
            result = runStep(step, result);
        // A step may enlarge its picture, as a blur does at the edges: 100 by 80 grown to 120 by
        // 100 is cut back to 100 by 80.
        return result.cropped(extent);
    } catch (const pf::FilterError& problem) {
        pf::logMessage(QStringLiteral("Composition \"%1\" not applied: %2")
                       .arg(identifier, QString::fromUtf8(problem.what())));
        return image;
    }
}

void CompositionRepository::installRenderer() {
    // The lambda captures nothing and asks for the shared presets when it runs, so creating it
    // does not read the file.
    CompositionServices::setRenderer([](const QString& identifier, const pf::FilterImage& image) {
        return shared().applyComposition(identifier, image);
    });
}

} // namespace pw
