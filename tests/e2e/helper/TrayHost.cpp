// A StatusNotifier tray of the end-to-end tests' own, on the test's session bus and X server, as
// the desktops that draw tray icons by D-Bus have: it owns org.kde.StatusNotifierWatcher, says a
// host is there, and draws the registered item on a panel window "Tray Host" along the top of
// the screen. Like those hosts it tells the item nothing of its place, and activates it on
// release: a left release on the icon calls Activate(x, y), a right one ContextMenu(x, y).
// Prints "ready" once it owns the watcher, "item <service> <icon name> <pixmap sizes>" for the
// registered item and "activate <x> <y>" for each activation.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QVariant itemProperty(const QString& service, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, kItemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({kItemInterface, name});
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// The largest picture of an a(iiay) list (ARGB32 in network byte order).
QImage largestPixmap(const QVariant& value, QStringList* sizes) {
    QImage best;
    if (!value.canConvert<QDBusArgument>())
        return best;
    const QDBusArgument list = value.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        list.beginStructure();
        list >> width >> height >> bytes;
        list.endStructure();
        sizes->append(QStringLiteral("%1x%2").arg(width).arg(height));
        if (width <= 0 || height <= 0 || bytes.size() < width * height * 4 || width <= best.width())
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + (y * width + x) * 4;
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        best = image;
    }
    list.endArray();
    return best;
}

class Panel : public QWidget {
public:
    static constexpr int kHeight = 28;
    static constexpr int kIcon = 24;

    Panel() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        setWindowTitle(QStringLiteral("Tray Host"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.x(), screen.y(), screen.width(), kHeight);
    }

    // The icon's place on the panel, in the panel's coordinates: two thirds along.
    QRect iconRect() const { return QRect(width() * 2 / 3, (kHeight - kIcon) / 2, kIcon, kIcon); }

    void setItem(const QString& service) {
        m_service = service;
        refresh();
    }
    void refresh() {
        QStringList sizes;
        m_picture = largestPixmap(itemProperty(m_service, QStringLiteral("IconPixmap")), &sizes);
        const QString name = itemProperty(m_service, QStringLiteral("IconName")).toString();
        print(QStringLiteral("item %1 %2 %3")
                  .arg(m_service, name.isEmpty() ? QStringLiteral("-") : name,
                       sizes.isEmpty() ? QStringLiteral("-") : sizes.join(QLatin1Char(','))));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xf0, 0xf0, 0xf0));
        if (!m_picture.isNull())
            painter.drawImage(iconRect().adjusted(1, 1, -1, -1), m_picture);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_service.isEmpty() || !iconRect().contains(event->position().toPoint()))
            return;
        const QPoint at = event->globalPosition().toPoint();
        const bool left = event->button() == Qt::LeftButton;
        QDBusMessage call = QDBusMessage::createMethodCall(
            m_service, kItemPath, kItemInterface, left ? QStringLiteral("Activate") : QStringLiteral("ContextMenu"));
        call.setArguments({at.x(), at.y()});
        QDBusConnection::sessionBus().asyncCall(call);
        print(QStringLiteral("%1 %2 %3").arg(left ? QStringLiteral("activate") : QStringLiteral("menu")).arg(at.x()).arg(at.y()));
    }

private:
    QString m_service;
    QImage m_picture;
};

class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit Watcher(Panel& panel) : m_panel(panel) {}

    QStringList items() const { return m_items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        if (m_items.contains(service))
            return;
        m_items.append(service);
        emit StatusNotifierItemRegistered(service);
        QDBusConnection::sessionBus().connect(service, kItemPath, kItemInterface, QStringLiteral("NewIcon"), this,
                                              SLOT(iconChanged()));
        QMetaObject::invokeMethod(this, [this, service] { m_panel.setItem(service); }, Qt::QueuedConnection);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private slots:
    void iconChanged() { m_panel.refresh(); }

private:
    Panel& m_panel;
    QStringList m_items;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Panel panel;
    panel.show();
    Watcher watcher(panel);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        print(QStringLiteral("no watcher: ") + bus.lastError().message());
        return 1;
    }
    print(QStringLiteral("ready"));
    return app.exec();
}

#include "TrayHost.moc"
