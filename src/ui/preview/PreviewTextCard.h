#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

class ScreenshotPreview;

// A text item in the preview: the text, selectable, its length and "Copy Text".
class PreviewTextCard : public QWidget {
    Q_OBJECT
public:
    explicit PreviewTextCard(ScreenshotPreview& preview, QWidget* parent = nullptr);

    QLabel* countLabel() const { return m_count; }
    QPushButton* copyButton() const { return m_copy; }

private:
    void sync();

    ScreenshotPreview& m_preview;
    QPlainTextEdit* m_text;
    QLabel* m_count;
    QPushButton* m_copy;
};

} // namespace kelvane
