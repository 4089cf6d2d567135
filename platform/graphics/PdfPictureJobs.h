// Private to the platform layer: the pictures of a PDF's stand-ins, made and encoded on the
// encoders from the moment they are handed over.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/PdfPictureEncoding.h"

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace pf {

// Pictures are made and encoded together, a picture at a time, by drains on the encoder threads
// while the page is still being drawn and written: a drain woken once takes every picture
// waiting, so that a page of many small pictures costs a few wake-ups rather than one each. The
// pixels being made at once are bounded (PixelBytesInFlight): a picture above the bound is made
// alone, and large pictures one at a time. Only the encoded streams are kept, each until it is
// taken.
//
// A picture's `make` runs on an encoder (or on the thread that takes its streams), at any time
// from when it is added until its streams are taken: it must read only what it owns or what
// stays unchanged while the document is written. It is dropped once it has run.
class PdfPictureJobs {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::function<Image()> make;
    };

    PdfPictureJobs() = default;
    // Takes no more pictures and waits for those being made: no drain outlives this.
    ~PdfPictureJobs();
    PdfPictureJobs(const PdfPictureJobs&) = delete;
    PdfPictureJobs& operator=(const PdfPictureJobs&) = delete;

    // Adds a picture of positive size; its index is the count added before it.
    void add(Picture picture);
    // Starts making every picture waiting, however few: no more are coming for a while (the
    // page is about to be written).
    void startWaiting();
    size_t count() const;
    // The size of the picture at `index` (below count()), as {width, height}.
    std::pair<int, int> sizeOf(size_t index) const;
    // The streams of the picture at `index`, once: waits for them, making pictures still waiting
    // on this thread meanwhile. Throws what encoding them threw (memory running out), and
    // std::logic_error when they were taken before.
    PdfPictureStreams takeStreams(size_t index);

    // The picture's pixels: transparent ones of its size when `make` fails or gives another
    // size, with a logged message.
    static Image pixelsOf(const Picture& picture);

private:
    enum class State { Waiting, Making, Done, Taken };
    struct Made {
        PdfPictureStreams streams;
        std::exception_ptr failure;
    };
    struct Job {
        Picture picture;
        State state = State::Waiting;
        Made made;
    };

    // Starts drains, up to one per encoder, when enough pixels wait for one, or `anyAmount`.
    void startDrainsLocked(bool anyAmount);
    // The next job waiting, marked as being made; null when none or when it must wait for
    // pixels in flight to drop.
    Job* nextJobLocked();
    static Made made(Job& job);
    void finishLocked(Job& job, Made made);
    // Makes the jobs waiting, on an encoder, until none is left that it may take.
    void drain();

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job> _jobs;       // never shrinks: a job keeps its index and its address
    size_t _nextWaiting = 0;     // jobs before it are being made or done
    qsizetype _waitingBytes = 0; // pixel bytes of the jobs from _nextWaiting on
    qsizetype _makingBytes = 0;  // pixel bytes of the jobs being made
    bool _makingLarge = false;   // a large picture is among them
    int _drains = 0;             // drains started and not yet ended
    bool _stopping = false;
};

} // namespace pf
