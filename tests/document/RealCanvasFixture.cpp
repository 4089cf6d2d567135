// The real canvas tests' archive of the drawing, kept here so that their tests see the database
// only where they use it.
#include "tests/document/RealCanvasFixture.h"

#include "model/database/plDatabase.h"
#include "platform/archives/KeyedArchiver.h"

namespace pwtest {

QByteArray RealCanvasTest::archive() {
    return pf::KeyedArchiver::archivedDataWithRootObject(
        std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &database()));
}

} // namespace pwtest
