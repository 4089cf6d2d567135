// The one way the library fetches from the network: bounded GET requests on the main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace pw {

// What a finished request brought: the body, or why there is none.
struct ServiceResponse {
    bool ok = false;
    QByteArray body;
    QString error; // set when !ok
};

class ServiceCall;

// Makes GET requests through one QNetworkAccessManager, on the thread that owns the requester
// (the main thread). Every request reloads from the network (no cache), goes through the
// application's proxy setting, times out when no byte moves for the transfer time-out, follows
// at most kMaxRedirects redirects and only to http(s) URLs on the allowed hosts, and fails as
// soon as the body would exceed its byte limit, whether the server announced its length or not.
// Bodies are asked for uncompressed and read kReadChunkBytes at a time: however fast or large
// a reply, it holds at most its limit plus a chunk, and a compressed one is never inflated.
class ServiceRequester : public QObject {
public:
    static constexpr int kMaxRedirects = 5;
    // How much of a reply is read from the network at a time.
    static constexpr qint64 kReadChunkBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};

    // `allowedHosts`: the base URLs whose host and port requests and redirects may reach.
    explicit ServiceRequester(QList<QUrl> allowedHosts, QObject* parent = nullptr);
    ~ServiceRequester() override;

    void setTransferTimeout(std::chrono::milliseconds timeout) { _transferTimeout = timeout; }

    // Starts a GET of `url`. `done` is called once, later, on this thread, with the body (at
    // most maxBytes) or the failure; a URL that is not allowed fails without any connection.
    // Destroying the returned call first aborts the transfer, and `done` is then never called.
    std::unique_ptr<ServiceCall> get(const QUrl& url, qint64 maxBytes,
                                     std::function<void(ServiceResponse)> done);

    // True for an http or https URL with a host.
    static bool isWebUrl(const QUrl& url);
    // True when `url` is a web URL whose host and port are those of one of `hosts`.
    static bool isAllowed(const QUrl& url, const QList<QUrl>& hosts);

private:
    QNetworkAccessManager* _manager;
    QList<QUrl> _allowedHosts;
    std::chrono::milliseconds _transferTimeout = kDefaultTransferTimeout;
};

// One running request of a ServiceRequester; see ServiceRequester::get.
class ServiceCall : public QObject {
public:
    static constexpr qint64 kReadChunkBytes = ServiceRequester::kReadChunkBytes;

    ServiceCall(QNetworkAccessManager* manager, QNetworkRequest request, QList<QUrl> allowedHosts,
                qint64 maxBytes, std::function<void(ServiceResponse)> done);
    // A refused request: `done` gets the error on the next pass of the event loop.
    ServiceCall(QString error, std::function<void(ServiceResponse)> done);
    ~ServiceCall() override;

    // Called each time more of the final reply's body has arrived; the handler reads
    // bodySoFar() and must not destroy the call.
    void setProgressHandler(std::function<void()> progress) { _progress = std::move(progress); }
    // The body received so far (empty once the call completed or failed).
    const QByteArray& bodySoFar() const { return _body; }

private:
    void start();
    bool isRedirect() const;
    void checkAnnouncedLength();
    void readAvailable();
    void followOrRefuse();
    void finish();
    QString failureText(QNetworkReply::NetworkError error) const;
    void fail(const QString& error);
    void complete(ServiceResponse response);
    void detachReply();

    QPointer<QNetworkAccessManager> _manager;
    QNetworkRequest _request;       // the URL asked for now
    QPointer<QNetworkReply> _reply; // null once finished, failed or refused
    QList<QUrl> _allowedHosts;
    int _redirects = 0;
    qint64 _maxBytes = 0;
    QByteArray _body;
    std::function<void(ServiceResponse)> _done;
    std::function<void()> _progress;
};

} // namespace pw
