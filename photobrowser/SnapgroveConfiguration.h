// Where the photo service is reached, as the program configures it; empty until it does.
#pragma once

#include <QString>
#include <QUrl>

namespace pw {

// Base URLs (scheme, host and port; "http" or "https") of the service's REST interface, its
// image host and its photo-page host, and the key the REST queries carry. Nothing is built in:
// while the REST endpoint or the key is missing no query is made.
struct SnapgroveConfiguration {
    QUrl restEndpoint;
    QUrl imageHost;
    QUrl pageHost;
    QString apiKey;

    // True when group queries can be made: an http(s) REST endpoint with a host, and a key.
    bool canQuery() const;
};

} // namespace pw
