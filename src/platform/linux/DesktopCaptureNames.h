#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace kelvane {

class ScreenCaptureMarks;
class ScreenshotLocations;
class StandardFolders;

// What the desktop's screenshot tool calls the folder it saves into and the files it saves, as
// its own message catalog gives them in the session's language, besides the English forms.
class DesktopCaptureNames {
public:
    // GNOME Shell's catalog.
    static constexpr const char* kShellDomain = "gnome-shell";

    // Looks the texts up in the catalog bound to `domain`; without one the English forms remain.
    explicit DesktopCaptureNames(const char* domain);

    // The names of this session, read once.
    static const DesktopCaptureNames& session();

    // The Pictures subfolder the tool saves screenshots into: "Screenshots" or its translation.
    const QString& screenshotsFolder() const { return m_screenshotsFolder; }
    // Whether a file name (its extension aside) is one the tool gives a screenshot: it begins with
    // "Screenshot", or it has the translated form.
    bool isScreenshotName(const QString& fileName) const;
    // The same for a screen recording: "Screencast from …" or the translated form.
    bool isScreencastName(const QString& fileName) const;

private:
    // A file-name form: the text before and after the tool's date placeholder.
    struct Form {
        QString head;
        QString tail;
    };
    static bool matches(const QList<Form>& forms, const QString& fileName);

    QString m_screenshotsFolder;
    QList<Form> m_screenshotForms;
    QList<Form> m_screencastForms;
};

// The screen-capture marks and screenshot folders of the desktop that `names` describes.
std::unique_ptr<ScreenCaptureMarks> makeDesktopScreenCaptureMarks(const DesktopCaptureNames& names);
std::unique_ptr<ScreenshotLocations> makeDesktopScreenshotLocations(const StandardFolders& folders,
                                                                    const DesktopCaptureNames& names);

} // namespace kelvane
