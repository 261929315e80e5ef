#include "platform/LoadableModule.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QtDebug>

namespace kelvane {

QString LoadableModule::directory() {
    // The program's own file, links resolved: an updated install switches its `current` link, but a
    // running version keeps loading the modules that were built with it.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(program).absolutePath() + QStringLiteral("/../lib/kelvane");
}

void* LoadableModule::entry(const char* name) {
    static QMutex mutex;
    static QHash<QByteArray, void*> loaded; // null: tried and failed
    const QMutexLocker lock(&mutex);
    const QByteArray key(name);
    if (auto it = loaded.constFind(key); it != loaded.constEnd())
        return it.value();

    // An absolute path: the loader searches no other folder.
    const QString file =
        QFileInfo(directory() + QStringLiteral("/kelvane-") + QString::fromLatin1(key) + QStringLiteral(".so"))
            .absoluteFilePath();
    QLibrary library(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    void* object = nullptr;
    if (!QFileInfo(file).isFile()) {
        qWarning().noquote() << "module" << key << "not found at" << file;
    } else if (!library.load()) {
        qWarning().noquote() << "module" << key << "not loaded:" << library.errorString();
    } else if (auto entryPoint = reinterpret_cast<void* (*)()>(library.resolve("kelvane_module_entry"))) {
        object = entryPoint();
    } else {
        qWarning().noquote() << "module" << key << "has no entry point";
    }
    loaded.insert(key, object);
    return object;
}

} // namespace kelvane
