// plFilterObjectForTree: one node of the filter browser's tree, a category or a filter.
#pragma once

#include "model/core/kvObject.h"

#include <memory>
#include <vector>

// A group (a category, or "All") has children and no filter name; a leaf names a filter.
class plFilterObjectForTree : public pw::Model<plFilterObjectForTree> {
public:
    static constexpr const char* ClassName = "plFilterObjectForTree";
    static const pw::PropertyTable& properties(); // description, filterName, children

    using Children = std::vector<std::shared_ptr<plFilterObjectForTree>>;

    static std::shared_ptr<plFilterObjectForTree> filterObjectWithFilterName(const QString& name,
                                                                             const QString& text);
    static std::shared_ptr<plFilterObjectForTree> filterObjectWithChildren(Children children,
                                                                           const QString& text);

    // The text the tree shows.
    QString description() const override { return _description; }
    void setDescription(const QString& text) { storeValue(u"description", _description, text); }
    const QString& filterName() const { return _filterName; }
    void setFilterName(const QString& name) { storeValue(u"filterName", _filterName, name); }
    const Children& children() const { return _children; }
    void setChildren(const Children& children) { storeValue(u"children", _children, children); }

private:
    QString _description;
    QString _filterName;
    Children _children;
};
