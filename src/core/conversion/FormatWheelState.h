#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kelvane {

struct RackPhotoItem;

// One slice of the format wheel: a target extension in canonical form, or one of the action words
// "copy", "duplicate", "trash" and "unzip".
struct FormatWheelOption {
    QString ext;
    QString label; // English; passed through L10n::t when drawn
    QString icon;  // symbol name of the slice's picture

    friend bool operator==(const FormatWheelOption&, const FormatWheelOption&) = default;
};

using FormatWheelOptions = QList<FormatWheelOption>;

// The targets the wheel offers for a source, and the wheel's observable selection. The static
// members are pure and safe from any thread; the instance lives on the main thread.
class FormatWheelState : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> selectedFormat READ selectedFormat WRITE setSelectedFormat NOTIFY
                   selectedFormatChanged)
    Q_PROPERTY(QList<kelvane::FormatWheelOption> options READ options WRITE setOptions NOTIFY optionsChanged)

public:
    explicit FormatWheelState(QObject* parent = nullptr);

    std::optional<QString> selectedFormat() const { return m_selectedFormat; }
    void setSelectedFormat(const std::optional<QString>& ext);
    FormatWheelOptions options() const { return m_options; }
    void setOptions(const FormatWheelOptions& options);

    static const FormatWheelOptions imageOptions;
    static const FormatWheelOptions pdfOptions;
    static const FormatWheelOptions documentOptions;
    static const FormatWheelOptions audioOptions;
    static const FormatWheelOptions videoOptions;
    static const FormatWheelOptions dataOptions;
    static const FormatWheelOptions archiveOptions;
    static const FormatWheelOptions generalOptions;

    // Source extensions of each family, canonical.
    static const QSet<QString> imageExtensions;
    static const QSet<QString> documentExtensions;
    static const QSet<QString> audioExtensions;
    static const QSet<QString> videoExtensions;
    static const QSet<QString> dataExtensions;
    static const QSet<QString> archiveExtensions;

    // Lower-cased, with the aliases folded ("jpeg" -> "jpg", "tgz" -> "tar.gz", ...).
    static QString canonicalExt(const QString& ext);
    // "tar.gz" for a name ending in ".tar.gz" (any case), else the canonical path extension; empty
    // for a name without one.
    static QString sourceExtension(const QString& path);
    // The table of the first family that holds `ext`; the general table when none does.
    static FormatWheelOptions baseOptions(const QString& canonicalExt);
    // Without the options of the one shared source format; unchanged unless more than one is left.
    static FormatWheelOptions filtered(const FormatWheelOptions& options, const QSet<QString>& sourceExts);
    // Nothing for an empty list; the first file decides the family.
    static std::optional<FormatWheelOptions> options(const QList<QUrl>& files);
    // Always the image table; text items do not count.
    static FormatWheelOptions optionsForRackItems(const QList<RackPhotoItem>& items);

signals:
    void selectedFormatChanged();
    void optionsChanged();

private:
    std::optional<QString> m_selectedFormat;
    FormatWheelOptions m_options;
};

} // namespace kelvane

Q_DECLARE_METATYPE(kelvane::FormatWheelOption)
