// kvSegmentedControlUnified: a row of exclusive segment buttons of fixed height.
#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// One checkable tool button per segment, exactly one of them checked once one is chosen. The
// control keeps whatever width and place its layout gives it but is always 26 high.
class kvSegmentedControlUnified : public QWidget {
    Q_OBJECT

public:
    static constexpr int Height = 26;

    explicit kvSegmentedControlUnified(const QStringList& labels, QWidget* parent = nullptr);

    int segmentCount() const;
    QToolButton* segment(int index) const;
    // The checked segment's index, -1 when none is.
    int selectedSegment() const;
    void setSelectedSegment(int index);

Q_SIGNALS:
    // The user chose a segment.
    void segmentSelected(int index);

private:
    QButtonGroup* _group;
};
