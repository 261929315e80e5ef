#pragma once

#include <QWidget>

namespace kelvane {

// Shown in place of the grid while pages render.
class PDFEditorLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit PDFEditorLoadingView(QWidget* parent = nullptr);
};

} // namespace kelvane
