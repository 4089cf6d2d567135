// KvMaskToImageTransparency: an image made as transparent as a mask image, the program's own
// filter registered by its class name.
#pragma once

#include "platform/filters/Filter.h"

#include <memory>

// Each pixel's alpha is multiplied by the alpha of the mask at the same point; the colour stays
// as it was (un-premultiplied), and the mask's colour plays no part. Where either image has no
// pixels the result is transparent, so its extent is the overlap of the two.
class KvMaskToImageTransparency final : public pf::Filter {
public:
    KvMaskToImageTransparency();

    static const std::shared_ptr<const pf::FilterDescription>& customAttributes();
    // Registers the filter; later calls do nothing.
    static void initialize();
    // A new filter of this class, whatever the name.
    static std::unique_ptr<pf::Filter> filterWithName(const QString& name);
    static QString localizedNameForFilterName(const QString& name);

protected:
    pf::FilterImage makeOutputImage() const override;
};
