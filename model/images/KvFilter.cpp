// KvFilter: the filter entry, its copies, defaults, observation and archive.
#include "model/images/KvFilter.h"

#include "model/images/FilterCatalogue.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/graphics/Image.h"

namespace {

// Wraps one image filter with a switch and makes edits of the filter's inputs visible as changes
// of the entry itself. Setting, decoding or making an entry by name ends in watchFilter(), which
// forwards the filter's change notices under the same keys. Whoever replaces _filter must first
// take the old watch off and then start a new one. The input image key is left out of forwarding,
// description and attribute observing, since it carries the picture passing through and not a
// setting.
const QString InputImageKey = QStringLiteral("inputImage");

} // namespace

const pw::PropertyTable& KvFilter::properties() {
    static const pw::PropertyTable table{
        pw::property<KvFilter>("filter", &KvFilter::filter, &KvFilter::setFilter),
        pw::property<KvFilter>("enable", &KvFilter::enable, &KvFilter::setEnable),
    };
    return table;
}

KvFilter::KvFilter() = default;

KvFilter::KvFilter(pf::KeyedUnarchiver& coder) : Model(coder) {
    // Going through the setter gives the entry its own copy and starts the watch.
    setFilter(coder.decodeObjectOfClass<pf::Filter>("Filter"));
    // A missing switch decodes as off, although an entry made in code starts enabled.
    setEnable(coder.decodeBoolForKey("Enable", false));
}

KvFilter::~KvFilter() {
    // The watch captures this, and others may still hold the filter through filter(), so it must
    // come off before the entry goes away.
    if (_filter && _filterObserverToken)
        _filter->removeObserver(_filterObserverToken);
}

std::shared_ptr<KvFilter> KvFilter::filterWithName(const QString& name) {
    std::unique_ptr<pf::Filter> filter = pf::FilterRegistry::filterWithName(name);
    if (!filter)
        return nullptr;
    auto entry = std::make_shared<KvFilter>();
    // The new filter is this entry's own: no copy needed.
    entry->_filter = std::move(filter);
    // Storing into _filter directly bypasses setFilter(), so the watch has to be started by hand.
    entry->watchFilter();
    return entry;
}

void KvFilter::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeObject(_filter, "Filter");
    coder.encodeBool(_enable, "Enable");
}

void KvFilter::setFilter(const std::shared_ptr<pf::Filter>& filter) {
    // The whole swap runs inside the change bracket, so observers of "filter" are told around it
    // and never midway.
    changeValueForKey(u"filter", [&] {
        if (_filter && _filterObserverToken)
            _filter->removeObserver(_filterObserverToken);
        // Cleared because watchFilter() leaves the token alone when there is no filter; a stale
        // one would otherwise remain.
        _filterObserverToken = 0;
        // The copy is complete before _filter is assigned, so passing this entry's own filter()
        // also works.
        _filter = filter ? std::shared_ptr<pf::Filter>(filter->copy()) : nullptr;
        watchFilter();
    });
}

void KvFilter::setEnable(bool enable) {
    storeValue(u"enable", _enable, enable);
}

void KvFilter::watchFilter() {
    if (!_filter)
        return;
    // Changes of the filter's inputs are announced as changes of this entry's keys of the same
    // names, so one observer of the entry hears of everything the panel edits.
    _filterObserverToken = _filter->addObserver([this](const QString& key, bool before) {
        if (key == InputImageKey)
            return;
        // The filter calls twice per change, and the two calls must map to a matching will/did
        // pair.
        if (before)
            willChangeValueForKey(key);
        else
            didChangeValueForKey(key);
    });
}

pw::Value KvFilter::observedValue(QStringView key) const {
    // Input keys are not in the property table, so their values are looked up in the filter and
    // reported as text. The entry's own two keys go to the base class even if an input had the
    // same name.
    if (_filter && key != u"filter" && key != u"enable" && _filter->hasInputKey(key.toString()))
        return pw::Value(describeFilterValue(_filter->value(key.toString())));
    return Model::observedValue(key);
}

QString KvFilter::filterName() const {
    return _filter ? _filter->name() : QString();
}

QString KvFilter::localizedFilterName() const {
    return extLocalizedNameForFilterName(filterName());
}

QString KvFilter::description() const {
    QString text = QStringLiteral("%1 => Enable %2 ").arg(filterName()).arg(_enable ? 1 : 0);
    if (!_filter)
        return text;
    for (const QString& key : _filter->inputKeys())
        if (key != InputImageKey)
            text += QStringLiteral("%1=%2 ").arg(key, pf::describeFilterValue(_filter->value(key)));
    return text;
}

// Unlike the observing methods, this also answers true for "inputImage" when the filter has it.
bool KvFilter::supportKey(const QString& key) const {
    return _filter && _filter->hasInputKey(key);
}

void KvFilter::setDefaults() {
    if (!_filter)
        return;
    // Runs before the loop so that the placeholder images are not overwritten by the filter's own
    // defaults.
    _filter->setDefaults();
    for (const pf::FilterInputAttribute& input : _filter->attributes().inputs) {
        if (input.key == InputImageKey || input.className != pf::FilterAttributeClass::Image)
            continue;
        // Premultiplied, transparent white is the transparent pixel a new bitmap holds.
        const pf::Image clearWhite(1, 1);
        // The watch forwards this like any other edit, so observers of that input hear of the
        // placeholder.
        _filter->setValue(input.key, pf::FilterImage::fromImage(clearWhite));
    }
}

// The keys come from the filter held at this moment. Replacing it with one of another kind does
// not move the observers to the new keys, so remove them before the swap and add them again
// afterwards.
void KvFilter::addAttributeObserver(pw::Observer* observer, unsigned options, void* context) {
    if (_filter)
        for (const QString& key : _filter->inputKeys())
            if (key != InputImageKey)
                addObserver(observer, key, options, context);
    addObserver(observer, QStringLiteral("enable"), options, context);
}

void KvFilter::removeAttributeObserver(pw::Observer* observer) {
    if (_filter)
        for (const QString& key : _filter->inputKeys())
            if (key != InputImageKey)
                removeObserver(observer, key);
    // Done even without a filter, to match addAttributeObserver(), which adds "enable" in every
    // case.
    removeObserver(observer, u"enable");
}
