// The camera window: its session and cameras, the frame it holds, the countdown and the shot.
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/inspector/DrawnDrawing.h"
#include "tests/inspector/FakeCameraBackend.h"
#include "tests/support/TestSupport.h"

#include "inspector/media/CameraModule.h"
#include "inspector/media/KvQtCapture.h"
#include "inspector/media/KvQtCaptureManager.h"
#include "inspector/media/ScreenFlash.h"

#include "model/database/DrawingAccess.h"
#include "model/images/KVImage.h"
#include "model/elements/plDatabaseElement.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/services/UndoManager.h"
#include "model/style/StyleAccess.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace {

using pwtest::FakeCameraBackend;
using pwtest::solidImage;
using pwtest::videoFrameOf;

// Drives the camera window with a fake backend, recording sound players and a manually advanced
// clock, so that frames, failures and countdown steps come when a test asks for them. The manager
// holds the latest delivered frame; a shot counts down and then inserts that frame into the
// current document, while getImage takes it at once. The window owns the backend, and the fixture
// keeps a plain pointer to it for delivering frames and reading counts. The closing tests go
// through the camera module instead of the fake. Flash windows are found by object name among the
// visible top-level widgets.
int flashWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(pw::ScreenFlash::WindowName) &&
            widget->isVisible())
            ++count;
    return count;
}

class KvQtCaptureTest : public DocumentCommandsFixture {
public:
    // The clock becomes the current timer source before the window is built, and the same clock
    // stamps the recorded sounds.
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        pf::TimerSource::setCurrent(&clock);
        auto backend = std::make_unique<FakeCameraBackend>();
        // Taken before the move below, which leaves the unique_ptr empty. It is valid only as long
        // as the window lives.
        camera = backend.get();
        capture = std::make_unique<KvQtCapture>(
            std::move(backend),
            std::make_unique<pwtest::RecordingSoundPlayer>("shot", clock, played),
            std::make_unique<pwtest::RecordingSoundPlayer>("click", clock, played));
        capture->setDocument(&document->myDocument());
        startClean();
    }
    void TearDown() override {
        clock.advance(1.0); // a flash still on screen fades on this clock
        // The window goes before the timer source is cleared and the document torn down, as it
        // works with both.
        capture.reset();
        pf::TimerSource::setCurrent(nullptr);
        DocumentCommandsFixture::TearDown();
    }

    KvQtCaptureManager& manager() { return capture->manager(); }
    // Elements in the drawing, deleted slots left out.
    int elementCount() { return int(pw::elementCount(database())); }
    // Advances by the whole countdown in one go, three steps of one second, which lands exactly on
    // the moment of the shot.
    void shootAndWait() {
        manager().shot();
        clock.advance(KvQtCaptureManager::CountdownFrom * KvQtCaptureManager::CountdownStep);
    }

    // The clock and the sound list are handed to the players inside the window, so they are
    // declared before it and destroyed after it.
    pf::ManualTimerSource clock;
    std::vector<std::string> played;
    FakeCameraBackend* camera = nullptr;
    std::unique_ptr<KvQtCapture> capture;
};

TEST_F(KvQtCaptureTest, OneSessionAndACameraPerShowingWhoeverShowsOrHides) {
    capture->show();
    EXPECT_TRUE(camera->hasCamera());
    capture->hide();
    EXPECT_FALSE(camera->hasCamera()) << "released on hide";
    capture->showHide();
    EXPECT_TRUE(capture->isVisible());
    capture->panel().close(); // the window's own close button
    EXPECT_FALSE(camera->hasCamera());
    capture->panel().show();
    capture->panel().show(); // shown again while shown: no second camera
    // The window was shown three times (show, showHide and the panel's own show) and hidden twice
    // (hide and close). One session serves all of them, and the third camera is still open here.
    EXPECT_EQ(camera->sessions, 1);
    EXPECT_EQ(camera->camerasOpened, 3);
    EXPECT_EQ(camera->camerasReleased, 2);
}

