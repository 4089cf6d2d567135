// The one process-wide set-up that the program and every test program start with.
#include "model/core/ProcessInitialiser.h"

#include "model/core/ModelArchiveClasses.h"
#include "model/images/ModelFilters.h"
#include "model/services/TextServices.h"
#include "model/style/dashPatternTable.h"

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
