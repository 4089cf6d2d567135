// kvFilterGenerator: an effect chain, the ordered filter entries run over an element's image.
#pragma once

#include "model/images/KvFilter.h"
#include "model/core/kvObject.h"

#include "platform/filters/FilterImage.h"

#include <memory>
#include <vector>

namespace pf {
class KeyedUnarchiver;
}

// Chains are values: the program edits a copy and sets it back. A copy holds copies of the
// entries (sharing no entry and no filter); setFilterChain shares the entries it is given. The
// input image is neither copied nor archived. Archived as "FilterChain", the array of entries.
class kvFilterGenerator : public pw::Model<kvFilterGenerator> {
public:
    static constexpr const char* ClassName = "kvFilterGenerator";
    static const pw::PropertyTable& properties(); // none: a chain is edited through its methods

    // An empty chain without input image.
    kvFilterGenerator();
    // Throws pf::ArchiveError when "FilterChain" holds anything but entries.
    explicit kvFilterGenerator(pf::KeyedUnarchiver& coder);
    kvFilterGenerator(const kvFilterGenerator&) = delete;
    kvFilterGenerator& operator=(const kvFilterGenerator&) = delete;

    static std::shared_ptr<kvFilterGenerator> filterGenerator();

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    std::unique_ptr<kvObject> copyObject() const override;

    // Removes the entry at `index`; nothing when there is none.
    void removeFilter(unsigned index);
    // Takes the entry at `source` out and puts it just before the entry that was at `before`
    // (indexes before the move). A `before` past the last entry appends it; a `before` equal to
    // `source`, or a `source` with no entry, changes nothing.
    void moveFilterFrom(unsigned source, unsigned before);
    bool isEmpty() const { return _filterChain.empty(); }
    // "( <entry description> ) " for every entry.
    QString description() const override;

    void addAttributeObserver(pw::Observer* observer, unsigned options, void* context);
    void removeAttributeObserver(pw::Observer* observer);

    const std::vector<std::shared_ptr<KvFilter>>& filterChain() const { return _filterChain; }
    // Takes the entries themselves (shared, not copied).
    void setFilterChain(const std::vector<std::shared_ptr<KvFilter>>& chain);
    void addObject(const std::shared_ptr<KvFilter>& entry);

    const pf::FilterImage& inputImage() const { return _inputImage; }
    void setInputImage(const pf::FilterImage& image) { _inputImage = image; }

    // The input image run through every enabled entry at a resolution of `dpi` dots per inch:
    // the image is scaled down by dpi / 72 first, so that filter parameters are in points, and
    // scaled up again at the end. An entry without an "inputImage" (a generator) is composited
    // over the image instead of replacing it. When anything fails (an input an entry cannot use,
    // a resolution that is not positive) the failure is logged as "InputGenerator problem ..."
    // and the answer is the unfiltered input image.
    pf::FilterImage outputImageAtDpi(float dpi);

private:
    std::vector<std::shared_ptr<KvFilter>> _filterChain;
    pf::FilterImage _inputImage;
};
