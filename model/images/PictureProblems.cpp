// Gathering the problems of pictures loaded while a collector lives.
#include "model/images/PictureProblems.h"

#include "platform/services/Logging.h"

namespace {

PictureProblems*& innermost() {
    static thread_local PictureProblems* collector = nullptr;
    return collector;
}

} // namespace

PictureProblems::PictureProblems() : _outer(innermost()) {
    // From here the collector outside gets no reports until this one ends.
    innermost() = this;
}

PictureProblems::~PictureProblems() {
    // Collectors must end in the reverse order of their making, on the thread that made them, or
    // the chain breaks.
    innermost() = _outer;
}

void PictureProblems::report(const QString& problem) {
    pf::logMessage(QStringLiteral("KVImage: %1").arg(problem));
    if (PictureProblems* collector = innermost())
        collector->_problems.append(problem);
}
