// Waiting for the import process behind a progress dialog.
#include "document/files/ImportProgress.h"

#include "platform/services/Localization.h"
#include "platform/services/WorkerThreads.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>

#include <mutex>

namespace pw {

namespace {

// Held while the worker posts the loop's end and while the posted call starts: Qt's event
// queue hands the call over through locks of its own, which ThreadSanitizer cannot see.
std::mutex& handOver() {
    static std::mutex lock;
    return lock;
}

// The run goes on a worker thread (it touches no Qt object); this thread shows the dialog in a
// local event loop that the worker ends when the run has returned or thrown; what it threw is
// thrown again here.
void waitWithProgress(QWidget* window, const std::function<void()>& work,
                      std::atomic<bool>& cancel) {
    QProgressDialog progress(pf::localizedString("Importing..."), pf::localizedString("Cancel"),
                             0, 0, window);
    progress.setObjectName(QString::fromLatin1(ImportProgress::DialogName));
    progress.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    QEventLoop loop;
    const pf::WorkerResult<bool> ended =
        pf::WorkerThreads::background().run(&work, [&loop](const std::function<void()>* run) {
            const auto quit = qScopeGuard([&loop] {
                const std::lock_guard<std::mutex> posting(handOver());
                QMetaObject::invokeMethod(
                    &loop,
                    [&loop] {
                        const std::lock_guard<std::mutex> starting(handOver());
                        loop.quit();
                    },
                    Qt::QueuedConnection);
            });
            (*run)();
            return true;
        });
    progress.show();
    loop.exec();
    ended.get();
}

} // namespace

ImportProgress::ImportProgress(QWidget* window, std::chrono::milliseconds sharedProcessorTime)
    : _scope([guarded = QPointer<QWidget>(window)](
                 const std::function<void()>& work,
                 std::atomic<bool>& cancel) { waitWithProgress(guarded.data(), work, cancel); },
             sharedProcessorTime) {}

} // namespace pw
