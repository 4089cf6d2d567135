// Loading a class and an instance from a plug-in, and the names that are refused.
#include "platform/utilities/KVPluginLoader.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <gtest/gtest.h>

// Loads a real plug-in built for the tests, first its class and then instances of it, through the
// general entry points and the Leopard-only ones. The build supplies the folder and file name as
// macros. A refusal shows as a null pointer, so callers test the result and need no handler.
TEST(KVPluginLoader, LoadsTheClassAndMakesInstances) {
    const QString folder = QStringLiteral(PW_TEST_PLUGIN_DIR);
    const QString name = QStringLiteral(PW_TEST_PLUGIN_NAME);
    const QMetaObject* greeter =
        KVPluginLoader::extractClassFromPlugIn(name, false, folder, "TestPlugInGreeter");
    ASSERT_NE(greeter, nullptr);
    EXPECT_STREQ(greeter->className(), "TestPlugInGreeter");
    // Both entry points must give the very same QMetaObject, so the pointers are compared, not the
    // names.
    EXPECT_EQ(KVPluginLoader::extractClassFromLeopardOnlyPlugIn(name, folder, "TestPlugInGreeter"),
              greeter);

    const std::unique_ptr<QObject> made =
        KVPluginLoader::loadLeopardOnlyPlugIn(name, folder, "TestPlugInGreeter");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectName(), "made by the plug-in");
    // The first instance is still alive here, so a different address proves that a second object
    // was made.
    EXPECT_NE(KVPluginLoader::loadPlugIn(name, false, folder, "TestPlugInGreeter"), made);
}

TEST(KVPluginLoader, RefusesWhatIsNotItsPlugIn) {
    const QString folder = QStringLiteral(PW_TEST_PLUGIN_DIR);
    const QString name = QStringLiteral(PW_TEST_PLUGIN_NAME);
    const QFileInfo located(folder);
    // Three of the names with a path in them do lead to the real plug-in, so it is the form of the
    // name that refuses them, not a file that cannot be found.
    const struct {
        const char* why;
        QString plugIn, path, className;
    } cases[] = {
        {"another class name", name, folder, "SomethingElse"},
        {"no such plug-in", "missing.so", folder, "TestPlugInGreeter"},
        {"a path in the name", "./" + name, folder, "TestPlugInGreeter"},
        {"a folder in the name", located.fileName() + "/" + name, located.path(),
         "TestPlugInGreeter"},
        {"an absolute name", folder + "/" + name, "/", "TestPlugInGreeter"},
        {"empty name", "", folder, "TestPlugInGreeter"},
        {"dot dot", "..", folder, "TestPlugInGreeter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(KVPluginLoader::extractClassFromPlugIn(c.plugIn, false, c.path, c.className),
                  nullptr);
        EXPECT_EQ(KVPluginLoader::loadPlugIn(c.plugIn, false, c.path, c.className), nullptr);
    }
    EXPECT_EQ(KVPluginLoader::loadLeopardOnlyPlugIn(name, "TestPlugInGreeter"), nullptr)
        << "not in the program's own folder";
}
