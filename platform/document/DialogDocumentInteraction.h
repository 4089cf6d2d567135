// The document layer's questions as the program's dialogs.
#pragma once

#include "platform/document/DocumentInteraction.h"

namespace pf {

// Answers the document layer's questions with message boxes and file dialogs, blocking until the
// user replies. It holds no data of its own, and DocumentController creates one when it is given
// no other DocumentInteraction.
class DialogDocumentInteraction : public DocumentInteraction {
public:
    SaveChoice askToSaveChanges(const Document& document) override;
    bool askToRevert(const Document& document) override;
    bool askToSaveOverChangedFile(const Document& document) override;
    std::optional<QString> chooseSavePath(const Document& document,
                                          const DocumentType& type) override;
    QStringList chooseFilesToOpen(const std::vector<DocumentType>& types) override;
    void presentError(const Document* document, const QString& message,
                      const QString& reason) override;
};

} // namespace pf
