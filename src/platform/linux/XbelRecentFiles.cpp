/*
 * Answers when a file was last used from an in-memory table of local paths and dates, built from
 * the desktop's XML list. Each lookup first passes through refreshIfChanged(), which compares the
 * list's time stamp and size with those of the last parse and replaces the whole table when either
 * differs. The cache members are mutable because this happens inside a const query.
 */
#include "platform/RecentFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace kelvane {

namespace {

// The freedesktop recent-files list. It is read once and read again only when the file changed,
// looked at no more than once a second: grouping asks for every row at every redraw.
class XbelRecentFiles final : public RecentFiles {
public:
    std::optional<QDateTime> lastUsedDate(const QString& path) const override {
        refreshIfChanged();
        const auto it = m_lastUsed.constFind(path);
        if (it == m_lastUsed.constEnd())
            return std::nullopt;
        return *it;
    }

private:
    static QString listPath() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/recently-used.xbel");
    }

    void refreshIfChanged() const {
        // The timer restarts only when the file is actually looked at, so a change shows up at
        // most about a second late, however often rows ask. isValid() lets the very first call
        // through.
        if (m_checked.isValid() && m_checked.elapsed() < 1000)
            return;
        m_checked.start();
        const QString path = listPath();
        const QFileInfo info(path);
        // A missing list is a state of its own, null stamp and size -1, so its removal or later
        // appearance also counts as a change.
        const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
        const qint64 size = info.exists() ? info.size() : -1;
        if (m_parsedOnce && stamp == m_stamp && size == m_size)
            return;
        m_parsedOnce = true;
        m_stamp = stamp;
        m_size = size;
        m_lastUsed = parse(path);
    }

    static QHash<QString, QDateTime> parse(const QString& path) {
        QHash<QString, QDateTime> result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QXmlStreamReader xml(&file);
        QString current;
        QDateTime latest;
        // Keeps the newest valid date of the current bookmark: added 10:00, modified 12:00 and
        // visited 11:00 give 12:00. Absent or malformed attributes parse as invalid and are passed
        // over.
        auto note = [&](const QXmlStreamAttributes& attributes, const char* name) {
            const QDateTime when =
                QDateTime::fromString(attributes.value(QLatin1String(name)).toString(), Qt::ISODateWithMs);
            if (when.isValid() && (!latest.isValid() || when > latest))
                latest = when;
        };
        // Stores the bookmark collected so far and resets both variables. A second call in a row
        // does nothing, so it can run at a start tag, an end tag and the end of input alike. A
        // path listed twice keeps its later date.
        auto finish = [&] {
            if (!current.isEmpty() && latest.isValid()) {
                const auto it = result.constFind(current);
                if (it == result.constEnd() || *it < latest)
                    result.insert(current, latest);
            }
            current.clear();
            latest = QDateTime();
        };
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("bookmark")) {
                    finish();
                    const QUrl url(xml.attributes().value(QLatin1String("href")).toString());
                    if (url.isLocalFile())
                        current = url.toLocalFile();
                    for (const char* name : {"added", "modified", "visited"})
                        note(xml.attributes(), name);
                } else if (xml.name() == QLatin1String("application") && !current.isEmpty()) {
                    note(xml.attributes(), "modified");
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("bookmark")) {
                finish();
            }
        }
        // A list cut short still gives the entries read before the damage.
        finish();
        return result;
    }

    mutable QElapsedTimer m_checked;
    mutable bool m_parsedOnce = false;
    mutable QDateTime m_stamp;
    mutable qint64 m_size = -1;
    mutable QHash<QString, QDateTime> m_lastUsed;
};

} // namespace

RecentFiles& RecentFiles::system() {
    static XbelRecentFiles recent;
    return recent;
}

} // namespace kelvane
