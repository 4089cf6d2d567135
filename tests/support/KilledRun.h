// A child program killed while it works, for the tests of what a kill leaves behind.
#pragma once

#include "platform/services/ProcessRunner.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace pwtest {

// Runs `program` with `environment`'s variables added and kills it (SIGKILL, as a Cancel does)
// once `waitBeforeKill` returns; it is called on the calling thread while the child runs, with a
// flag raised once the child has ended by itself. The run ends Cancelled unless it had ended.
pf::ProcessResult runKilledAfter(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
    const std::function<void(const std::atomic<bool>& finished)>& waitBeforeKill);

} // namespace pwtest
