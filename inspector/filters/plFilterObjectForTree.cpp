// Filter browser tree nodes.
#include "inspector/filters/plFilterObjectForTree.h"

// Builds the nodes of the filter tree with two factories, one for a named filter and one for a
// group of nodes, and publishes their three values by name in one shared property table.
const pw::PropertyTable& plFilterObjectForTree::properties() {
    using T = plFilterObjectForTree;
    static const pw::PropertyTable table{
        pw::property<T>("description", &T::description, &T::setDescription),
        pw::property<T>("filterName", &T::filterName, &T::setFilterName),
        pw::property<T>("children", &T::children, &T::setChildren),
    };
    return table;
}

std::shared_ptr<plFilterObjectForTree>
plFilterObjectForTree::filterObjectWithFilterName(const QString& name, const QString& text) {
    auto leaf = std::make_shared<plFilterObjectForTree>();
    leaf->setFilterName(name);
    leaf->setDescription(text);
    return leaf;
}

std::shared_ptr<plFilterObjectForTree>
plFilterObjectForTree::filterObjectWithChildren(Children children, const QString& text) {
    auto group = std::make_shared<plFilterObjectForTree>();
    // The list is copied but its pointers are shared, so a leaf placed in two groups is the same
    // object in both.
    group->setChildren(children);
    group->setDescription(text);
    return group;
}
