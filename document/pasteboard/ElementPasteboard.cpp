/*
 * Turns a list of elements into a keyed archive and back, through one count and one numbered key
 * per element. Writing stores the count first, and reading uses it to know which keys to ask for,
 * so both directions must build keys through the same helper. Reading checks and copies the
 * elements one by one, and a decoding error surfaces as a failed result instead of an exception.
 */
#include "document/pasteboard/ElementPasteboard.h"

#include "model/elements/DeletedSlot.h"
#include "model/elements/DrawableElement.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <string>

namespace {

// Index 12 gives "PasteBoardElement12"; numbers are not padded.
std::string elementKey(size_t index) {
    return ElementPasteboard::ElementKeyPrefix + std::to_string(index);
}

std::vector<std::shared_ptr<plDatabaseElement>> decodeElements(pf::KeyedUnarchiver& coder) {
    const int32_t count = coder.decodeCountForKey(ElementPasteboard::CountKey);
    std::vector<std::shared_ptr<plDatabaseElement>> elements;
    // The cast relies on decodeCountForKey refusing negative counts, since -1 would become a huge
    // reservation.
    elements.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::string key = elementKey(size_t(i));
        const std::shared_ptr<plDatabaseElement> element =
            coder.decodeObjectOfClass<plDatabaseElement>(key);
        // Comes first because the two checks after it dereference the element.
        if (!element)
            coder.failWithError(key, "the element is missing");
        if (pw::isDeletedSlot(*element))
            coder.failWithError(key, "an empty slot is not an element");
        if (!pw::isDrawable(*element))
            coder.failWithError(key, "a group without members or with an empty slot");
        // An archive may name one object twice; the drawing must not share it between slots.
        elements.push_back(element->copy());
    }
    return elements;
}

} // namespace

QByteArray ElementPasteboard::archiveElements(
    const std::vector<std::shared_ptr<const plDatabaseElement>>& elements) {
    pf::KeyedArchiver coder;
    coder.encodeInt32(int32_t(elements.size()), CountKey);
    for (size_t i = 0; i < elements.size(); ++i)
        coder.encodeObject(elements[i], elementKey(i));
    return coder.encodedData();
}

pf::Result<std::vector<std::shared_ptr<plDatabaseElement>>>
ElementPasteboard::unarchiveElements(const QByteArray& data) {
    try {
        pf::KeyedUnarchiver coder(data);
        // Only ArchiveError becomes a Failure; other exceptions pass through to the caller.
        return decodeElements(coder);
    } catch (const pf::ArchiveError& failure) {
        return pf::Failure{QString::fromUtf8(failure.what())};
    }
}
