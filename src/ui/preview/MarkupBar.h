#pragma once

#include "core/preview/RackMarkup.h"

#include <QMap>
#include <QWidget>

class QAbstractButton;

namespace kelvane {

class PreviewBarButton;
class ScreenshotPreview;

// The markup bar: the five tools, the palette, "Apply Crop" while a crop is pending, undo,
// "Cancel" and "Save to Hanger".
class MarkupBar : public QWidget {
    Q_OBJECT
public:
    explicit MarkupBar(ScreenshotPreview& preview, QWidget* parent = nullptr);

    PreviewBarButton* toolButton(RackMarkupTool tool) const { return m_tools.value(tool); }
    QAbstractButton* colorDot(int index) const { return m_dots.value(index); }
    PreviewBarButton* applyCropButton() const { return m_applyCrop; }
    PreviewBarButton* undoButton() const { return m_undo; }
    PreviewBarButton* cancelButton() const { return m_cancel; }
    PreviewBarButton* saveButton() const { return m_save; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    ScreenshotPreview& m_preview;
    QMap<RackMarkupTool, PreviewBarButton*> m_tools;
    QList<QAbstractButton*> m_dots;
    PreviewBarButton* m_applyCrop;
    PreviewBarButton* m_undo;
    PreviewBarButton* m_cancel;
    PreviewBarButton* m_save;
};

} // namespace kelvane
