// Observer: the receiver of change notices from observable model objects.
#pragma once

#include "model/core/Change.h"

#include <QStringView>

namespace pw {

class Observable;

class Observer {
public:
    virtual ~Observer() = default;

    // Called after `keyPath` of `object` changed, with the context given when the observer was
    // added. An observer may add or remove observers, or change the object, from here.
    virtual void observeValueForKeyPath(QStringView keyPath, Observable& object,
                                        const Change& change, void* context) = 0;
};

} // namespace pw
