// The jobs of a PDF's pictures: drains on the encoder threads make and encode them in the order
// they were added, within a bound on the pixels made at once.
#include "platform/graphics/PdfPictureJobs.h"

#include "platform/services/Logging.h"
#include "platform/services/ParallelFor.h"
#include "platform/services/WorkerThreads.h"

#include <cassert>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pf {

namespace {

// Pixels made and not yet encoded, at most (a larger picture goes alone): enough to keep the
// encoders busy with small pictures, while a page of large ones holds a few at a time.
constexpr qsizetype PixelBytesInFlight = qsizetype(16) << 20;

// The pixels waiting that are worth waking a drain for, about twenty pictures of 80 x 80: a
// wake-up costs about what making a small picture does (measured: waking an encoder for each of
// 2,200 small gradient pictures took 7.7 % of the writing thread).
constexpr qsizetype WakeBytes = qsizetype(512) << 10;

// A picture of at most this many pixel bytes runs its loops (its proofing) on the thread that
// makes it: other pictures are made beside it, and its bands would cost more to hand over
// than they gain. A larger one is made while no other large one is, spreading its loops: what
// making it takes besides its pixels (a decoded raster, a filter's output) is then held once,
// as when the writing thread made every picture (measured: four large pictures of a page made
// at once raised its export's peak by a tenth).
constexpr qsizetype SmallPictureBytes = qsizetype(1) << 20;

// How many threads make and encode pictures, fixed when they are first needed.
int encoderCount() {
    static const int count = parallelThreadCount();
    return count;
}

// The threads that make and encode pictures. Never destroyed, as parallelFor's helpers: a
// document may be written while static objects are torn down.
WorkerThreads& encoders() {
    static WorkerThreads* const threads = new WorkerThreads(encoderCount());
    return *threads;
}

qsizetype pixelBytesOf(const PdfPictureJobs::Picture& picture) {
    return qsizetype(picture.width) * picture.height * 4;
}

} // namespace

PdfPictureJobs::~PdfPictureJobs() {
    std::unique_lock lock(_mutex);
    _stopping = true;
    _changed.wait(lock, [this] { return _drains == 0; });
}

void PdfPictureJobs::add(Picture picture) {
    assert(picture.width > 0 && picture.height > 0);
    const std::lock_guard lock(_mutex);
    _waitingBytes += pixelBytesOf(picture);
    _jobs.push_back({std::move(picture), State::Waiting, {}});
    startDrainsLocked(false);
}

void PdfPictureJobs::startWaiting() {
    const std::lock_guard lock(_mutex);
    startDrainsLocked(true);
}

size_t PdfPictureJobs::count() const {
    const std::lock_guard lock(_mutex);
    return _jobs.size();
}

std::pair<int, int> PdfPictureJobs::sizeOf(size_t index) const {
    const std::lock_guard lock(_mutex);
    const Picture& picture = _jobs.at(index).picture;
    return {picture.width, picture.height};
}

PdfPictureStreams PdfPictureJobs::takeStreams(size_t index) {
    std::unique_lock lock(_mutex);
    Job& wanted = _jobs.at(index);
    // Its streams were let go of: written again, the picture would be empty.
    if (wanted.state == State::Taken)
        throw std::logic_error("the page's pictures were written already");
    while (wanted.state == State::Waiting || wanted.state == State::Making) {
        Job* job = nextJobLocked();
        if (!job) {
            _changed.wait(lock);
            continue;
        }
        lock.unlock();
        Made outcome = made(*job);
        lock.lock();
        finishLocked(*job, std::move(outcome));
        // What this thread made may have held back the drains.
        startDrainsLocked(true);
    }
    assert(wanted.state == State::Done);
    wanted.state = State::Taken;
    Made outcome = std::exchange(wanted.made, {});
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return std::move(outcome.streams);
}

Image PdfPictureJobs::pixelsOf(const Picture& picture) {
    Image made;
    try {
        if (picture.make)
            made = picture.make();
    } catch (const std::exception& failure) {
        logMessage(QStringLiteral("A picture could not be made for its page: %1")
                       .arg(QString::fromUtf8(failure.what())));
    }
    if (made.isNull() || made.pixelsWide() != picture.width ||
        made.pixelsHigh() != picture.height)
        return Image(picture.width, picture.height);
    return made;
}

void PdfPictureJobs::startDrainsLocked(bool anyAmount) {
    const size_t waiting = _jobs.size() - _nextWaiting;
    while (!_stopping && _drains < encoderCount() && size_t(_drains) < waiting &&
           (anyAmount || _waitingBytes >= WakeBytes * (_drains + 1))) {
        encoders().start([this] { drain(); });
        // Counted once started: a drain that could not be started is never waited for. It
        // cannot end before, as it ends under the lock this holds.
        ++_drains;
    }
}

PdfPictureJobs::Job* PdfPictureJobs::nextJobLocked() {
    if (_stopping || _nextWaiting == _jobs.size())
        return nullptr;
    Job& job = _jobs[_nextWaiting];
    const qsizetype bytes = pixelBytesOf(job.picture);
    const bool large = bytes > SmallPictureBytes;
    if ((_makingBytes > 0 && _makingBytes + bytes > PixelBytesInFlight) ||
        (large && _makingLarge))
        return nullptr;
    ++_nextWaiting;
    _waitingBytes -= bytes;
    _makingBytes += bytes;
    _makingLarge = _makingLarge || large;
    job.state = State::Making;
    return &job;
}

// Called without the lock: only the thread that took the job touches its picture until it is
// done.
PdfPictureJobs::Made PdfPictureJobs::made(Job& job) {
    Made outcome;
    try {
        std::optional<ParallelForInline> loopsHere;
        if (pixelBytesOf(job.picture) <= SmallPictureBytes)
            loopsHere.emplace();
        outcome.streams = pdfPictureStreams(pixelsOf(job.picture));
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    // What making it needed goes now, not with the document.
    job.picture.make = nullptr;
    return outcome;
}

void PdfPictureJobs::finishLocked(Job& job, Made made) {
    job.made = std::move(made);
    job.state = State::Done;
    const qsizetype bytes = pixelBytesOf(job.picture);
    _makingBytes -= bytes;
    if (bytes > SmallPictureBytes)
        _makingLarge = false;
    _changed.notify_all();
}

void PdfPictureJobs::drain() {
    std::unique_lock lock(_mutex);
    while (Job* job = nextJobLocked()) {
        lock.unlock();
        Made outcome = made(*job);
        lock.lock();
        finishLocked(*job, std::move(outcome));
    }
    --_drains;
    // Under the lock: once it is released, this may be destroyed.
    _changed.notify_all();
}

} // namespace pf
