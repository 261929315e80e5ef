#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QObject>

#include <functional>

class QLineEdit;

namespace kelvane {

class AppSettings;

// The interface-language texts of one view: each is given in English once, shown translated, and
// translated again whenever the language changes.
class LiveTexts : public QObject {
    Q_OBJECT
public:
    LiveTexts(AppSettings& settings, QObject* owner);

    void add(QAbstractButton* button, const QString& english);
    void add(QLabel* label, const QString& english);
    // The field's placeholder, which is also its accessible name (it has no label of its own).
    void addPlaceholder(QLineEdit* field, const QString& english);
    // The name assistive technology reads for a control that shows no such text.
    void addAccessibleName(QWidget* widget, const QString& english);
    // Anything else that shows a translated text.
    void add(std::function<void()> apply);

    void apply();
    // The English text in the settings' interface language.
    QString text(const QString& english) const;

private:
    AppSettings& m_settings;
    QList<std::function<void()>> m_setters;
};

} // namespace kelvane
