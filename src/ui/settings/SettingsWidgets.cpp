/*
 * Builds the shared pieces of the settings panes: cards, headings, title and subtitle columns, and
 * controls that shorten a text too long for them. Both eliding controls compute the visible text
 * in shownText() and use it for painting and for the tooltip decision, so the two agree. The full
 * text stays in the control and only the painted copy is cut. Texts that follow the interface
 * language are registered with a LiveTexts object.
 */
#include "ui/settings/SettingsWidgets.h"

#include "ui/controls/LiveTexts.h"

#include <QHBoxLayout>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace kelvane {

SettingsCard::SettingsCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("settingsCard"));
    // By class, so a card renamed by its owner (a rule's card) keeps its look.
    setStyleSheet(QStringLiteral("kelvane--SettingsCard { background: palette(base); border: 1px solid rgba(0,0,0,15);"
                                 " border-radius: 12px; }"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
}

void SettingsCard::addRow(QWidget* row) {
    m_column->addWidget(row);
}

void SettingsCard::addDivider() {
    m_column->addWidget(divider(this));
}

// Static, so code that fills another layout can use the same line; the caller places it.
QFrame* SettingsCard::divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(0,0,0,40);"));
    return line;
}

ElidedButton::ElidedButton(QWidget* parent) : QPushButton(parent) {}

// Use this rather than setText(): a new caption does not have to cause a resize, so the tooltip
// would otherwise still belong to the old one.
void ElidedButton::setFullText(const QString& text) {
    setText(text);
    showWholeWhereCut();
}

// The style tells how much of the button is left for the caption after its frame and padding, so
// the cut follows the current style.
QString ElidedButton::shownText() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    return fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
}

// Lets a layout squeeze the button to the width of three ellipses, 36 pixels if one takes 12. The
// base hint would reserve room for the whole caption and nothing would be cut.
QSize ElidedButton::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QPushButton::minimumSizeHint().height()};
}

void ElidedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the style option gets the shortened caption; text() is left alone.
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void ElidedButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    showWholeWhereCut();
}

void ElidedButton::showWholeWhereCut() {
    // An empty tooltip shows nothing, so a caption that fits gets none.
    setToolTip(shownText() == text() ? QString() : text());
}

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent) {
    // Together with resizeEvent() this covers both reasons for a new cut: another current entry
    // and another width.
    connect(this, &QComboBox::currentTextChanged, this, &ElidedComboBox::showWholeWhereCut);
}

// Measures the edit field, which leaves out the arrow; a field of 100 pixels gives the text 98.
QString ElidedComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the text one pixel in from each side of the field.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, room.width() - 2);
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Draws the frame and the arrow without the text; the label goes over them afterwards with the
    // shortened entry.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidedComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    showWholeWhereCut();
}

void ElidedComboBox::showWholeWhereCut() {
    setToolTip(shownText() == currentText() ? QString() : currentText());
}

QLabel* paneHeading(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    QFont font = label->font();
    // Scales the label's own font, so a 12 point font gives an 18 point heading.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* paneHeading(LiveTexts& texts, const QString& english, QWidget* parent) {
    // Starts empty because LiveTexts supplies the wording from the English text.
    QLabel* label = paneHeading(QString(), parent);
    texts.add(label, english);
    return label;
}

SettingsLabelColumn::SettingsLabelColumn(AppSettings& settings, const QString& title, const QString& subtitle,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // A child of this column, so it lives as long as the labels it serves.
    auto* texts = new LiveTexts(settings, this);
    m_title = plainLabel(QString(), this);
    texts->add(m_title, title);
    QFont font = m_title->font();
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    m_title->setWordWrap(true); // a long translation takes a second line, not the row's controls' room
    m_subtitle = plainLabel(QString(), this);
    // An empty subtitle is not registered for translation, and its hidden label takes no room in
    // the column.
    if (!subtitle.isEmpty())
        texts->add(m_subtitle, subtitle);
    m_subtitle->setWordWrap(true);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    m_subtitle->setVisible(!subtitle.isEmpty());
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
}

// Visibility follows the text, so a column built without a subtitle can gain one later and lose it
// again.
void SettingsLabelColumn::setSubtitleText(const QString& text) {
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

} // namespace kelvane
