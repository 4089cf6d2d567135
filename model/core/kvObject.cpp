// Key-based access, copying, description and attribute observation of model objects.
#include "model/core/kvObject.h"

#include "platform/archives/KeyedArchiver.h"

kvObject::~kvObject() = default;

void kvObject::encodeWithCoder(pf::KeyedArchiver&) const {}

// Archives the object through the pf::Coding interface, so the content comes from the subclass's
// encodeWithCoder.
QByteArray kvObject::packed() const {
    // The archiver only reads the object while it runs: a non-owning pointer suffices.
    const std::shared_ptr<const pf::Coding> self(std::shared_ptr<const pf::Coding>(), this);
    return pf::KeyedArchiver::archivedDataWithRootObject(self);
}

const pw::PropertyTable& kvObject::propertyTable() const {
    // One empty table is shared by all objects without a table of their own; being static, it
    // keeps the returned reference valid.
    static const pw::PropertyTable empty;
    return empty;
}

pw::Value kvObject::valueForKey(QStringView key) const {
    const pw::PropertyEntry* entry = propertyTable().find(key);
    // Unlike the setter, the getter is called untested, so a table entry must have one.
    return entry ? entry->get(*this) : pw::Value();
}

void kvObject::setValueForKey(QStringView key, const pw::Value& value) {
    const pw::PropertyEntry* entry = propertyTable().find(key);
    if (entry && entry->set)
        entry->set(*this, value);
}

std::unique_ptr<kvObject> kvObject::newInstance() const {
    return std::make_unique<kvObject>();
}

bool kvObject::isKindOfMyClass(const kvObject&) const {
    return true;
}

std::unique_ptr<kvObject> kvObject::copyObject() const {
    std::unique_ptr<kvObject> copy = newInstance();
    // Goes through setValueForKey, so a read-only key keeps the value the new instance gave it.
    copyInto(*copy);
    return copy;
}

void kvObject::copyInto(kvObject& target) const {
    // The target makes the test: a subclass object can be copied into a base object, not the
    // reverse. Keys the target lacks are then dropped by setValueForKey.
    if (!target.isKindOfMyClass(*this))
        return;
    // All values are read before any is set, so copying an object into itself is harmless.
    const pw::PropertyTable& table = propertyTable();
    std::vector<pw::Value> values;
    values.reserve(std::size_t(table.keys().size()));
    for (const QString& key : table.keys())
        values.push_back(valueForKey(key));
    // Setters run in table order, so if one setter also changes another listed key, the key later
    // in the table has the last word.
    for (qsizetype i = 0; i < table.keys().size(); ++i)
        target.setValueForKey(table.keys()[i], values[std::size_t(i)]);
}

QString kvObject::description() const {
    QString text = QStringLiteral("[%1] ").arg(QString::fromLatin1(className()));
    for (const QString& key : keyPaths())
        text += QStringLiteral("%1=%2 ").arg(key, valueForKey(key).description());
    return text;
}

QString kvObject::descriptionForKeyPaths() const {
    QString text;
    for (const QString& key : keyPaths())
        text += QStringLiteral("%1: %2").arg(key, valueForKey(key).description());
    return text;
}

void kvObject::addAttributeObserver(pw::Observer* observer, unsigned options, void* context) {
    for (const QString& key : keyPaths())
        addObserver(observer, key, options, context);
}

void kvObject::removeAttributeObserver(pw::Observer* observer) {
    // Walks the same key list as addAttributeObserver, so each registration made there is matched
    // by one removal.
    for (const QString& key : keyPaths())
        removeObserver(observer, key);
}
