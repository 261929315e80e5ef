#include "support/BoundCatalog.h"

#include "support/TempHome.h"

#include <QFile>
#include <QProcess>

#include <clocale>
#include <cstdlib>
#include <libintl.h>

// glibc's count of catalog changes: gettext keeps what it translated until it grows.
extern "C" int _nl_msg_cat_cntr;

namespace kelvane::test {

namespace {

// gettext caches translations by locale name, not by LANGUAGE, and setlocale to the name already
// set changes nothing: without this a test after another one sees the other's language.
void forgetTranslations() {
    ++_nl_msg_cat_cntr;
}

QString poString(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

BoundCatalog::BoundCatalog(const QByteArray& domain, const QString& language,
                           const QList<std::pair<QString, QString>>& translations) {
    const QString root = makeTempFolder(QStringLiteral("locale"));
    QString po = QStringLiteral("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n");
    for (const auto& [message, translation] : translations)
        po += QStringLiteral("msgid %1\nmsgstr %2\n\n").arg(poString(message), poString(translation));
    const QString source = writeFile(root + QStringLiteral("/catalog.po"), po.toUtf8());
    const QString compiled = root + QLatin1Char('/') + language + QStringLiteral("/LC_MESSAGES/") +
                             QString::fromLatin1(domain) + QStringLiteral(".mo");
    writeFile(compiled, {}); // makes the folders
    QProcess msgfmt;
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("-o"), compiled, source});
    if (!msgfmt.waitForFinished(10000) || msgfmt.exitStatus() != QProcess::NormalExit ||
        msgfmt.exitCode() != 0) {
        m_error = QStringLiteral("msgfmt failed: ") + msgfmt.errorString() +
                  QString::fromLocal8Bit(msgfmt.readAllStandardError());
        return;
    }
    bindtextdomain(domain.constData(), QFile::encodeName(root).constData());

    // gettext ignores LANGUAGE under the plain C locale, not under C.UTF-8, which every glibc has.
    m_hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
    m_oldLanguage = qgetenv("LANGUAGE");
    m_oldMessagesLocale = std::setlocale(LC_MESSAGES, nullptr);
    qputenv("LANGUAGE", language.toLatin1());
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8"))
        m_error = QStringLiteral("the C.UTF-8 locale is missing");
    forgetTranslations();
}

BoundCatalog::~BoundCatalog() {
    if (m_oldMessagesLocale.isEmpty())
        return;
    if (m_hadLanguage)
        qputenv("LANGUAGE", m_oldLanguage);
    else
        qunsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, m_oldMessagesLocale.constData());
    forgetTranslations();
}

} // namespace kelvane::test
