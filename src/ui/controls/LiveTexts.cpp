/*
 * Keeps a list of setters that put translated texts into widgets. Adding one runs it at once and
 * stores it, and the settings' language signal runs the list again in the order of adding.
 */
#include "ui/controls/LiveTexts.h"

#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"

#include <QLineEdit>
#include <QPointer>

namespace kelvane {

LiveTexts::LiveTexts(AppSettings& settings, QObject* owner) : QObject(owner), m_settings(settings) {
    connect(&settings, &AppSettings::appLanguageChanged, this, &LiveTexts::apply);
}

void LiveTexts::add(QAbstractButton* button, const QString& english) {
    // The setters live as long as this object, which may outlast the widget; the guarded pointer
    // turns null when the widget is deleted, and the setter then does nothing.
    QPointer<QAbstractButton> target(button);
    add([this, target, english] {
        if (target)
            target->setText(text(english));
    });
}

void LiveTexts::add(QLabel* label, const QString& english) {
    label->setTextFormat(Qt::PlainText);
    QPointer<QLabel> target(label);
    add([this, target, english] {
        if (target)
            target->setText(text(english));
    });
}

void LiveTexts::addPlaceholder(QLineEdit* field, const QString& english) {
    QPointer<QLineEdit> target(field);
    add([this, target, english] {
        if (!target)
            return;
        target->setPlaceholderText(text(english));
        target->setAccessibleName(target->placeholderText());
    });
}

void LiveTexts::addAccessibleName(QWidget* widget, const QString& english) {
    QPointer<QWidget> target(widget);
    add([this, target, english] {
        if (target)
            target->setAccessibleName(text(english));
    });
}

void LiveTexts::add(std::function<void()> setter) {
    // Runs before the move, which leaves `setter` in an unspecified state.
    setter();
    m_setters.append(std::move(setter));
}

QString LiveTexts::text(const QString& english) const {
    return L10n::t(english, m_settings.appLanguage());
}

void LiveTexts::apply() {
    for (const auto& setter : m_setters)
        setter();
}

} // namespace kelvane
