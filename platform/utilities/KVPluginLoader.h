// KVPluginLoader: a class, or a new instance of it, from a plug-in in a plug-ins folder.
#pragma once

#include <QString>

#include <memory>

class QObject;
struct QMetaObject;

// A plug-in is a Qt plug-in library (its root object's class is the class it defines) named by
// its file name within the folder. A name that is empty, ".", "..", or holds a path separator is
// refused, so a plug-in is never looked for outside its folder. The "newer systems only" flag is
// kept for callers: this system counts as the newest, so it never refuses a plug-in.
class KVPluginLoader {
public:
    // The class named `className` that the plug-in defines, or nullptr (no such plug-in, it
    // does not load, or its class has another name). Loading keeps the plug-in's code in the
    // process.
    static const QMetaObject* extractClassFromPlugIn(const QString& plugIn, bool leopardOnly,
                                                     const QString& path,
                                                     const QString& className);
    // A new instance of that class made with its invokable constructor without arguments,
    // owned by the caller; nullptr when there is no class or it cannot be made.
    static std::unique_ptr<QObject> loadPlugIn(const QString& plugIn, bool leopardOnly,
                                               const QString& path, const QString& className);
    static std::unique_ptr<QObject> loadLeopardOnlyPlugIn(const QString& plugIn,
                                                          const QString& path,
                                                          const QString& className);
    // The same in the program's own plug-ins folder ("PlugIns" beside the program).
    static std::unique_ptr<QObject> loadLeopardOnlyPlugIn(const QString& plugIn,
                                                          const QString& className);
    static const QMetaObject* extractClassFromLeopardOnlyPlugIn(const QString& plugIn,
                                                                const QString& path,
                                                                const QString& className);
    static const QMetaObject* extractClassFromLeopardOnlyPlugIn(const QString& plugIn,
                                                                const QString& className);

    // The program's own plug-ins folder.
    static QString builtInPlugInsPath();
};
