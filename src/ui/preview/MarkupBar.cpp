/*
 * Lays out the markup controls of the screenshot preview: tools, colours, crop, undo, cancel and
 * save. The bar holds no choices itself; a click writes to the preview's state and publishes it,
 * or calls the preview. When the state emits changed, sync copies it back into the controls, so
 * they also follow changes made elsewhere. The bar keeps a reference to the preview, which
 * therefore must outlive it.
 */
#include "ui/preview/MarkupBar.h"

#include "core/settings/Theme.h"
#include "ui/controls/SettingBinding.h"
#include "ui/preview/PreviewBarButton.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/rackview/RackIcons.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kelvane {

namespace {

// One palette colour: a 14-point dot, ringed white while chosen.
class ColorDot : public QAbstractButton {
public:
    // The name is set as text, accessible name and tooltip, but paintEvent doesn't draw it, so it
    // reaches the user through the tooltip and assistive tools.
    ColorDot(const MarkupColor& colour, QWidget* parent) : QAbstractButton(parent), m_colour(colour.color) {
        setText(colour.name);
        setAccessibleName(colour.name);
        setToolTip(colour.name);
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(2, 2, 14, 14);
        painter.setBrush(m_colour);
        painter.setPen(isChecked() ? QPen(Qt::white, 2) : Qt::NoPen);
        // The circle is 12 wide and the 2-wide ring reaches 1 beyond it, so a chosen dot fills the
        // 14-point square exactly. Without the ring only the 12-wide disc is seen.
        painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 1, Qt::DotLine));
            // Half a pixel of inset keeps the 1-wide line inside the widget, where it isn't
            // clipped.
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QColor m_colour;
};

// Crop leaves the switch for the final return, which also gives every path a value. With no
// default label, compilers can warn when a new tool isn't handled.
RackIcons::Glyph toolGlyph(RackMarkupTool tool) {
    switch (tool) {
    case RackMarkupTool::pen:
        return RackIcons::Glyph::pencilTip;
    case RackMarkupTool::arrow:
        return RackIcons::Glyph::arrowUpRight;
    case RackMarkupTool::highlight:
        return RackIcons::Glyph::highlighter;
    case RackMarkupTool::redact:
        return RackIcons::Glyph::eyeSlash;
    case RackMarkupTool::crop:
        break;
    }
    return RackIcons::Glyph::crop;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedSize(1, 16);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.35);"));
    return line;
}

} // namespace

MarkupBar::MarkupBar(ScreenshotPreview& preview, QWidget* parent) : QWidget(parent), m_preview(preview) {
    setObjectName(QStringLiteral("markupBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(8);
    for (const RackMarkupTool tool : allRackMarkupTools()) {
        auto* button = new PreviewBarButton(rawValue(tool), this);
        // The raw value serves as both the button's label and the end of its object name, so
        // changing it changes both.
        button->setObjectName(QStringLiteral("markupTool") + rawValue(tool));
        button->setIconSize(QSize(11, 11));
        button->setIcon(RackIcons::icon(toolGlyph(tool), Qt::white, 11));
        // The first function tells whether this tool is the chosen one, the second makes it so.
        // The field is written before publish(), so whoever reacts to the publishing reads the new
        // tool.
        bindChoice(
            button, [this, tool] { return m_preview.state().selectedTool == tool; },
            [this, tool] {
                m_preview.state().selectedTool = tool;
                m_preview.state().publish();
            });
        m_tools.insert(tool, button);
        row->addWidget(button);
    }
    row->addWidget(divider(this));
    auto* dots = new QHBoxLayout;
    dots->setSpacing(5);
    const QList<MarkupColor>& palette = markupPalette();
    for (int i = 0; i < palette.size(); ++i) {
        auto* dot = new ColorDot(palette[i], this);
        dot->setObjectName(QStringLiteral("markupColor") + palette[i].name);
        // The lambdas capture the index by value. It is the position in markupPalette(), and that
        // position is what the state stores, so reordering the palette changes which colour a
        // stored index means.
        bindChoice(
            dot, [this, i] { return m_preview.state().selectedColorIndex == i; },
            [this, i] {
                m_preview.state().selectedColorIndex = i;
                m_preview.state().publish();
            });
        // Dots are appended in palette order, which lets sync compare a dot's position with
        // selectedColorIndex.
        m_dots.append(dot);
        dots->addWidget(dot);
    }
    row->addLayout(dots);
    row->addWidget(divider(this));

    m_applyCrop = new PreviewBarButton(QStringLiteral("Apply Crop"), this);
    m_applyCrop->setObjectName(QStringLiteral("markupApplyCrop"));
    m_applyCrop->setFill(QColor::fromRgbF(1, 0.58f, 0, 0.85f));
    row->addWidget(m_applyCrop);

    // The button has no text, only an arrow, so the tooltip and the accessible name below have to
    // say what it does.
    m_undo = new PreviewBarButton(QString(), this);
    m_undo->setObjectName(QStringLiteral("markupUndo"));
    m_undo->setRound(true);
    m_undo->setIconSize(QSize(11, 11));
    m_undo->setIcon(RackIcons::icon(RackIcons::Glyph::undoArrow, Qt::white, 11));
    m_undo->setToolTip(QStringLiteral("Undo (Ctrl+Z)"));
    m_undo->setAccessibleName(QStringLiteral("Undo"));
    row->addWidget(m_undo);

    m_cancel = new PreviewBarButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("markupCancel"));
    m_cancel->setPointSize(10.5, QFont::Medium);
    m_cancel->setTextColor(QColor::fromRgbF(1, 1, 1, 0.85f));
    row->addWidget(m_cancel);

    m_save = new PreviewBarButton(QStringLiteral("Save to Hanger"), this);
    m_save->setObjectName(QStringLiteral("markupSave"));
    m_save->setPointSize(11, QFont::Bold);
    m_save->setPadding(11, 5);
    m_save->setFill(purpleRedGradient());
    row->addWidget(m_save);

    connect(m_applyCrop, &QAbstractButton::clicked, this, [this] { m_preview.applyCurrentCropToWorkingImage(); });
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_preview.undoAnnotation(); });
    // This hides the whole preview, not just the bar.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_preview.hide(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_preview.saveMarkup(); });
    connect(&preview.state(), &ScreenshotPreviewState::changed, this, &MarkupBar::sync);
    // Sets the first state by hand, as the signal reports only later changes. It must come after
    // all the controls are made, because sync uses each group of them.
    sync();
    addBarShadow(this, 0.35, 10, 4);
}

void MarkupBar::sync() {
    const ScreenshotPreviewState& state = m_preview.state();
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it) {
        const bool chosen = it.key() == state.selectedTool;
        it.value()->setChecked(chosen);
        // Both branches are wrapped in QBrush because a gradient and a colour have no common type
        // for the conditional. Tools not chosen get a fill of 10% white.
        it.value()->setFill(chosen ? QBrush(purpleRedGradient()) : QBrush(QColor::fromRgbF(1, 1, 1, 0.1f)));
    }
    // Checks the dot whose position matches: with index 2 the third dot is ringed and the others
    // are cleared. An index outside the palette leaves them all unchecked.
    for (int i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setChecked(i == state.selectedColorIndex);
    // The crop button is there only while a crop rectangle exists, and the layout closes the gap
    // when it is hidden. Undo keeps its place and is merely disabled, so the buttons after it
    // don't shift.
    m_applyCrop->setVisible(state.cropRect.has_value());
    m_undo->setEnabled(state.canUndo());
}

void MarkupBar::paintEvent(QPaintEvent*) {
    paintBarCapsule(this, 0.22f);
}

} // namespace kelvane
