// The localisation and logging calls: English keys through Qt's translators, one log category.
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Checks that localizedString looks an English key up through the translators installed on the
// application, and that logMessage hands its text to Qt's message handler. Each test swaps in a
// process-wide hook, a translator or a handler, and takes it out again. The handler is a plain
// function, so what it receives reaches the test through a file-level vector, which the test
// clears first.
class FrenchTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        if (QByteArray(context) == "Plotwright" && QByteArray(sourceText) == "Untitled")
            return QString::fromUtf8("Sans titre");
        // A null string means “no entry here”, so Qt goes on and at last returns the key.
        return {};
    }
    bool isEmpty() const override { return false; }
};

struct Captured {
    QtMsgType type;
    QString category;
    QString message;
};
std::vector<Captured> captured;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    captured.push_back({type, context.category, message});
}

} // namespace

TEST(Localization, EnglishKeyThroughInstalledTranslators) {
    EXPECT_EQ(pf::localizedString("Untitled"), "Untitled");
    FrenchTranslator french;
    QCoreApplication::installTranslator(&french);
    EXPECT_EQ(pf::localizedString("Untitled"), QString::fromUtf8("Sans titre"));
    EXPECT_EQ(pf::localizedString("Quit"), "Quit"); // no translation: the key itself
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(pf::localizedString("Caf\xc3\xa9"), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST(Logging, OneLineInThePlotwrightCategory) {
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    pf::logMessage("Canvas not drawn: \"quoted\"");
    // Put back before the assertions, because a failing ASSERT leaves the test at once.
    qInstallMessageHandler(previous);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].category, "plotwright");
    EXPECT_EQ(captured[0].message, "Canvas not drawn: \"quoted\"");
}
