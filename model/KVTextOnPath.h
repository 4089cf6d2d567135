// KVTextOnPath: what a style needs of the text laid along an element's outline.
#pragma once

#include "platform/archives/Coding.h"

#include <memory>

// The text subsystem, which lives above the model, provides the class; it registers its archive
// class under ClassName, so a style decodes it as this interface. A style owns its own copy.
class KVTextOnPath : public pf::Coding {
public:
    static constexpr const char* ClassName = "KVTextOnPath";

    ~KVTextOnPath() override = default;

    std::string_view archiveClassName() const override { return ClassName; }

    // An independent copy: changing one leaves the other as it was.
    virtual std::unique_ptr<KVTextOnPath> copy() const = 0;
    // Drops the cached flattened path, so that the next layout rebuilds it. Cannot fail.
    virtual void invalidateCache() = 0;
};
