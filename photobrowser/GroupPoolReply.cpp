// Reading one page of a group pool reply.
#include "photobrowser/GroupPoolReply.h"

#include "platform/services/Logging.h"

#include <QXmlStreamReader>

namespace pw {

namespace {

// Streams through one XML reply once and gathers its photos. A depth counter and one flag stand in
// for a document tree: they tell which level an element is on and whether it lies under a `photos`
// element. A refusal returns a fresh reply holding just the problem, so photos gathered before the
// fault are not handed on.
GroupPoolReply refused(QString problem) {
    GroupPoolReply reply;
    reply.problem = std::move(problem);
    return reply;
}

std::optional<int> pageCount(const QXmlStreamAttributes& attributes) {
    bool isNumber = false;
    const int pages = attributes.value(QLatin1String("pages")).toInt(&isNumber);
    // "0" is a valid count; a missing, negative or non-numeric one gives nothing.
    return isNumber && pages >= 0 ? std::optional(pages) : std::nullopt;
}

void addPhoto(GroupPoolReply& reply, const QXmlStreamAttributes& attributes, int maxPhotos) {
    QString problem;
    std::optional<PhotoDictionary> photo = photoDictionary(attributes, &problem);
    if (photo && int(reply.photos.size()) < maxPhotos) {
        reply.photos.push_back(std::move(*photo));
        return;
    }
    // Counts both kinds of loss, but a sound photo past the limit gets no log line.
    ++reply.droppedPhotos;
    if (!photo)
        pf::logMessage(QStringLiteral("Photo %1 dropped: %2")
                           .arg(attributes.value(QLatin1String("id")).left(64), problem));
}

} // namespace

GroupPoolReply parseGroupPoolReply(const QByteArray& data, int maxPhotos) {
    QXmlStreamReader xml(data);
    GroupPoolReply reply;
    int depth = 0;
    bool inPhotos = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return refused(QStringLiteral("the reply holds a document type declaration"));
        case QXmlStreamReader::StartElement:
            // The root makes the depth 1, so 32 nested elements pass and a 33rd is refused.
            if (++depth > kMaxReplyDepth)
                return refused(QStringLiteral("the reply nests deeper than %1 elements")
                                   .arg(kMaxReplyDepth));
            if (depth == 1) {
                if (xml.name() != u"rsp")
                    return refused(QStringLiteral("the reply is not an rsp document"));
                if (xml.attributes().value(QLatin1String("stat")) != u"ok")
                    return refused(QStringLiteral("the service answered \"%1\"")
                                       .arg(xml.attributes().value(QLatin1String("stat"))));
            } else if (depth == 2) {
                // Set anew by every element at this level, so a `photo` under a sibling of
                // `photos` is ignored. The first readable page count wins.
                inPhotos = xml.name() == u"photos";
                if (inPhotos && !reply.pages)
                    reply.pages = pageCount(xml.attributes());
            } else if (depth == 3 && inPhotos && xml.name() == u"photo") {
                addPhoto(reply, xml.attributes(), maxPhotos);
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, through atEnd(), and truncated data counts as one; `ok` must
    // therefore wait for this test.
    if (xml.hasError())
        return refused(QStringLiteral("the reply is not well-formed XML: %1 (line %2)")
                           .arg(xml.errorString())
                           .arg(xml.lineNumber()));
    reply.ok = true;
    return reply;
}

} // namespace pw
