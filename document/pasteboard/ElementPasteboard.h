// ElementPasteboard: elements on the clipboard as a keyed archive, written by copy and read back
// by paste in this or another document.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class plDatabaseElement;

// The archive holds "PasteBoardElementCount" and the elements under "PasteBoardElement0",
// "PasteBoardElement1", ... in the order given. Each element keeps its style, layer included;
// the reader's document puts them on its own layer.
//
// The clipboard is written by every program, so reading trusts nothing: the count must fit the
// archive, every element must be there and be a drawable element (not an empty slot, nor a
// group without members or holding one that is not drawable), and each comes back as a deep
// copy of its own, sharing nothing with the others. Any fault rejects the whole archive.
class ElementPasteboard {
public:
    static constexpr const char* MimeType = "application/x-plotwright-elements";
    static constexpr const char* CountKey = "PasteBoardElementCount";
    static constexpr const char* ElementKeyPrefix = "PasteBoardElement";

    static QByteArray archiveElements(
        const std::vector<std::shared_ptr<const plDatabaseElement>>& elements);
    // The elements, or the reason they cannot be read.
    static pf::Result<std::vector<std::shared_ptr<plDatabaseElement>>>
    unarchiveElements(const QByteArray& data);
};
