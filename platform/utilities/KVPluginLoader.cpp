// Loading plug-in classes and instances.
#include "platform/utilities/KVPluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QPluginLoader>

namespace {

// This system counts as the newest the flag distinguishes: nothing is refused for it.
constexpr bool SystemIsNewEnough = true;

// The check matters because QDir::filePath() returns an absolute name unchanged and would let ".."
// climb out of the folder. A null character is refused because system calls end a path there.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

const QMetaObject* KVPluginLoader::extractClassFromPlugIn(const QString& plugIn, bool leopardOnly,
                                                          const QString& path,
                                                          const QString& className) {
    if (leopardOnly && !SystemIsNewEnough)
        return nullptr;
    if (!isPlainFileName(plugIn))
        return nullptr;
    // Destroying this local loader does not unload the library, so the meta-object returned below
    // stays valid after the function ends.
    QPluginLoader loader(QDir(path).filePath(plugIn));
    // instance() loads the library if needed and gives its root object, or nullptr when the file
    // is absent or is not a loadable plug-in.
    QObject* root = loader.instance();
    if (!root)
        return nullptr;
    const QMetaObject* metaObject = root->metaObject();
    // className() includes the namespace, so a class Tool in namespace pf matches only "pf::Tool".
    // The comparison is exact, case included.
    return className == QLatin1String(metaObject->className()) ? metaObject : nullptr;
}

std::unique_ptr<QObject> KVPluginLoader::loadPlugIn(const QString& plugIn, bool leopardOnly,
                                                    const QString& path,
                                                    const QString& className) {
    const QMetaObject* metaObject = extractClassFromPlugIn(plugIn, leopardOnly, path, className);
    if (!metaObject)
        return nullptr;
    // The result is a separate object, not the plug-in's shared root. newInstance() gives nullptr
    // when the class has no matching invokable constructor, which leaves the returned pointer
    // empty.
    return std::unique_ptr<QObject>(metaObject->newInstance());
}

std::unique_ptr<QObject> KVPluginLoader::loadLeopardOnlyPlugIn(const QString& plugIn,
                                                               const QString& path,
                                                               const QString& className) {
    return loadPlugIn(plugIn, true, path, className);
}

// Without a path, the folder is the one from builtInPlugInsPath(); the name check and the class
// comparison apply just the same.
std::unique_ptr<QObject> KVPluginLoader::loadLeopardOnlyPlugIn(const QString& plugIn,
                                                               const QString& className) {
    return loadPlugIn(plugIn, true, builtInPlugInsPath(), className);
}

const QMetaObject* KVPluginLoader::extractClassFromLeopardOnlyPlugIn(const QString& plugIn,
                                                                     const QString& path,
                                                                     const QString& className) {
    return extractClassFromPlugIn(plugIn, true, path, className);
}

const QMetaObject* KVPluginLoader::extractClassFromLeopardOnlyPlugIn(const QString& plugIn,
                                                                     const QString& className) {
    return extractClassFromPlugIn(plugIn, true, builtInPlugInsPath(), className);
}

QString KVPluginLoader::builtInPlugInsPath() {
    // Based on the executable's directory, not the working directory, so the result does not
    // depend on where the program was started.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PlugIns");
}
