// The help commands' targets, read from the user defaults.
#include "document/window/HelpLinks.h"

#include "platform/services/UserDefaults.h"

#include <QRegularExpression>

namespace pw {

namespace {

// Turns a help command's action name into the URL to open, using an address held in the user
// defaults. The action picks a defaults key from a fixed table. The support address must look like
// a bare mail address and becomes a mailto URL; the other keys must hold an absolute URL. An
// unknown action or a value that fails its check gives an empty QUrl.
struct HelpLink {
    const char* action;
    const char* key;
};

constexpr HelpLink HelpLinks[] = {
    {"sendFeedback:", kSupportMailAddressKey},
    {"visitCorvane:", kHomePageKey},
    {"videoTutorialPodcastED:", kTutorialPodcastPageKey},
    {"videoTutorialPodcastiPod:", kTutorialPodcastPortablePageKey},
};

const HelpLink* linkFor(const QByteArray& action) {
    for (const HelpLink& link : HelpLinks)
        if (action == link.action)
            return &link;
    return nullptr;
}

// A bare address only: no second recipient, header or body can ride along in the URL.
QUrl mailUrl(const QString& address) {
    static const QRegularExpression plainAddress(QStringLiteral("^[^@\\s,;?&<>]+@[^@\\s,;?&<>]+$"));
    if (!plainAddress.match(address).hasMatch())
        return {};
    return QUrl(QStringLiteral("mailto:") + address, QUrl::StrictMode);
}

} // namespace

QUrl urlForDefaultsKey(const pf::UserDefaults& defaults, const char* key) {
    const QUrl url(defaults.stringForKey(QLatin1String(key)).trimmed(), QUrl::StrictMode);
    // A value without a scheme parses as a relative URL and counts as unset.
    return url.isValid() && !url.isRelative() ? url : QUrl();
}

QUrl helpLinkTarget(const pf::UserDefaults& defaults, const QByteArray& action) {
    const HelpLink* link = linkFor(action);
    if (!link)
        return {};
    // Compares pointers, not text: it matches because the table stores this very constant, which
    // as an inline variable has one address program-wide.
    if (link->key == kSupportMailAddressKey)
        return mailUrl(defaults.stringForKey(QLatin1String(link->key)).trimmed());
    return urlForDefaultsKey(defaults, link->key);
}

} // namespace pw
