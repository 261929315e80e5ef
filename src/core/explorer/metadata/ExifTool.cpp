/*
 * Holds the helpers for talking to exiftool: finding the program, asking which file types it
 * writes, and turning dates and arguments into the text it expects.
 */
#include "core/explorer/metadata/ExifTool.h"

#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kelvane {

QString locateExifTool() {
    return ProcessRunner::findExecutable({QStringLiteral("/opt/homebrew/bin/exiftool"),
                                          QStringLiteral("/usr/local/bin/exiftool"),
                                          QStringLiteral("/usr/bin/exiftool")});
}

ExifToolWritableTypes ExifToolWritableTypes::ask(ProcessRunner& runner, const QString& exifTool) {
    const ProcessResult result = runner.run(exifTool, {QStringLiteral("-listwf")}, 30000);
    // "Writable file extensions:" and then the extensions, several to a line.
    const QByteArray listing = result.succeeded() ? result.standardOutput : QByteArray();
    // Without a colon this is -1 and the whole output is split into words; the check on `colon`
    // below then discards them.
    const qsizetype colon = listing.indexOf(':');
    QSet<QString> extensions;
    const QStringList words =
        QString::fromLatin1(listing.mid(colon + 1)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words)
        extensions.insert(word.toUpper());
    ExifToolWritableTypes types;
    // An empty list counts as unreadable, so the set stays unset and isKnown() tells "no answer"
    // from "type not listed".
    if (colon >= 0 && !extensions.isEmpty())
        types.m_extensions = std::move(extensions);
    return types;
}

bool ExifToolWritableTypes::lists(const QString& path) const {
    return m_extensions && m_extensions->contains(QFileInfo(path).suffix().toUpper());
}

QString exifDateText(const QDateTime& date) {
    return date.toLocalTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

QString exifToolArgumentLine(const QString& argument) {
    // exiftool trims these from plain lines: leading white space, and white space around the
    // "=" of an option followed by one blank after it.
    static const QRegularExpression alteredOption(QStringLiteral("^-[-:\\w]+#?(\\s+[-+<]?=|[-+<]?= )"));
    // Backslashes need no escape here, since they have a special meaning only in the C-string
    // form. A value with a leading blank, as in "-ImageDescription= x", matches `alteredOption`
    // and goes out as "#[CSTR]-ImageDescription= x".
    const bool plain = !argument.contains(QLatin1Char('\n')) && !argument.contains(QLatin1Char('\r')) &&
                       !argument.isEmpty() && !argument.front().isSpace() &&
                       !argument.startsWith(QLatin1Char('#')) && !alteredOption.match(argument).hasMatch();
    if (plain)
        return argument;
    QString escaped = argument;
    // Backslashes come first; otherwise the ones added for line breaks would be doubled and read
    // back as a literal backslash and a letter.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QStringLiteral("#[CSTR]") + escaped;
}

} // namespace kelvane
