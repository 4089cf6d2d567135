// CompositionRepository: the compositions the effects picker offers and the shape drawing renders.
#pragma once

#include "inspector/media/Composition.h"

#include "platform/filters/FilterImage.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pw {

// Presets read from JSON: {"compositions": [{"identifier", "name", "filters": [{"name",
// "inputs": {key: number | [numbers] | {"color": [r, g, b, a]}}}]}]}. A preset naming a filter
// the registry lacks, or an input the filter does not have, is skipped and logged; the others
// stay. Main thread only.
class CompositionRepository {
public:
    // The program's presets (":/resources/compositions.json"), read on first use.
    static const CompositionRepository& shared();
    // The presets of `json`; a damaged document gives none, logged.
    static CompositionRepository fromJson(const QByteArray& json);

    const std::vector<Composition>& compositions() const { return _compositions; }
    // The composition of that identifier, or nullptr.
    const Composition* compositionWithIdentifier(const QString& identifier) const;

    // `image` run through the composition's chain and cropped to its extent (a composition
    // renders a picture of the image's size). The input itself, logged, when the identifier is
    // unknown, the image is empty or the chain cannot run on it: a draw never fails for it.
    pf::FilterImage applyComposition(const QString& identifier,
                                     const pf::FilterImage& image) const;

    // Hands the shared presets to the shape drawing (CompositionServices).
    static void installRenderer();

private:
    std::vector<Composition> _compositions;
};

} // namespace pw
