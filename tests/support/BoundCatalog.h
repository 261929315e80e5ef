#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace kelvane::test {

// A message catalog for `domain` that the test compiles itself with msgfmt and binds to a folder
// of its own. While it lives, messages are looked up in `language` whatever the host's locale.
class BoundCatalog {
public:
    BoundCatalog(const QByteArray& domain, const QString& language,
                 const QList<std::pair<QString, QString>>& translations);
    ~BoundCatalog();

    BoundCatalog(const BoundCatalog&) = delete;
    BoundCatalog& operator=(const BoundCatalog&) = delete;

    // False when the catalog could not be compiled; the reason is in error().
    bool isReady() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    QString m_error;
    QByteArray m_oldLanguage;
    bool m_hadLanguage = false;
    QByteArray m_oldMessagesLocale;
};

} // namespace kelvane::test