TEST_F(KvQtCaptureTest, WithoutACameraTheMessageShowsAndAShotInsertsNothing) {
    capture->show();
    // Gives the first showing a frame, so that the check below can tell it was dropped.
    camera->deliver(videoFrameOf(solidImage({64, 48}, Qt::green)));
    capture->hide();
    camera->startProblem = QStringLiteral("No camera found");
    capture->show();
    // isVisibleTo asks whether the label would show if the panel did, so the answer does not
    // depend on the state of the panel itself.
    EXPECT_TRUE(manager().noWebcam().isVisibleTo(&capture->panel()));
    EXPECT_EQ(manager().noWebcam().text(), "No camera found");
    EXPECT_FALSE(manager().holdsFrame()) << "the earlier showing's frame is dropped";

    // The countdown and its sounds run even without a frame. Only the insertion is left out, and
    // with it the undo step.
    shootAndWait();
    EXPECT_EQ(played, (std::vector<std::string>{"click@0.0", "click@1.0", "click@2.0", "shot@3.0"}));
    EXPECT_EQ(elementCount(), 0);
    EXPECT_FALSE(document->undoManager().canUndo());

    camera->startProblem.clear();
    // The camera is started on showing, so clearing the problem takes effect only after a hide and
    // a new show.
    capture->hide();
    capture->show();
    EXPECT_FALSE(manager().noWebcam().isVisibleTo(&capture->panel())) << "a good start hides it";
}

TEST_F(KvQtCaptureTest, ACameraFailingLaterShowsItsErrorAndDropsTheFrame) {
    capture->show();
    camera->deliver(videoFrameOf(solidImage({64, 48}, Qt::green)));
    camera->failLater(QStringLiteral("Device busy"));
    // Runs pending events, so that a failure arriving through the event loop is handled before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager().noWebcam().text(), "Device busy");
    EXPECT_TRUE(manager().noWebcam().isVisibleTo(&capture->panel()));
    EXPECT_FALSE(manager().holdsFrame());
}

TEST_F(KvQtCaptureTest, OfTwoFramesOnlyTheLaterIsHeldAndShot) {
    capture->show();
    camera->deliver(videoFrameOf(solidImage({40, 30}, Qt::red)));
    camera->deliver(videoFrameOf(solidImage({40, 30}, Qt::blue)));
    // Takes the held frame directly, without a countdown.
    manager().getImage();
    settle();
    // Stops the test here if nothing was inserted, because the next lines read element 0.
    ASSERT_EQ(elementCount(), 1);
    const QImage inserted =
        pw::styleFillImage(*pw::elementAt(database(), 0)->attribute())->NSImage().qImage();
    EXPECT_EQ(inserted.pixelColor(20, 15), QColor(Qt::blue));
}

TEST_F(KvQtCaptureTest, CountdownStepsOnTheClock) {
    capture->show();
    camera->deliver(videoFrameOf(solidImage({40, 30}, Qt::red)));
    struct Step {
        double at;
        const char* digit; // nullptr: hidden
        bool buttonShown;
        int elements;
        int flashes;
    };
    // At 3.0 the digit goes, the button returns, the picture is inserted and the flash appears,
    // all in the same step. The flash is still up at 3.25 and gone by 3.35.
    const Step steps[] = {
        {0.0, "3", false, 0, 0},     {0.5, "3", false, 0, 0},     {1.0, "2", false, 0, 0},
        {2.0, "1", false, 0, 0},     {3.0, nullptr, true, 1, 1},  {3.25, nullptr, true, 1, 1},
        {3.35, nullptr, true, 1, 0},
    };
    manager().shot();
    manager().shot(); // a second press while counting changes nothing
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        // The table holds absolute times, so the clock moves by the difference: from 2.0 to 3.0 it
        // advances 1.0.
        clock.advance(step.at - clock.now());
        QLabel& digit = manager().countDownText();
        EXPECT_EQ(digit.isVisibleTo(&capture->panel()), step.digit != nullptr);
        if (step.digit) {
            EXPECT_EQ(digit.text(), step.digit);
        }
        EXPECT_EQ(manager().shotButton().isVisibleTo(&capture->panel()), step.buttonShown);
        EXPECT_EQ(elementCount(), step.elements);
        // Compared as some or none, so the number of flash windows does not matter.
        EXPECT_EQ(flashWindows() > 0, step.flashes > 0);
    }
    // Also covers the second press, which would have added clicks had it started another
    // countdown.
    EXPECT_EQ(played, (std::vector<std::string>{"click@0.0", "click@1.0", "click@2.0", "shot@3.0"}));
}

