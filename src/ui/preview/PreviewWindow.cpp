/*
 * Shows one item at a time in a window whose stacked pages are a blank, a picture, a PDF, plain
 * text, and an icon with facts. A call to showItem records the path and runs load, which empties
 * the former content and picks a loader by MIME type; a loader that gets nothing hands on to the
 * next, down to the facts page. Pictures are decoded on a worker thread and come back later, so
 * m_loads tells whether a result still belongs to the item on show. Key presses are offered to the
 * preview service before the window or its children use them.
 */
#include "ui/preview/PreviewWindow.h"

#include "core/common/ProcessPools.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/ImageFiles.h"
#include "platform/Workspace.h"
#include "ui/preview/PdfPagesView.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>

namespace kelvane {

namespace {
constexpr int kImageMaxSide = 2048;
// Two limits for text: the larger one is passed on to the file read, the smaller one cuts what is
// displayed. Of a 2 MiB file, the first 524288 bytes are shown.
constexpr qint64 kTextPreviewBytes = 512 * 1024;
constexpr qint64 kTextFileBytes = 16 * 1024 * 1024;
constexpr int kFactsIconSize = 128;

// One picture at a time: only the last one asked for is shown.
QThreadPool& decodePool() {
    // Made on first use and held by a plain pointer, so no static destructor takes the pool down
    // at exit; stopping it is left to stopWithApplication.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        // With a single thread, later requests wait in the queue, where loadImage can still clear
        // them.
        made->setMaxThreadCount(1);
        made->setObjectName(QStringLiteral("com.kelvane.quicklook"));
        stopWithApplication(*made);
        return made;
    }();
    return *pool;
}
} // namespace

// The picture scaled down (never up) to fit the window, centred.
class PreviewWindow::FittedImage : public QWidget {
public:
    using QWidget::QWidget;

    // A null image is allowed and empties the view, since paintEvent then draws nothing.
    void setImage(const QImage& image) {
        m_image = image;
        update();
    }
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture keeps its own size unless one side is too long. 2000 by 1000 in a 760 by 560
        // window is drawn at 760 by 380, while 300 by 200 stays as it is.
        QSize size = m_image.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

PreviewWindow::PreviewWindow(QuickLookPreviewService& service, Workspace& workspace, QWidget* parent)
    : QWidget(parent, Qt::Window), m_service(service), m_workspace(workspace) {
    // Closing the preview must not end the application when no other window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    resize(760, 560);

    m_stack = new QStackedWidget(this);
    // The blank page has to be added first: loadImage selects it by index 0.
    m_stack->addWidget(new QWidget(m_stack));

    m_image = new FittedImage(m_stack);
    m_stack->addWidget(m_image);

    m_pdfScroll = new QScrollArea(m_stack);
    // The page view follows the width of the scroll area instead of keeping a size of its own.
    m_pdfScroll->setWidgetResizable(true);
    m_pdf = new PdfPagesView(m_pdfScroll);
    m_pdfScroll->setWidget(m_pdf);
    m_stack->addWidget(m_pdfScroll);

    m_text = new QPlainTextEdit(m_stack);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_stack->addWidget(m_text);

    m_facts = new QWidget(m_stack);
    auto* factsLayout = new QVBoxLayout(m_facts);
    factsLayout->addStretch();
    // Goes over the addresses of the three members, so each label is created and stored in one
    // pass; comparing the address leaves word wrap off for the icon alone.
    for (QLabel** label : {&m_factsIcon, &m_factsName, &m_factsDetails}) {
        *label = new QLabel(m_facts);
        (*label)->setAlignment(Qt::AlignCenter);
        // File names and details are outside text.
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setWordWrap(label != &m_factsIcon);
        factsLayout->addWidget(*label);
    }
    QFont bold = m_factsName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_factsName->setFont(bold);
    factsLayout->addStretch();
    m_stack->addWidget(m_facts);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // A focused child gets a key press before the window does, and the text view and scroll area
    // use the arrows to scroll. Filtering them here lets the service have the key first. A new
    // page that can take the focus needs to be added to this list.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_stack), static_cast<QWidget*>(m_image), static_cast<QWidget*>(m_pdfScroll),
          m_pdfScroll->viewport(), static_cast<QWidget*>(m_pdf), static_cast<QWidget*>(m_text),
          m_text->viewport(), m_facts})
        watchKeys(widget);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::installAsSharedPanel() {
    QuickLookPreviewService::shared().setPanelFactory([]() -> PreviewPanel* {
        // Kept until the program ends, like the service.
        return new PreviewWindow(QuickLookPreviewService::shared(), Workspace::system());
    });
}

int PreviewWindow::pdfPageCount() const {
    return m_pdf->pageCount();
}

// The content is replaced before the window is shown, so it does not open on the former item. It
// is centred only when it was hidden: stepping through items leaves a visible window where the
// user put it.
void PreviewWindow::showItem(const QString& path) {
    m_path = path;
    load(path);
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // A 760 by 560 window on a free area of 1920 by 1040 starting at 0,0 goes to 580,240.
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
    }
    raise();
    activateWindow();
}

