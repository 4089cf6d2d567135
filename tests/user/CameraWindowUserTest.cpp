// The camera window from its menu item: the media libraries come in with it, not with the program.
#include "tests/user/WindowUser.h"

#include "inspector/media/KvQtCapture.h"
#include "inspector/media/KvQtCaptureManager.h"

#include <QFile>
#include <QLabel>

namespace {

using CameraWindowUserTest = WindowUser;

// Whether a library whose file name starts with `name` is mapped into this process.
bool mapped(const QByteArray& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

TEST_F(CameraWindowUserTest, TheMediaLibrariesComeWithTheWindowWhichSaysWhenThereIsNoCamera) {
    EXPECT_FALSE(mapped("libQt6Multimedia"));
    choose("showHideiSight:");
    KvQtCapture* capture = KvQtCapture::sharedQtCapture();
    ASSERT_TRUE(capture->isVisible());
    EXPECT_TRUE(mapped("libQt6Multimedia"));
    if (capture->manager().backend().hasCamera())
        GTEST_SKIP() << "this machine has a camera";
    const QLabel& message = capture->manager().noWebcam();
    EXPECT_EQ(message.text(), "No camera found");
    EXPECT_TRUE(message.isVisibleTo(&capture->panel()));
    choose("showHideiSight:");
    EXPECT_FALSE(capture->isVisible());
}

} // namespace
