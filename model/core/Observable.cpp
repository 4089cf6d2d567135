// Observer registry and change notices of observable model objects.
#include "model/core/Observable.h"

#include <algorithm>

namespace pw {

// Keeps an object's observer registrations and turns its changes into notices. All state sits in
// the Observation block made by the first addObserver; until then the notice methods return at
// once. A change of a single value passes through a will-notice, which stores a pending record,
// and a did-notice, which takes that record back; a list change arrives in one call with its
// elements. Both routes end in deliver, which calls the observers.
Observable::~Observable() = default;

void Observable::addObserver(Observer* observer, const QString& key, unsigned options,
                               void* context) {
    if (!observer)
        return;
    if (!_observation)
        _observation = std::make_unique<Observation>();
    // Serials count up and a removal does not free one for reuse, so deliver can still recognise a
    // registration after the vector has shifted its elements.
    _observation->registrations.push_back(
        {observer, key, options, context, _observation->nextSerial++});
}

void Observable::removeObserver(Observer* observer, QStringView key) {
    if (!_observation)
        return;
    auto& list = _observation->registrations;
    auto found = std::find_if(list.rbegin(), list.rend(), [&](const Registration& r) {
        return r.observer == observer && r.key == key;
    });
    // A reverse iterator's base() lies one past its element, hence the step: for a match at index
    // 1, found.base() is index 2 and std::next(found).base() is index 1, the one to erase.
    if (found != list.rend())
        list.erase(std::next(found).base());
}

bool Observable::isObserved(QStringView key) const {
    return _observation &&
           std::any_of(_observation->registrations.begin(), _observation->registrations.end(),
                       [&](const Registration& r) { return r.key == key; });
}

// A subclass overrides this to put values into its notices; with this version observers are still
// told of a change, but both values are none.
Value Observable::observedValue(QStringView) const {
    return {};
}

// The union over all registrations of the key: one asking for new (1) and another for old (2) give
// 3. Each value is then read once for everybody, and deliver withholds what a target did not ask
// for.
unsigned Observable::optionsFor(QStringView key) const {
    unsigned options = 0;
    if (_observation)
        for (const Registration& r : _observation->registrations)
            if (r.key == key)
                options |= r.options;
    return options;
}

void Observable::willChangeValueForKey(QStringView key) {
    if (!_observation)
        return;
    // A pending record is kept even when nobody wants the old value, so that will and did pair.
    const bool wantsOld = optionsFor(key) & ObservingOptionOld;
    _observation->pending.push_back({key.toString(), wantsOld ? observedValue(key) : Value()});
}

void Observable::didChangeValueForKey(QStringView key) {
    if (!_observation)
        return;
    auto& pending = _observation->pending;
    // Searching from the newest record matches nested pairs of one key from the inside out, while
    // pairs of different keys may overlap freely.
    auto found = std::find_if(pending.rbegin(), pending.rend(),
                              [&](const Pending& p) { return p.key == key; });
    if (found == pending.rend())
        return; // a did-notice without its will-notice tells nobody
    Change change;
    change.oldValue = std::move(found->oldValue);
    // The record goes before anyone is told, since an observer may change the object again and so
    // push to this same vector, which would invalidate `found`.
    pending.erase(std::next(found).base());
    if (optionsFor(key) & ObservingOptionNew)
        change.newValue = observedValue(key);
    deliver(key, change);
}

void Observable::didChangeAtIndexes(QStringView key, ChangeKind kind,
                                      const std::vector<int>& indexes, const ValueList& oldValues,
                                      const ValueList& newValues) {
    if (!_observation)
        return;
    Change change;
    change.kind = kind;
    change.indexes = indexes;
    // An insertion has no old elements and a removal no new ones, so that side stays none instead
    // of becoming an empty list.
    if (kind != ChangeKind::Insertion)
        change.oldValue = Value(oldValues);
    if (kind != ChangeKind::Removal)
        change.newValue = Value(newValues);
    deliver(key, change);
}

void Observable::deliver(QStringView key, const Change& change) {
    // Observers may add or remove registrations while being told: walk a snapshot and skip any
    // registration that has gone since.
    std::vector<Registration> targets;
    for (const Registration& r : _observation->registrations)
        if (r.key == key)
            targets.push_back(r);
    for (const Registration& target : targets) {
        if (!_observation)
            return;
        const auto& now = _observation->registrations;
        // Comparing serials rather than observer and key means that an observer which removes and
        // re-adds itself during delivery is not told of this change through its new registration.
        const bool stillThere = std::any_of(now.begin(), now.end(), [&](const Registration& r) {
            return r.serial == target.serial;
        });
        if (!stillThere)
            continue;
        Change told;
        told.kind = change.kind;
        told.indexes = change.indexes;
        if (target.options & ObservingOptionNew)
            told.newValue = change.newValue;
        if (target.options & ObservingOptionOld)
            told.oldValue = change.oldValue;
        target.observer->observeValueForKeyPath(key, *this, told, target.context);
    }
}

} // namespace pw
