#pragma once

#include "core/explorer/thumbnails/PreviewPanel.h"

#include <QWidget>

class QLabel;
class QMimeType;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;

namespace kelvane {

class PdfPagesView;
class QuickLookPreviewService;
class Workspace;

// The preview window: a picture fitted to the window, the pages of a PDF, the start of a text
// file, or for anything else the item's icon and facts. Keys pressed in it go to the preview
// service first, so the arrows move the explorer's focus and the window follows.
class PreviewWindow : public QWidget, public PreviewPanel {
    Q_OBJECT
public:
    enum class Content { None, Image, Pdf, Text, Facts };

    PreviewWindow(QuickLookPreviewService& service, Workspace& workspace, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Makes the shared preview service create its window from this class on first use.
    static void installAsSharedPanel();

    bool isPanelVisible() const override { return isVisible(); }
    void showItem(const QString& path) override;
    void orderOut() override { hide(); }

    // None while a picture is still being decoded.
    Content content() const { return m_content; }
    const QString& shownPath() const { return m_path; }
    int pdfPageCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class FittedImage;

    void load(const QString& path);
    void loadImage(const QString& path, const QMimeType& mime);
    void loadOther(const QString& path, const QMimeType& mime);
    bool loadText(const QString& path);
    void loadFacts(const QString& path);
    void watchKeys(QWidget* widget);

    QuickLookPreviewService& m_service;
    Workspace& m_workspace;
    QStackedWidget* m_stack = nullptr;
    FittedImage* m_image = nullptr;
    QScrollArea* m_pdfScroll = nullptr;
    PdfPagesView* m_pdf = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QWidget* m_facts = nullptr;
    QLabel* m_factsIcon = nullptr;
    QLabel* m_factsName = nullptr;
    QLabel* m_factsDetails = nullptr;
    Content m_content = Content::None;
    QString m_path;
    quint64 m_loads = 0; // raised by every item shown, so a decode that arrives late is dropped
};

} // namespace kelvane
