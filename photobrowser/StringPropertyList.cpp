// Reading and writing property lists of string dictionaries through libplist.
#include "photobrowser/StringPropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace pw {

namespace {

// Converts between property-list bytes and maps of strings, with libplist's node tree as the
// middle step. An owning pointer holds the root, and freeing the root frees every node below it,
// so the readers release only the keys, strings and iterators that libplist allocates for them. A
// list is refused as a whole when one of its entries isn't a dictionary.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Empty input and a failed parse both leave the root null, which callers take as "not a property
// list".
PlistPointer parsed(const QByteArray& data) {
    plist_t root = nullptr;
    if (!data.isEmpty())
        plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    return PlistPointer(root);
}

// Strict about the node but lenient about its values: a dictionary with a string "id" and an
// integer "count" comes back with "id" alone.
std::optional<StringDictionary> stringDictionary(plist_t node) {
    if (plist_get_node_type(node) != PLIST_DICT)
        return std::nullopt;
    StringDictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The key is a copy to be freed here, while the value still belongs to the tree and must
        // not be. A null key marks the end.
        plist_dict_next_item(node, iterator, &key, &value);
        if (!key)
            break;
        if (plist_get_node_type(value) == PLIST_STRING) {
            char* text = nullptr;
            plist_get_string_val(value, &text);
            dictionary.insert(QString::fromUtf8(key), QString::fromUtf8(text));
            std::free(text);
        }
        std::free(key);
    }
    std::free(iterator);
    return dictionary;
}

} // namespace

std::optional<std::vector<StringDictionary>>
dictionaryArrayFromPropertyList(const QByteArray& data) {
    const PlistPointer root = parsed(data);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY)
        return std::nullopt;
    std::vector<StringDictionary> array;
    const uint32_t count = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < count; ++i) {
        std::optional<StringDictionary> entry =
            stringDictionary(plist_array_get_item(root.get(), i));
        // Entries already collected are discarded too, so a caller never gets a shortened list.
        if (!entry)
            return std::nullopt;
        array.push_back(std::move(*entry));
    }
    return array;
}

std::optional<QMap<QString, StringDictionary>>
dictionaryOfDictionariesFromPropertyList(const QByteArray& data) {
    const PlistPointer root = parsed(data);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    QMap<QString, StringDictionary> dictionaries;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root.get(), &iterator);
    bool ok = true;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), iterator, &key, &value);
        if (!key)
            break;
        std::optional<StringDictionary> entry = stringDictionary(value);
        if (entry)
            dictionaries.insert(QString::fromUtf8(key), std::move(*entry));
        // Moving the contents out leaves the optional engaged, so this test still holds for a good
        // entry. The loop runs on after a bad one, and the key and iterator are freed on the same
        // path either way.
        ok = ok && entry;
        std::free(key);
    }
    std::free(iterator);
    if (!ok)
        return std::nullopt;
    return dictionaries;
}

QByteArray xmlPropertyList(const std::vector<StringDictionary>& array) {
    const PlistPointer root(plist_new_array());
    for (const StringDictionary& entry : array) {
        plist_t dictionary = plist_new_dict();
        // The map iterates in key order, so equal entries are written alike. Each new string node
        // passes to the dictionary, and the dictionary to the array, leaving only the root to
        // free.
        for (auto field = entry.begin(); field != entry.end(); ++field)
            plist_dict_set_item(dictionary, field.key().toUtf8().constData(),
                                plist_new_string(field.value().toUtf8().constData()));
        plist_array_append_item(root.get(), dictionary);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // The byte array copies the text, so libplist's buffer can be freed right after.
    QByteArray data(xml, qsizetype(length));
    std::free(xml);
    return data;
}

} // namespace pw
