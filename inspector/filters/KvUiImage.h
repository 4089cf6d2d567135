// KvUiImage: an image input shown in an image well.
#pragma once

#include "inspector/filters/KvUiItem.h"

#include "platform/graphics/Image.h"

// Filters see images top down, as the chain gives them an element's picture: the item turns its
// bitmap upside down within its height on the way to the filter, and back on the way out.
class KvUiImage : public KvUiItem {
public:
    // The bitmap shown; null before one is set or read.
    const pf::Image& data() const { return _bmpImage; }
    // Keeps the bitmap and writes it.
    void setData(const pf::Image& image);

    // The bitmap as a filter image, top down; none for a null bitmap.
    pf::FilterValue filterValue() const override;
    // A filter image's pixels over its extent, turned upright; an infinite or empty image, or
    // anything else, shows nothing.
    void setFilterValue(const pf::FilterValue& value) override;

private:
    pf::Image _bmpImage;
};
