// Another program for the end-to-end tests, on the test's X server:
//   source <file> <x> <y>  a window "Drag Source" that drags the file when pressed and moved
//   promise <name> <S|E|F> <x> <y>
//                          a window "Promise Source" that drags a file it writes only once dropped,
//                          through the X direct-save protocol, as archive managers do: `name` is
//                          the name it suggests; with E or F it writes part of the file, then
//                          answers it cannot write there (F, giving a 32 x 24 picture's bytes
//                          instead) or met an error (E); with S it writes a 64 x 48 picture
//   image <x> <y>          a window "Image Source" that drags a 40 x 30 picture, no file
//   target <x> <y>         a window "Drop Target" that takes any drop and prints its files
//   keys <x> <y>           a window "Key Target" that prints the keys it receives
//   pair <x> <y>           two windows, "Other One" and "Other Two", side by side
//   clipboard              prints the files on the clipboard, one a line, then quits
//   clipboard-image        prints the size of the picture on the clipboard ("640x400"), then quits
//   copy-image <file>      puts the PNG file's bytes on the clipboard as a picture without a file,
//                          as a desktop's screenshot tool does, and serves it until ended
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A window that drags what `makeData` gives when pressed and moved; `started` runs once the drag
// has begun.
class Source : public QWidget {
public:
    Source(const QString& title, std::function<QMimeData*()> makeData, std::function<void()> started = {})
        : m_makeData(std::move(makeData)), m_started(std::move(started)) {
        setWindowTitle(title);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || (event->position().toPoint() - m_press).manhattanLength() < 8)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(m_makeData());
        if (m_started)
            QTimer::singleShot(0, this, m_started);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        print(QStringLiteral("drag ended %1").arg(int(action)));
    }

private:
    std::function<QMimeData*()> m_makeData;
    std::function<void()> m_started;
    QPoint m_press;
};

xcb_connection_t* connection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The window that owns the drag selection: the toolkit's drag source window.
xcb_window_t dragOwner() {
    xcb_connection_t* c = connection();
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom("XdndSelection")), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

// The other side of a promised file, as archive managers answer it. The toolkit offers the
// direct-save type but answers only for types named like MIME types, so the requests for the
// drag's types and for the file are answered here: the file is written where the target has put
// its URI on the source window, and the answer is "S", or the one given once part of it is written.
class DirectSaveAnswers : public QAbstractNativeEventFilter {
public:
    explicit DirectSaveAnswers(QByteArray answer) : m_answer(std::move(answer)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request->selection != atom("XdndSelection"))
            return false;
        xcb_connection_t* c = connection();
        if (request->target == atom("TARGETS")) {
            const xcb_atom_t types[] = {atom("TARGETS"), atom("XdndDirectSave0"), atom("application/octet-stream")};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32, 3,
                                types);
        } else if (request->target == atom("XdndDirectSave0")) {
            const QByteArray answer = save(request->owner);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                atom("XdndDirectSave0"), 8, uint32_t(answer.size()), answer.constData());
        } else {
            return false;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
        return true;
    }

private:
    QByteArray save(xcb_window_t source) const {
        xcb_connection_t* c = connection();
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, source, atom("XdndDirectSave0"), XCB_ATOM_ANY, 0, 1024), nullptr);
        const QByteArray uri = reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                                  xcb_get_property_value_length(reply))
                                     : QByteArray();
        std::free(reply);
        const QUrl url = QUrl::fromEncoded(uri);
        // The URI names this machine: file://host/path.
        if (url.scheme() != QLatin1String("file") || url.host() != QSysInfo::machineHostName()) {
            print(QStringLiteral("refused ") + QString::fromUtf8(uri));
            return "F";
        }
        const QString path = url.path();
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 90, 40));
        if (m_answer != "S") {
            QFile part(path);
            if (part.open(QIODevice::WriteOnly))
                part.write("\x89PNG half");
        } else if (!picture.save(path, "PNG")) {
            print(QStringLiteral("could not write ") + path);
            return "E";
        }
        print(QStringLiteral("wrote ") + path);
        return m_answer;
    }

    QByteArray m_answer;
};

