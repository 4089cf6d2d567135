// What a collapsible view list reports to whoever owns the sections: closing and reordering.
#pragma once

namespace pw {

// Both default to doing nothing, so a delegate takes only what it handles.
class ViewListDragDelegate {
public:
    virtual ~ViewListDragDelegate() = default;

    // The close button of the section at `index` was clicked.
    virtual void kvListViewCloseView(unsigned index) { (void)index; }
    // The section at `from` was dropped on the header of the section at `before`: it is to go
    // just before that section.
    virtual void kvListViewDragMove(unsigned from, unsigned before) {
        (void)from;
        (void)before;
    }
};

} // namespace pw
