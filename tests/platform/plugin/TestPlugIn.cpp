// A plug-in for the plug-in loader's tests: its root class can be made again by name.
#include <QObject>
#include <QtPlugin>

class TestPlugInGreeter : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.plotwright.TestPlugIn")

public:
    Q_INVOKABLE TestPlugInGreeter() { setObjectName(QStringLiteral("made by the plug-in")); }
};

#include "TestPlugIn.moc"
