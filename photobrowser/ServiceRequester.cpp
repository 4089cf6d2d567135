// Bounded GET requests through one network access manager.
#include "photobrowser/ServiceRequester.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace pw {

namespace {

int defaultPort(const QUrl& url) {
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

} // namespace

ServiceRequester::ServiceRequester(QList<QUrl> allowedHosts, QObject* parent)
    : QObject(parent), _manager(new QNetworkAccessManager(this)),
      _allowedHosts(std::move(allowedHosts)) {}

ServiceRequester::~ServiceRequester() = default;

bool ServiceRequester::isWebUrl(const QUrl& url) {
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

bool ServiceRequester::isAllowed(const QUrl& url, const QList<QUrl>& hosts) {
    if (!isWebUrl(url))
        return false;
    for (const QUrl& host : hosts) {
        if (isWebUrl(host) && host.host().compare(url.host(), Qt::CaseInsensitive) == 0 &&
            defaultPort(host) == defaultPort(url))
            return true;
    }
    return false;
}

std::unique_ptr<ServiceCall> ServiceRequester::get(const QUrl& url, qint64 maxBytes,
                                                   std::function<void(ServiceResponse)> done) {
    if (!isAllowed(url, _allowedHosts))
        return std::make_unique<ServiceCall>(
            QStringLiteral("%1 is not on a configured host").arg(url.toDisplayString()),
            std::move(done));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed here, each checked before it is requested. (Qt 6.4's
    // user-verified policy follows the n-th redirect of a chain n times over.)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(_transferTimeout.count()));
    // Asking for the body as it is turns off Qt's own decompression, which would inflate a
    // compressed reply on this thread with no bound: the byte limit counts what arrives, and
    // a body sent compressed anyway is kept compressed (and fails its own checks).
    request.setRawHeader("Accept-Encoding", "identity");
    return std::make_unique<ServiceCall>(_manager, request, _allowedHosts, maxBytes,
                                         std::move(done));
}

ServiceCall::ServiceCall(QNetworkAccessManager* manager, QNetworkRequest request,
                         QList<QUrl> allowedHosts, qint64 maxBytes,
                         std::function<void(ServiceResponse)> done)
    : _manager(manager), _request(std::move(request)), _allowedHosts(std::move(allowedHosts)),
      _maxBytes(maxBytes), _done(std::move(done)) {
    start();
}

ServiceCall::ServiceCall(QString error, std::function<void(ServiceResponse)> done)
    : _done(std::move(done)) {
    QTimer::singleShot(0, this, [this, error] { complete({false, {}, error}); });
}

ServiceCall::~ServiceCall() {
    detachReply();
}

void ServiceCall::start() {
    if (!_manager) {
        fail(QStringLiteral("the requester is gone"));
        return;
    }
    _reply = _manager->get(_request);
    // The network thread stops reading from the socket once this much waits unread, so a
    // reply never holds more than the limit plus one chunk in memory.
    _reply->setReadBufferSize(kReadChunkBytes);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &ServiceCall::checkAnnouncedLength);
    connect(_reply, &QNetworkReply::readyRead, this, &ServiceCall::readAvailable);
    connect(_reply, &QNetworkReply::finished, this, &ServiceCall::finish);
}

bool ServiceCall::isRedirect() const {
    const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400 &&
           _reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

void ServiceCall::checkAnnouncedLength() {
    // A redirect's own body is never read, so only the final reply's length matters.
    if (isRedirect())
        return;
    const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > _maxBytes)
        fail(QStringLiteral("the reply announces %1 bytes, more than %2")
                 .arg(length.toLongLong())
                 .arg(_maxBytes));
}

void ServiceCall::readAvailable() {
    if (isRedirect()) {
        _reply->readAll();
        return;
    }
    bool grew = false;
    while (_reply->bytesAvailable() > 0) {
        // One byte past the limit is enough to know the reply is too long.
        const qint64 room = _maxBytes + 1 - _body.size();
        const QByteArray received = _reply->read(std::min<qint64>(room, kReadChunkBytes));
        if (received.isEmpty())
            break;
        _body += received;
        grew = true;
        if (_body.size() > _maxBytes) {
            fail(QStringLiteral("the reply is longer than %1 bytes").arg(_maxBytes));
            return;
        }
    }
    if (grew && _progress)
        _progress();
}

void ServiceCall::followOrRefuse() {
    const QUrl target = _reply->url().resolved(
        _reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (++_redirects > ServiceRequester::kMaxRedirects) {
        fail(QStringLiteral("more than %1 redirects").arg(ServiceRequester::kMaxRedirects));
        return;
    }
    if (!ServiceRequester::isAllowed(target, _allowedHosts)) {
        fail(QStringLiteral("redirect to %1 refused").arg(target.toDisplayString()));
        return;
    }
    detachReply();
    _request.setUrl(target);
    start();
}

void ServiceCall::finish() {
    if (_reply->error() != QNetworkReply::NoError) {
        fail(failureText(_reply->error()));
        return;
    }
    if (isRedirect()) {
        followOrRefuse();
        return;
    }
    readAvailable();
    if (!_reply)
        return; // readAvailable found the body too long
    detachReply();
    complete({true, std::move(_body), {}});
}

QString ServiceCall::failureText(QNetworkReply::NetworkError error) const {
    // Our own aborts disconnect first: a cancelled transfer here is the transfer time-out,
    // which the network layer reports only as "Operation canceled".
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return QStringLiteral("the server sent nothing for %1 seconds")
            .arg(double(_request.transferTimeout()) / 1000.0);
    return _reply->errorString();
}

void ServiceCall::fail(const QString& error) {
    detachReply();
    _body.clear();
    complete({false, {}, error});
}

void ServiceCall::complete(ServiceResponse response) {
    // The callback may destroy this call: nothing of it is touched afterwards.
    auto done = std::move(_done);
    _done = nullptr;
    if (done)
        done(std::move(response));
}

void ServiceCall::detachReply() {
    if (!_reply)
        return;
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    // Aborting emits finished() at once: disconnect first so that it is not taken for a reply.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

} // namespace pw
