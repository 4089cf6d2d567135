#include "tests/user/InspectorUser.h"

#include "model/database/plDatabase.h"
#include "model/style/plAttribute.h"

float InspectorUser::selectedStrokeWidth() {
    return database()
        .getElement(database().selectedElements().front())
        ->attribute()
        ->strokeWidth();
}
