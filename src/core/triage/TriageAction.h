#pragma once

#include "core/common/RawEnum.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace kelvane {

// What kind of filing an action was; the raw value is stored and shown.
enum class FileCategory {
    invoice,
    installer,
    archive,
    screenshot,
    image,
    video,
    document,
    duplicate,
    unknown
};

template <> struct RawEnumTable<FileCategory> {
    static constexpr std::array table{
        std::pair{FileCategory::invoice, std::string_view("Receipt / Invoice")},
        std::pair{FileCategory::installer, std::string_view("Installer (.dmg / .pkg)")},
        std::pair{FileCategory::archive, std::string_view("Archive (.zip)")},
        std::pair{FileCategory::screenshot, std::string_view("Screenshot")},
        std::pair{FileCategory::image, std::string_view("Image (.jpg / .png / .webp)")},
        std::pair{FileCategory::video, std::string_view("Video (.mp4 / .mov / .mkv)")},
        std::pair{FileCategory::document, std::string_view("Document")},
        std::pair{FileCategory::duplicate, std::string_view("Duplicate Cleaned")},
        std::pair{FileCategory::unknown, std::string_view("General")},
    };
};

// The symbol the activity list shows for a category.
QString symbolName(FileCategory category);

// One filing performed by the triage engine.
struct TriageAction {
    QUuid id;
    QUrl originalURL;
    std::optional<QUrl> destinationURL; // a folder location or the Trash; none when nothing moved
    QString fileName;
    FileCategory category = FileCategory::unknown;
    QDateTime date;
    bool isUndone = false;
    QString summary;

    // A new action with a new id for an item at `originalPath`.
    static TriageAction make(const QString& originalPath, const std::optional<QString>& destinationPath,
                             const QString& fileName, FileCategory category, const QDateTime& date,
                             const QString& summary);

    QString originalPath() const { return originalURL.toLocalFile(); }
    QString destinationPath() const { return destinationURL ? destinationURL->toLocalFile() : QString(); }

    friend bool operator==(const TriageAction&, const TriageAction&) = default;
};

// "history.json": a compact array of action objects; ids upper case, locations as file URLs,
// dates in seconds since 2001, "destinationURL" left out when absent. One action object, and the
// array of already encoded objects (so a store can keep each action's text instead of encoding
// the whole history on every save).
QByteArray encodeTriageAction(const TriageAction& action);
QByteArray joinEncodedActions(const QList<QByteArray>& encoded);
// Nothing unless every element decodes (any key order; every key but "destinationURL" required).
std::optional<QList<TriageAction>> decodeTriageActions(const QByteArray& data);

} // namespace kelvane
