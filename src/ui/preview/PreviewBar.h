#pragma once

#include <QWidget>

class QLabel;

namespace kelvane {

class PreviewBarButton;
class ScreenshotPreview;

// The preview bar of an image: the hint, the colour last picked, the eyedropper and the way into
// markup.
class PreviewBar : public QWidget {
    Q_OBJECT
public:
    explicit PreviewBar(ScreenshotPreview& preview, QWidget* parent = nullptr);

    QLabel* hint() const { return m_hint; }
    QLabel* picked() const { return m_picked; }
    PreviewBarButton* eyedropperButton() const { return m_eyedropper; }
    PreviewBarButton* markupButton() const { return m_markup; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    ScreenshotPreview& m_preview;
    QLabel* m_hint;
    QLabel* m_swatch;
    QLabel* m_picked;
    PreviewBarButton* m_eyedropper;
    PreviewBarButton* m_markup;
};

} // namespace kelvane
