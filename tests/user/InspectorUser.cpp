#include "tests/user/InspectorUser.h"

#include "model/database/DrawingAccess.h"
#include "model/style/plAttribute.h"

float InspectorUser::selectedStrokeWidth() {
    return pw::elementAt(database(), pw::selectedIndexes(database()).front())
        ->attribute()
        ->strokeWidth();
}