TEST_F(KvQtCaptureTest, ACountdownAcrossAHideStillShootsAndNoDocumentDropsTheShot) {
    capture->show();
    camera->deliver(videoFrameOf(solidImage({40, 30}, Qt::red)));
    manager().shot();
    // The hide falls halfway between the second and third clicks, and the rest of the countdown
    // then runs while hidden.
    clock.advance(1.5);
    capture->hide();
    clock.advance(1.5);
    // Hiding keeps the held frame, so the shot still has a picture to insert.
    EXPECT_EQ(elementCount(), 1) << "shot from the frame held";

    capture->setDocument(nullptr);
    shootAndWait();
    EXPECT_EQ(elementCount(), 1);
    capture->setDocument(&document->myDocument());
    // The window is not told that its document is gone. With no drawing left to count in, this
    // part passes by getting through the whole countdown without a crash.
    document.reset(); // a document that went away is no target either
    shootAndWait();
}

// A camera frame is stored top row first; the element must show it that way on the page.
TEST_F(KvQtCaptureTest, AFrameIsInsertedUprightUnmirroredInItsShape) {
    // With only one quarter red, a vertical flip would move it to the bottom left and a mirroring
    // to the top right. Both of those places are sampled below.
    QImage frame = solidImage({640, 480}, Qt::blue);
    QPainter(&frame).fillRect(0, 0, 320, 240, Qt::red); // the top left quarter
    capture->show();
    camera->deliver(videoFrameOf(frame));
    manager().getImage();
    settle();
    ASSERT_EQ(elementCount(), 1);
    const pf::Rect bounds = pw::elementAt(database(), 0)->bounds();
    EXPECT_NEAR(bounds.size.width / bounds.size.height, 4.0 / 3.0, 1e-3);
    document->setSelectedElements({});
    const pf::Size page = document->documentProperty().documentSize();
    // The image is as large as the page, one pixel per point, so the element's bounds can be used
    // as pixel positions.
    const QImage drawn = pwtest::drawnDrawing(database(), int(page.width), int(page.height));
    drawn.save(QString::fromStdString(pwtest::outputPath("captured-frame-on-page.png")));
    // Takes fractions of the element's width and height. A quarter in from the left and the top is
    // the middle of the red quarter.
    const auto at = [&](float fx, float fy) {
        return drawn.pixelColor(int(bounds.origin.x + bounds.size.width * fx),
                                int(bounds.origin.y + bounds.size.height * fy));
    };
    EXPECT_EQ(at(0.25f, 0.25f), QColor(Qt::red)) << "top left";
    EXPECT_EQ(at(0.75f, 0.25f), QColor(Qt::blue)) << "top right";
    EXPECT_EQ(at(0.25f, 0.75f), QColor(Qt::blue)) << "bottom left";
}

