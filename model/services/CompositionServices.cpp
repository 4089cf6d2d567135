// The installed composition renderer.
#include "model/services/CompositionServices.h"

namespace pw {

namespace {

// Keeps one process-wide renderer in a function-local static, empty until setRenderer fills it,
// which the other functions read on each call.
CompositionServices::Renderer& installedRenderer() {
    static CompositionServices::Renderer renderer;
    return renderer;
}

} // namespace

bool CompositionServices::hasCompositionPanel() {
    return bool(installedRenderer());
}

pf::FilterImage CompositionServices::applyComposition(const QString& identifier,
                                                      const pf::FilterImage& image) {
    const Renderer& renderer = installedRenderer();
    // Calling an empty std::function throws, so without a renderer the input image is returned.
    return renderer ? renderer(identifier, image) : image;
}

void CompositionServices::setRenderer(Renderer renderer) {
    installedRenderer() = std::move(renderer);
}

} // namespace pw
