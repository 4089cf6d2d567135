// kvFilterGenerator: editing, copying, archiving and running an effect chain.
#include "model/images/kvFilterGenerator.h"

#include "platform/filters/FilterError.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/services/Logging.h"

#include <cmath>

namespace {

// A filter the chain needs for its own steps; the registry always has it.
std::unique_ptr<pf::Filter> builtin(const char* name) {
    // Each call asks for a filter and sets it up anew, so the steps of one run do not overwrite
    // each other's inputs.
    std::unique_ptr<pf::Filter> filter = pf::FilterRegistry::filterWithName(name);
    if (!filter)
        throw pf::FilterError(std::string("the filter ") + name + " is missing");
    // The defaults come first, so that the values a caller sets afterwards stand.
    filter->setDefaults();
    return filter;
}

pf::FilterImage scaled(const pf::FilterImage& image, double factor) {
    std::unique_ptr<pf::Filter> transform = builtin("CIAffineTransform");
    transform->setValue("inputTransform", pf::AffineTransform::scaling(factor, factor));
    transform->setValue("inputImage", image);
    return transform->outputImage();
}

} // namespace

const pw::PropertyTable& kvFilterGenerator::properties() {
    static const pw::PropertyTable table{};
    return table;
}

kvFilterGenerator::kvFilterGenerator() = default;

kvFilterGenerator::kvFilterGenerator(pf::KeyedUnarchiver& coder) : Model(coder) {
    setFilterChain(coder.decodeArrayOfClass<KvFilter>("FilterChain"));
}

std::shared_ptr<kvFilterGenerator> kvFilterGenerator::filterGenerator() {
    return std::make_shared<kvFilterGenerator>();
}

void kvFilterGenerator::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeArray(_filterChain, "FilterChain");
}

std::unique_ptr<kvObject> kvFilterGenerator::copyObject() const {
    auto twin = std::make_unique<kvFilterGenerator>();
    for (const std::shared_ptr<KvFilter>& entry : _filterChain)
        twin->_filterChain.push_back(std::shared_ptr<KvFilter>(entry->copy()));
    return twin;
}

void kvFilterGenerator::removeFilter(unsigned index) {
    // The index is unsigned, so the upper bound is the only one to test.
    if (index < _filterChain.size())
        _filterChain.erase(_filterChain.begin() + index);
}

void kvFilterGenerator::moveFilterFrom(unsigned source, unsigned before) {
    if (source >= _filterChain.size() || before == source)
        return;
    std::vector<std::shared_ptr<KvFilter>> moved;
    moved.reserve(_filterChain.size());
    for (unsigned index = 0; index < _filterChain.size(); ++index) {
        // For A B C D, source 0 and before 2: index 0 adds nothing, 1 adds B, 2 adds A then C, 3
        // adds D, giving B A C D. Source 3 and before 1 give A D B C. A target just after the
        // source leaves the order as it was.
        if (index == before)
            moved.push_back(_filterChain[source]);
        if (index != source)
            moved.push_back(_filterChain[index]);
    }
    // A target past the end (or a stale one) must not lose the entry: it goes last.
    if (before >= _filterChain.size())
        moved.push_back(_filterChain[source]);
    _filterChain = std::move(moved);
}

QString kvFilterGenerator::description() const {
    QString text;
    for (const std::shared_ptr<KvFilter>& entry : _filterChain)
        text += QStringLiteral("( %1 ) ").arg(entry->description());
    return text;
}

void kvFilterGenerator::addAttributeObserver(pw::Observer* observer, unsigned options,
                                             void* context) {
    // This reaches the entries in the chain at this moment. One added later is not observed, and
    // one taken out first is not reached by removeAttributeObserver, so observers are removed
    // before the chain is edited.
    for (const std::shared_ptr<KvFilter>& entry : _filterChain)
        entry->addAttributeObserver(observer, options, context);
}

void kvFilterGenerator::removeAttributeObserver(pw::Observer* observer) {
    for (const std::shared_ptr<KvFilter>& entry : _filterChain)
        entry->removeAttributeObserver(observer);
}

void kvFilterGenerator::setFilterChain(const std::vector<std::shared_ptr<KvFilter>>& chain) {
    _filterChain = chain;
}

void kvFilterGenerator::addObject(const std::shared_ptr<KvFilter>& entry) {
    // Null is dropped because the loops over the chain use each entry without a test.
    if (entry)
        _filterChain.push_back(entry);
}

pf::FilterImage kvFilterGenerator::outputImageAtDpi(float dpi) {
    try {
        // Zero, negative, infinite and NaN resolutions leave through the catch below before they
        // can reach the division.
        if (!(std::isfinite(dpi) && dpi > 0))
            throw pf::FilterError("the resolution must be positive");
        // At 144 dpi the scale is 2: the image is halved, filtered and doubled again, so a radius
        // of 10 given to a filter covers 20 pixels of the result.
        const double scale = dpi / 72.0;
        pf::FilterImage image = scaled(_inputImage, 1.0 / scale);
        for (const std::shared_ptr<KvFilter>& entry : _filterChain) {
            const std::shared_ptr<pf::Filter>& filter = entry->filter();
            // A disabled entry, or one that has no filter, passes the image on unchanged to the
            // next.
            if (!entry->enable() || !filter)
                continue;
            if (filter->hasInputKey("inputImage")) {
                filter->setValue("inputImage", image);
                image = filter->outputImage();
                // The output holds what it needs; the entry need not keep the element's pixels.
                filter->setValue("inputImage", pf::FilterValue{});
                continue;
            }
            std::unique_ptr<pf::Filter> over = builtin("CISourceOverCompositing");
            over->setValue("inputBackgroundImage", image);
            // The generator draws at the scaled-down size, so its output is scaled up together
            // with the image beneath it.
            over->setValue("inputImage", filter->outputImage());
            image = over->outputImage();
        }
        return scaled(image, scale);
    } catch (const std::exception& problem) {
        pf::logMessage(
            QStringLiteral("InputGenerator problem %1").arg(QString::fromUtf8(problem.what())));
        // Results of the entries already run are dropped: the caller gets the whole chain's effect
        // or none of it.
        return _inputImage;
    }
}
