/*
 * Recognises the desktop's screenshots and recordings by file name. The constructor turns catalog
 * texts into pairs of head and tail, next to fixed English forms, and the name tests only compare
 * against those pairs. The texts are looked up once, so the locale must be set before the first
 * call of session().
 */
#include "platform/linux/DesktopCaptureNames.h"

#include <QRegularExpression>

#include <libintl.h>

namespace kelvane {

namespace {

// The catalog's text for `message`, or the message itself when it has none.
QString translated(const char* domain, const char* message) {
    // The catalog text is decoded as UTF-8 below, whatever character set the locale uses.
    bind_textdomain_codeset(domain, "UTF-8");
    return QString::fromUtf8(dgettext(domain, message));
}

} // namespace

DesktopCaptureNames::DesktopCaptureNames(const char* domain)
    : m_screenshotsFolder(translated(domain, "Screenshots")) {
    m_screenshotForms.append({QStringLiteral("Screenshot"), {}});
    m_screencastForms.append({QStringLiteral("Screencast from"), {}});
    // The tool's date stands where the catalog has its placeholders (%s, or %d and %t).
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+\\$)?[A-Za-z]"));
    // Everything from the first placeholder to the last counts as the date: "Screencast from %d
    // %t" gives the head "Screencast from" and an empty tail. A text without placeholders adds no
    // form.
    auto addForm = [](QList<Form>& forms, const QString& text) {
        QRegularExpressionMatchIterator it = placeholder.globalMatch(text);
        if (!it.hasNext())
            return;
        const QRegularExpressionMatch first = it.next();
        QRegularExpressionMatch last = first;
        while (it.hasNext())
            last = it.next();
        const Form form{text.left(first.capturedStart()).trimmed(), text.mid(last.capturedEnd()).trimmed()};
        // A form with both parts empty would match every file name.
        if (!form.head.isEmpty() || !form.tail.isEmpty())
            forms.append(form);
    };
    addForm(m_screenshotForms, translated(domain, "Screenshot from %s"));
    addForm(m_screencastForms, translated(domain, "Screencast from %d %t"));
}

const DesktopCaptureNames& DesktopCaptureNames::session() {
    static const DesktopCaptureNames names(kShellDomain);
    return names;
}

bool DesktopCaptureNames::matches(const QList<Form>& forms, const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts a hidden name, not an extension.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    for (const Form& form : forms) {
        // The length test keeps head and tail from sharing characters: with "ab" and "bc", the
        // name "abc" would otherwise pass.
        if (base.size() >= form.head.size() + form.tail.size() &&
            base.startsWith(form.head, Qt::CaseInsensitive) && base.endsWith(form.tail, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool DesktopCaptureNames::isScreenshotName(const QString& fileName) const {
    return matches(m_screenshotForms, fileName);
}

bool DesktopCaptureNames::isScreencastName(const QString& fileName) const {
    return matches(m_screencastForms, fileName);
}

} // namespace kelvane
