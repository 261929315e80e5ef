/*
 * Builds a row of title, optional subtitle and switch, and lets a LiveTexts owned by the row fill
 * in the words. The constructor that takes a setting first runs the other one, then binds the
 * switch.
 */
#include "ui/controls/ModernToggleRow.h"

#include "ui/controls/LiveTexts.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/controls/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelvane {

ModernToggleRow::ModernToggleRow(const QString& title, const std::optional<QString>& subtitle,
                                 AppSettings& settings, BoolSetting setting, QWidget* parent)
    : ModernToggleRow(title, subtitle, settings, parent) {
    bindSetting(m_switch, settings, setting);
}

ModernToggleRow::ModernToggleRow(const QString& title, const std::optional<QString>& subtitle,
                                 AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_switch(new RazozaVaviRidazu(this)) {
    // Named after the English title, so a language change leaves the name alone.
    setObjectName(QStringLiteral("toggleRow:") + title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(uiFont(font(), 13, QFont::Medium));
    texts->addWidget(m_title);
    if (subtitle) {
        m_subtitle = new QLabel(this);
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setWordWrap(true);
        m_subtitle->setFont(uiFont(font(), 10.5));
        m_subtitle->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(m_subtitle);
    }
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_switch->setObjectName(QStringLiteral("switch:") + title);
    // Assigned before the first add, since add runs the setter at once and the setter reads
    // m_texts.
    m_texts = new LiveTexts(settings, this);
    m_texts->add([this, title] {
        m_title->setText(m_texts->text(title));
        m_switch->setAccessibleName(m_title->text());
    });
    if (m_subtitle) {
        // The setter runs again long after the constructor's argument is gone, so it holds its own
        // copy.
        m_texts->add([this, subtitle = *subtitle] {
            m_subtitle->setText(m_texts->text(subtitle));
            m_switch->setAccessibleDescription(m_subtitle->text());
        });
    }
}

void ModernToggleRow::onTranslated(std::function<void()> adjust) {
    // Joins the list behind the row's own setters, so `adjust` finds the title already translated.
    m_texts->add(std::move(adjust));
}

} // namespace kelvane
