// Another program for the end-to-end tests, on the test's X server:
//   source <file> <x> <y>  a window "Drag Source" that drags the file when pressed and moved
//   target <x> <y>         a window "Drop Target" that takes any drop and prints its files
//   clipboard              prints the files on the clipboard, one a line, then quits
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Source : public QWidget {
public:
    explicit Source(QString file) : m_file(std::move(file)) { setWindowTitle(QStringLiteral("Drag Source")); }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || (event->position().toPoint() - m_press).manhattanLength() < 8)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        print(QStringLiteral("drag ended %1").arg(int(action)));
    }

private:
    QString m_file;
    QPoint m_press;
};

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
    std::unique_ptr<QWidget> window;
    if (mode == QLatin1String("source"))
        window = std::make_unique<Source>(args.value(1));
    else if (mode == QLatin1String("target"))
        window = std::make_unique<Target>();
    else
        return 2;
    const int at = mode == QLatin1String("source") ? 2 : 1;
    window->setGeometry(args.value(at).toInt(), args.value(at + 1).toInt(), 200, 160);
    window->show();
    print(QStringLiteral("ready"));
    return app.exec();
}