TEST_F(KvQtCaptureTest, PictureOfThePanelMidCountdown) {
    QImage scene(320, 240, QImage::Format_ARGB32_Premultiplied);
    scene.fill(QColor(120, 170, 220));
    {
        // The block ends the painter before the scene is handed to the camera.
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(0, 170, 320, 70, QColor(90, 150, 70));
        painter.setBrush(QColor(250, 210, 60));
        painter.drawEllipse(QPointF(250, 60), 30, 30);
    }
    capture->show();
    // The scene is given both as the picture on show and as the delivered frame.
    camera->showPicture(scene);
    camera->deliver(videoFrameOf(scene));
    manager().shot();
    // One step in, so the digit is "2" and the button is still hidden.
    clock.advance(1.0);
    capture->panel().resize(360, 320);
    const QImage shot = capture->panel().grab().toImage();
    shot.save(QString::fromStdString(pwtest::outputPath("camera-panel-countdown.png")));
    EXPECT_EQ(manager().countDownText().text(), "2");
    EXPECT_FALSE(manager().shotButton().isVisibleTo(&capture->panel()));
}

// Run under `make test BUILD=build-tsan SANITIZE=thread` to see the hand-over checked.
TEST_F(KvQtCaptureTest, FramesFromAnotherThreadDuringSnapshots) {
    capture->setDocument(nullptr); // the shots are converted, then dropped
    capture->show();
    std::atomic<bool> done{false};
    // The frames are built before the thread starts, so the producer only hands over shared
    // pointers to finished frames and takes them in turn.
    std::vector<std::shared_ptr<const pw::CameraFrame>> frames;
    for (QColor colour : {Qt::red, Qt::green, Qt::blue})
        frames.push_back(videoFrameOf(solidImage({16, 12}, colour)));
    std::thread producer([&] {
        for (int i = 0; i < 500; ++i)
            camera->deliver(frames[size_t(i) % frames.size()]);
        done = true;
    });
    int snapshots = 0;
    // Keeps taking snapshots while frames arrive, and takes at least one even if the producer has
    // finished before the loop begins.
    while (!done || snapshots == 0) {
        manager().getImage();
        ++snapshots;
    }
    // Must come before the function ends, because the thread uses local variables by reference and
    // destroying a joinable std::thread terminates the program.
    producer.join();
    EXPECT_TRUE(manager().holdsFrame());
}

TEST(QtCameraBackendTest, WithoutACameraItSaysSoAndKeepsNoCamera) {
    // Uses the camera module's own backend, so the outcome depends on the machine. With a camera
    // present the test is skipped.
    KvQtCapture capture(pw::cameraModule().camera(), std::make_unique<pwtest::SilentSoundPlayer>(),
                        std::make_unique<pwtest::SilentSoundPlayer>());
    capture.show();
    if (capture.manager().backend().hasCamera())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_EQ(capture.manager().noWebcam().text(), "No camera found");
    EXPECT_TRUE(capture.manager().noWebcam().isVisibleTo(&capture.panel()));
    capture.hide();
    capture.show();
    // The session is there after a hide and a second show, even though no camera was found.
    EXPECT_TRUE(capture.manager().backend().hasSession());
}

TEST(QtCameraBackendTest, WithoutItsModuleTheWindowSaysSoAndKeepsNoCamera) {
    // Nothing can be loaded from this path, yet the module object must still supply a backend and
    // sounds that the window can be built with.
    const pw::CameraModule media = pw::loadCameraModule(QStringLiteral("/nonexistent/camera.so"));
    KvQtCapture capture(media.camera(), media.sound(QStringLiteral("shot"), QByteArray()),
                        media.sound(QStringLiteral("click"), QByteArray()));
    capture.show();
    EXPECT_EQ(capture.manager().noWebcam().text(), "The camera support could not be loaded");
    EXPECT_TRUE(capture.manager().noWebcam().isVisibleTo(&capture.panel()));
    capture.hide();
    // The second showing must end the same way, with the message visible and no camera.
    capture.show();
    EXPECT_FALSE(capture.manager().backend().hasCamera());
    EXPECT_TRUE(capture.manager().noWebcam().isVisibleTo(&capture.panel()));
}

} // namespace
