#include "ui/controls/ModernToggleRow.h"

#include "core/settings/L10n.h"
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
    : QWidget(parent), m_settings(settings), m_titleText(title), m_subtitleText(subtitle),
      m_title(new QLabel(this)), m_switch(new RazozaVaviRidazu(this)) {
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
    translate();
    connect(&settings, &AppSettings::appLanguageChanged, this, &ModernToggleRow::translate);
}

void ModernToggleRow::translate() {
    const QString title = L10n::t(m_titleText, m_settings.appLanguage());
    m_title->setText(title);
    m_switch->setAccessibleName(title);
    if (m_subtitle) {
        const QString subtitle = L10n::t(*m_subtitleText, m_settings.appLanguage());
        m_subtitle->setText(subtitle);
        m_switch->setAccessibleDescription(subtitle);
    }
}

} // namespace kelvane
