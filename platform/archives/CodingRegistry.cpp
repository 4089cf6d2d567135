// Process-wide table from archive class names to the factories that decode them.
#include "platform/archives/CodingRegistry.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace pf {

namespace {

// Keeps one map for the whole process, from class name to a pair of factories, behind a
// reader-writer lock. Registration takes the lock exclusively, while lookups share it. A factory
// lookup returns a copy of the std::function, so the caller runs it after the lock is released and
// the factory may itself use the table.
struct Entry {
    CodingRegistry::KeyedFactory keyed;
    CodingRegistry::SequentialFactory sequential;
};

struct Table {
    std::shared_mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
};

Table& table() {
    // Built on the first call, so registering from another file's static initialiser finds a live
    // table.
    static Table instance;
    return instance;
}

} // namespace

void CodingRegistry::registerClass(std::string name, KeyedFactory keyed,
                                   SequentialFactory sequential) {
    Table& t = table();
    std::unique_lock lock(t.mutex);
    // Replaces both factories together: registering a name again without a sequential factory
    // drops the earlier one.
    t.entries.insert_or_assign(std::move(name), Entry{std::move(keyed), std::move(sequential)});
}

bool CodingRegistry::isRegistered(std::string_view name) {
    Table& t = table();
    std::shared_lock lock(t.mutex);
    return t.entries.find(name) != t.entries.end();
}

CodingRegistry::KeyedFactory CodingRegistry::keyedFactory(std::string_view name) {
    Table& t = table();
    std::shared_lock lock(t.mutex);
    const auto found = t.entries.find(name);
    return found == t.entries.end() ? KeyedFactory() : found->second.keyed;
}

CodingRegistry::SequentialFactory CodingRegistry::sequentialFactory(std::string_view name) {
    Table& t = table();
    std::shared_lock lock(t.mutex);
    const auto found = t.entries.find(name);
    return found == t.entries.end() ? SequentialFactory() : found->second.sequential;
}

} // namespace pf
