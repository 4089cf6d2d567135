/*
 * Reads the stroke width from the drawing's database, not the inspector's field.
 */
#include "tests/user/InspectorUser.h"

#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"

float InspectorUser::selectedStrokeWidth() {
    // Needs a selection: front() is taken unchecked.
    return pw::styleStroke(
               *pw::elementAt(database(), pw::selectedIndexes(database()).front())->attribute())
        .width;
}