// A promised file: the direct-save type, and the bytes that a target that cannot be written for
// asks for instead (the toolkit answers that request).
QMimeData* promiseData() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("XdndDirectSave0"), {});
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 200));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.save(&bytes, "PNG");
    data->setData(QStringLiteral("application/octet-stream"), bytes.data());
    return data;
}

// The suggested name goes onto the source window once the drag has taken the selection.
void suggestName(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, dragOwner(), atom("XdndDirectSave0"), atom("text/plain"),
                        8, uint32_t(bytes.size()), bytes.constData());
    xcb_flush(connection());
}

class Target : public QWidget {
public:
    Target() {
        setWindowTitle(QStringLiteral("Drop Target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        QStringList what;
        for (const QUrl& url : event->mimeData()->urls())
            what << url.toLocalFile();
        if (what.isEmpty())
            what << QString::fromUtf8(event->mimeData()->data(QStringLiteral("text/uri-list")).toPercentEncoding("/:"));
        print(QStringLiteral("dropped ") + what.join(QLatin1Char(' ')));
        event->acceptProposedAction();
    }
};

class KeyTarget : public QWidget {
public:
    KeyTarget() { setWindowTitle(QStringLiteral("Key Target")); }

protected:
    void keyPressEvent(QKeyEvent* event) override { report(QStringLiteral("pressed "), event); }
    void keyReleaseEvent(QKeyEvent* event) override { report(QStringLiteral("released "), event); }

private:
    static void report(const QString& what, const QKeyEvent* event) {
        if (!event->isAutoRepeat())
            print(what + QKeySequence(event->key()).toString());
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("clipboard")) {
        // The clipboard's owner answers through the event loop.
        QTimer::singleShot(300, &app, [&app] {
            for (const QUrl& url : QApplication::clipboard()->mimeData()->urls())
                print(url.toLocalFile());
            app.quit();
        });
        return app.exec();
    }
    if (mode == QLatin1String("clipboard-image")) {
        QTimer::singleShot(300, &app, [&app] {
            const QImage picture = QApplication::clipboard()->image();
            if (!picture.isNull())
                print(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
            app.quit();
        });
        return app.exec();
    }
    if (mode == QLatin1String("copy-image")) {
        QFile file(args.value(1));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), file.readAll());
        QApplication::clipboard()->setMimeData(data);
        print(QStringLiteral("copied"));
        return app.exec();
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QWidget> second;
    std::unique_ptr<DirectSaveAnswers> answers;
    int at = 1;
    if (mode == QLatin1String("source")) {
        window = std::make_unique<Source>(QStringLiteral("Drag Source"), [file = args.value(1)] {
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(file)});
            return data;
        });
        at = 2;
    } else if (mode == QLatin1String("promise")) {
        window = std::make_unique<Source>(QStringLiteral("Promise Source"), promiseData,
                                          [name = args.value(1)] { suggestName(name); });
        answers = std::make_unique<DirectSaveAnswers>(args.value(2).toLatin1());
        app.installNativeEventFilter(answers.get());
        at = 3;
    } else if (mode == QLatin1String("image")) {
        window = std::make_unique<Source>(QStringLiteral("Image Source"), [] {
            auto* data = new QMimeData;
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(QColor(30, 160, 90));
            data->setImageData(picture);
            return data;
        });
    } else if (mode == QLatin1String("target")) {
        window = std::make_unique<Target>();
    } else if (mode == QLatin1String("keys")) {
        window = std::make_unique<KeyTarget>();
    } else if (mode == QLatin1String("pair")) {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Other One"));
        second = std::make_unique<QWidget>();
        second->setWindowTitle(QStringLiteral("Other Two"));
        second->setGeometry(args.value(1).toInt() + 220, args.value(2).toInt(), 200, 160);
        second->show();
    } else {
        return 2;
    }
    window->setGeometry(args.value(at).toInt(), args.value(at + 1).toInt(), 200, 160);
    window->show();
    print(QStringLiteral("ready"));
    return app.exec();
}