void PreviewWindow::load(const QString& path) {
    const QFileInfo info(path);
    setWindowTitle(info.fileName());
    // All views are emptied whichever one comes next, so nothing of the former item is left behind
    // on a hidden page.
    m_image->setImage({});
    m_pdf->clear();
    m_text->clear();
    // Raised for every kind of item, not just pictures: a late picture must not replace a PDF or
    // text opened after it.
    ++m_loads;

    QMimeDatabase mimes;
    // Folders and missing paths get an invalid type, which takes loadOther straight to the facts.
    const QMimeType mime = info.isFile() ? mimes.mimeTypeForFile(info) : QMimeType();
    if (mime.isValid() && mime.name().startsWith(QLatin1String("image/")))
        loadImage(path, mime);
    else
        loadOther(path, mime);
}

void PreviewWindow::loadImage(const QString& path, const QMimeType& mime) {
    // Decoded off the UI thread: a large picture may wait its turn for the decode budget. The
    // window stays blank until it arrives; a picture that gives nothing is shown as any file.
    m_content = Content::None;
    m_stack->setCurrentIndex(0);
    const quint64 load = m_loads;
    auto* decoding = new QFutureWatcher<QImage>(this);
    // Connected before the future is set, so the end of even a very quick decode is noticed.
    connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding, load, path, mime] {
        decoding->deleteLater();
        // Checked before the result is read, because a decode cleared from the queue may have
        // none.
        if (load != m_loads)
            return;
        const QImage image = decoding->result();
        // An image type that also inherits from text/plain can still end up as text here.
        if (image.isNull()) {
            loadOther(path, mime);
            return;
        }
        m_image->setImage(image);
        m_content = Content::Image;
        m_stack->setCurrentWidget(m_image);
    });
    // Pictures asked for before and not started yet would never be seen.
    decodePool().clear();
    decoding->setFuture(
        runOnPool(decodePool(), [path] { return ThumbnailRenderer::decodeImage(path, kImageMaxSide); }));
}

// Tries the richest view first: PDF, then text, then facts. A failed PDF or text load falls
// through instead of leaving the window empty. Since inherits follows parent types, an HTML file
// counts as plain text too.
void PreviewWindow::loadOther(const QString& path, const QMimeType& mime) {
    if (mime.isValid()) {
        if (mime.inherits(QStringLiteral("application/pdf")) && m_pdf->load(path)) {
            m_content = Content::Pdf;
            m_stack->setCurrentWidget(m_pdfScroll);
            return;
        }
        if (mime.inherits(QStringLiteral("text/plain")) && loadText(path))
            return;
    }
    loadFacts(path);
}

// Returns false, with the page and m_content untouched, when the file can't be read; loadOther
// then shows the facts.
bool PreviewWindow::loadText(const QString& path) {
    const auto bytes = readRegularFile(path, kTextFileBytes);
    if (!bytes)
        return false;
    m_text->setPlainText(QString::fromUtf8(bytes->left(kTextPreviewBytes)));
    m_content = Content::Text;
    m_stack->setCurrentWidget(m_text);
    return true;
}

// The last resort, which always ends with a page on show. For a path that no longer exists the
// details stay empty and the name remains.
void PreviewWindow::loadFacts(const QString& path) {
    const QFileInfo info(path);
    const QImage icon = m_workspace.iconForFile(path, kFactsIconSize);
    // A null icon clears the label, or the former item's icon would stay beside the new name.
    m_factsIcon->setPixmap(icon.isNull() ? QPixmap() : QPixmap::fromImage(icon));
    m_factsName->setText(info.fileName());

    QStringList details;
    if (info.exists()) {
        QMimeDatabase mimes;
        // The type is taken from the file name alone here, so the contents aren't read just for a
        // description.
        const QMimeType mime = info.isDir() ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                            : mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        if (!mime.comment().isEmpty())
            details.append(mime.comment());
        // Folders get no size line, only their type and date.
        if (info.isFile())
            details.append(QLocale().formattedDataSize(info.size()));
        details.append(QLocale().toString(info.lastModified(), QLocale::LongFormat));
    }
    m_factsDetails->setText(details.join(QLatin1Char('\n')));
    m_content = Content::Facts;
    m_stack->setCurrentWidget(m_facts);
}

void PreviewWindow::watchKeys(QWidget* widget) {
    widget->installEventFilter(this);
}

// Returning true ends the press before the child sees it. A press the service declines goes to the
// child, and if the child ignores it, on to its parents, so the service can be asked more than
// once about one press.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_service.handlePanelKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the presses that reach the window itself, which its own event filter doesn't cover.
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (m_service.handlePanelKey(event->key(), event->modifiers()))
        return;
    QWidget::keyPressEvent(event);
}

} // namespace kelvane
