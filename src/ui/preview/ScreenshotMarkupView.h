#pragma once

#include <QWidget>

class QStackedWidget;
class QVariantAnimation;

namespace kelvane {

class MarkupBar;
class MarkupCanvas;
class PreviewBar;
class PreviewTextCard;
class ScreenshotPreview;

// The preview window: the item large (its image with the marks, or the text card) and below it
// the preview bar or the markup bar. Frameless and above other windows; translucent only when the
// desktop can blend it.
class ScreenshotMarkupView : public QWidget {
    Q_OBJECT
public:
    ScreenshotMarkupView(ScreenshotPreview& preview, bool translucent, QWidget* parent = nullptr);

    MarkupCanvas* canvas() const { return m_canvas; }
    PreviewTextCard* textCard() const { return m_textCard; }
    MarkupBar* markupBar() const { return m_markupBar; }
    PreviewBar* previewBar() const { return m_previewBar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    // The bar that takes the place of the other springs into view.
    void springIn(QWidget* bar);

    ScreenshotPreview& m_preview;
    bool m_translucent;
    QStackedWidget* m_content;
    MarkupCanvas* m_canvas;
    PreviewTextCard* m_textCard;
    MarkupBar* m_markupBar;
    PreviewBar* m_previewBar;
    bool m_markupShown = false;
    QVariantAnimation* m_barSwap;
};

} // namespace kelvane
