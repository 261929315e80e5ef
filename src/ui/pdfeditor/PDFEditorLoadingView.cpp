/*
 * Builds a static column with a busy bar and a caption, held in the middle by equal stretches
 * above and below. It keeps no state and reports no progress; its owner decides when it is
 * visible.
 */
#include "ui/pdfeditor/PDFEditorLoadingView.h"

#include "ui/controls/Typography.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kelvane {

PDFEditorLoadingView::PDFEditorLoadingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfEditorLoading"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch();
    auto* spinner = new QProgressBar(this);
    spinner->setObjectName(QStringLiteral("pdfEditorLoadingIndicator"));
    spinner->setAccessibleName(QStringLiteral("Rendering PDF pages"));
    // Equal minimum and maximum put the bar in Qt's busy mode, which moves without showing a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* label = new QLabel(QStringLiteral("Rendering PDF pages…"), this);
    label->setObjectName(QStringLiteral("pdfEditorLoadingText"));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setFont(uiFont(label->font(), 13, QFont::Medium));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
}

} // namespace kelvane
