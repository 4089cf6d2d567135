// The segmented control: 26 high in any layout, one segment chosen at a time.
#include "inspector/controls/kvSegmentedControlUnified.h"

#include "tests/support/TestSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Checks the control's fixed height under layouts that offer it far more room, and its choice of
// segments by mouse and from code. The first test lays the control out in a real window and
// measures it and its segments; the second counts signals to tell a user's click from a
// programmatic change.
TEST(kvSegmentedControlUnified, TwentySixHighInAnyLayout) {
    for (const char* kind : {"column", "row", "grid"}) {
        SCOPED_TRACE(kind);
        QWidget window;
        // Created without a parent; adding it to a layout hands it to `window`, which deletes it.
        auto* control = new kvSegmentedControlUnified({"Left", "Center", "Right"});
        const std::string k = kind;
        if (k == "column") {
            auto* column = new QVBoxLayout(&window);
            column->addWidget(control, 1); // given all the stretch there is
        } else if (k == "row") {
            auto* row = new QHBoxLayout(&window);
            row->addWidget(control);
        } else {
            auto* grid = new QGridLayout(&window);
            grid->addWidget(control, 0, 0);
            grid->setRowStretch(0, 1);
        }
        window.resize(300, 400);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(control->height(), kvSegmentedControlUnified::Height);
        EXPECT_GT(control->width(), 200);
        for (int i = 0; i < control->segmentCount(); ++i)
            EXPECT_EQ(control->segment(i)->height(), kvSegmentedControlUnified::Height);
    }
}

TEST(kvSegmentedControlUnified, OneSegmentChosenAtATime) {
    kvSegmentedControlUnified control({"Left", "Center", "Right"});
    control.resize(240, 26);
    control.show();
    // -1 means that no segment is chosen yet.
    EXPECT_EQ(control.selectedSegment(), -1);
    QSignalSpy chosen(&control, &kvSegmentedControlUnified::segmentSelected);
    QTest::mouseClick(control.segment(1), Qt::LeftButton);
    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 2);
    EXPECT_FALSE(control.segment(1)->isChecked());
    // Three clicks, three signals: clicking the chosen segment 2 again still reports it and does
    // not switch it off.
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    control.setSelectedSegment(0);
    EXPECT_EQ(control.selectedSegment(), 0);
    EXPECT_EQ(chosen.count(), 3); // set from code, not chosen
}
