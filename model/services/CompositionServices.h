// CompositionServices: the composition panel's rendering, which the image fill of a shape asks for.
#pragma once

#include "platform/filters/FilterImage.h"

#include <QString>

#include <functional>

namespace pw {

// The inspector, above the model, renders compositions from its repository; it installs its
// renderer at start-up. Without one there is no composition panel and images stay as they are.
class CompositionServices {
public:
    using Renderer =
        std::function<pf::FilterImage(const QString& identifier, const pf::FilterImage& image)>;
    // True once a renderer is installed.
    static bool hasCompositionPanel();
    // The composition `identifier` rendered over `image`; `image` itself without a renderer.
    static pf::FilterImage applyComposition(const QString& identifier,
                                            const pf::FilterImage& image);
    // Installs the renderer; an empty function removes it.
    static void setRenderer(Renderer renderer);
};

} // namespace pw
