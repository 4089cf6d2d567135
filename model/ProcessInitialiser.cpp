// The one process-wide set-up that the program and every test program start with.
#include "model/ProcessInitialiser.h"

#include "model/ModelArchiveClasses.h"
#include "model/ModelFilters.h"
#include "model/TextServices.h"
#include "model/dashPatternTable.h"

namespace pw {

void initialiseProcess() {
    static bool initialised = false;
    if (initialised)
        return;
    initialised = true;
    model::registerArchiveClasses();
    fillDashPatternTableFromResource();
    TextServices::setDefaultTextMaker({});
    model::registerFilters();
}

} // namespace pw
