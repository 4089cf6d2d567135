// kvObserver: the receiver of change notices from observable model objects.
#pragma once

#include "model/kvChange.h"

#include <QStringView>

class kvObservable;

class kvObserver {
public:
    virtual ~kvObserver() = default;

    // Called after `keyPath` of `object` changed, with the context given when the observer was
    // added. An observer may add or remove observers, or change the object, from here.
    virtual void observeValueForKeyPath(QStringView keyPath, kvObservable& object,
                                        const kvChange& change, void* context) = 0;
};
