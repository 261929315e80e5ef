/*
 * Decides which targets are offered for a source and holds the options and selection that
 * observers watch. A path is reduced to a canonical extension, the extension picks a family table,
 * and the table then loses the slice for the format the sources already have. The lookups are
 * plain string matches, so the sets have to hold canonical spellings. Rack items skip the family
 * step and use the image table.
 */
#include "core/conversion/FormatWheelState.h"

#include "core/common/PathNames.h"
#include "core/common/Publish.h"
#include "core/rack/RackPhotoItem.h"

#include <QHash>

namespace kelvane {

namespace {

FormatWheelOption option(const char* ext, const char* label, const char* icon) {
    return {QString::fromLatin1(ext), QString::fromUtf8(label), QString::fromLatin1(icon)};
}

// These shared slices stand before the tables because objects in one source file are initialised
// in order of definition, and the tables copy them while being built.
const FormatWheelOption kClipboard = option("copy", "Clipboard", "doc.on.clipboard");
const FormatWheelOption kZip = option("zip", "ZIP", "doc.zipper");
const FormatWheelOption kTarGz = option("tar.gz", "TAR.GZ", "shippingbox");
const FormatWheelOption kDuplicate = option("duplicate", "Duplicate", "plus.square.on.square");
const FormatWheelOption kTrash = option("trash", "Trash", "trash");

QSet<QString> extensionSet(std::initializer_list<const char*> names) {
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

} // namespace

const FormatWheelOptions FormatWheelState::imageOptions{
    option("png", "PNG", "photo"),
    option("jpg", "JPG", "photo.fill"),
    option("heic", "HEIC", "camera.aperture"),
    option("webp", "WEBP", "sparkles.rectangle.stack"),
    option("tiff", "TIFF", "doc.richtext"),
    option("gif", "GIF", "square.stack.3d.up"),
    option("bmp", "BMP", "checkerboard.rectangle"),
    option("pdf", "PDF", "doc.fill"),
    kClipboard,
};

// Holds no "pdf" slice, so filtering for a PDF source removes nothing.
const FormatWheelOptions FormatWheelState::pdfOptions{
    option("png", "PNG", "photo"),
    option("jpg", "JPG", "photo.fill"),
    option("heic", "HEIC", "camera.aperture"),
    option("tiff", "TIFF", "doc.richtext"),
    option("txt", "TXT", "doc.plaintext"),
    option("rtf", "RTF", "doc.text"),
    option("docx", "DOCX", "doc.text.fill"),
    option("html", "HTML", "globe"),
    kClipboard,
};

const FormatWheelOptions FormatWheelState::documentOptions{
    option("pdf", "PDF", "doc.fill"),
    option("docx", "DOCX", "doc.text.fill"),
    option("doc", "DOC", "doc"),
    option("rtf", "RTF", "doc.text"),
    option("txt", "TXT", "doc.plaintext"),
    option("md", "MD", "number"),
    option("html", "HTML", "globe"),
    option("odt", "ODT", "doc.append"),
    option("pages", "PAGES", "doc.richtext.fill"),
    kClipboard,
};

const FormatWheelOptions FormatWheelState::audioOptions{
    option("mp3", "MP3", "music.note.list"),
    option("m4a", "M4A", "music.note"),
    option("wav", "WAV", "waveform"),
    option("flac", "FLAC", "hifispeaker.fill"),
    option("aiff", "AIFF", "waveform.path"),
    option("aac", "AAC", "speaker.wave.2"),
    option("ogg", "OGG", "music.quarternote.3"),
    option("caf", "CAF", "hifispeaker"),
    kClipboard,
};

// Besides video formats this offers GIF and three audio formats as targets.
const FormatWheelOptions FormatWheelState::videoOptions{
    option("mp4", "MP4", "film"),
    option("mov", "MOV", "video"),
    option("webm", "WEBM", "film.stack"),
    option("gif", "GIF", "square.stack.3d.up"),
    option("mp3", "MP3", "music.note.list"),
    option("m4a", "M4A", "music.note"),
    option("wav", "WAV", "waveform"),
    kClipboard,
};

// "txt" is only a target here; a .txt source belongs to the document family and gets that table.
const FormatWheelOptions FormatWheelState::dataOptions{
    option("json", "JSON", "curlybraces"),
    option("csv", "CSV", "tablecells"),
    option("tsv", "TSV", "list.bullet.rectangle"),
    option("plist", "PLIST", "list.bullet.indent"),
    option("txt", "TXT", "doc.plaintext"),
    kZip,
    kClipboard,
};

// A "zip" source loses the ZIP slice and a "tar.gz" source the TAR.GZ one; a plain "gz" or "xz"
// source keeps all six.
const FormatWheelOptions FormatWheelState::archiveOptions{
    option("unzip", "Extract", "archivebox"), kZip, kTarGz, kClipboard, kDuplicate, kTrash,
};

const FormatWheelOptions FormatWheelState::generalOptions{kClipboard, kZip, kTarGz, kDuplicate, kTrash};

// The sets may name formats the wheel does not offer as targets, such as "psd" or "svg" here; such
// a source keeps its full table. Aliases like "jpeg" are left out because sourceExtension folds
// them before the lookup. The family sets share no entry, so an extension has one family at most.
const QSet<QString> FormatWheelState::imageExtensions =
    extensionSet({"png", "jpg", "heic", "webp", "tiff", "gif", "bmp", "jp2", "ico", "icns", "psd", "svg"});
const QSet<QString> FormatWheelState::documentExtensions =
    extensionSet({"txt", "md", "rtf", "rtfd", "doc", "docx", "odt", "html", "webarchive", "pages"});
const QSet<QString> FormatWheelState::audioExtensions =
    extensionSet({"mp3", "m4a", "wav", "aiff", "flac", "aac", "caf", "ogg", "opus", "wma", "m4r", "alac"});
const QSet<QString> FormatWheelState::videoExtensions =
    extensionSet({"mp4", "mov", "m4v", "mkv", "webm", "avi", "flv", "wmv", "ts", "mpeg", "mpg"});
const QSet<QString> FormatWheelState::dataExtensions = extensionSet({"json", "plist", "csv", "tsv"});
// "tar.gz" can match as one entry because sourceExtension returns the double extension whole.
const QSet<QString> FormatWheelState::archiveExtensions =
    extensionSet({"zip", "tar", "gz", "tar.gz", "bz2", "xz"});

// Until setOptions is called the wheel shows the image table, with nothing selected.
FormatWheelState::FormatWheelState(QObject* parent) : QObject(parent), m_options(imageOptions) {}

// The member and its signal go to publish together; assigning m_selectedFormat directly would
// notify nobody.
void FormatWheelState::setSelectedFormat(const std::optional<QString>& ext) {
    publish(this, m_selectedFormat, ext, &FormatWheelState::selectedFormatChanged);
}

void FormatWheelState::setOptions(const FormatWheelOptions& options) {
    publish(this, m_options, options, &FormatWheelState::optionsChanged);
}

// One lookup is enough, as no alias maps to another alias, and folding a canonical name again
// leaves it unchanged. Unknown extensions come back merely lower-cased: "JPEG" gives "jpg", "XYZ"
// gives "xyz".
QString FormatWheelState::canonicalExt(const QString& ext) {
    static const QHash<QString, QString> aliases{
        {QStringLiteral("jpeg"), QStringLiteral("jpg")},     {QStringLiteral("tif"), QStringLiteral("tiff")},
        {QStringLiteral("heif"), QStringLiteral("heic")},    {QStringLiteral("aif"), QStringLiteral("aiff")},
        {QStringLiteral("aifc"), QStringLiteral("aiff")},    {QStringLiteral("htm"), QStringLiteral("html")},
        {QStringLiteral("markdown"), QStringLiteral("md")},  {QStringLiteral("oga"), QStringLiteral("ogg")},
        {QStringLiteral("tgz"), QStringLiteral("tar.gz")},
    };
    const QString lower = ext.toLower();
    return aliases.value(lower, lower);
}

QString FormatWheelState::sourceExtension(const QString& path) {
    const QString name = lastPathComponent(path);
    // Tested before the general extension lookup so that "Backup.TAR.GZ" yields "tar.gz" as a
    // unit, the same value canonicalExt gives for "tgz".
    if (name.toLower().endsWith(QLatin1String(".tar.gz")))
        return QStringLiteral("tar.gz");
    return canonicalExt(pathExtension(name));
}

FormatWheelOptions FormatWheelState::baseOptions(const QString& ext) {
    // A null set marks the PDF family, which has a single extension and is compared directly.
    // Holding pointers avoids copying the sets and tables on each call.
    const std::pair<const QSet<QString>*, const FormatWheelOptions*> families[] = {
        {&imageExtensions, &imageOptions}, {nullptr, &pdfOptions},
        {&documentExtensions, &documentOptions}, {&audioExtensions, &audioOptions},
        {&videoExtensions, &videoOptions}, {&dataExtensions, &dataOptions},
        {&archiveExtensions, &archiveOptions},
    };
    for (const auto& [extensions, table] : families) {
        const bool member = extensions ? extensions->contains(ext) : ext == QLatin1String("pdf");
        if (member)
            return *table;
    }
    return generalOptions;
}

FormatWheelOptions FormatWheelState::filtered(const FormatWheelOptions& options, const QSet<QString>& sourceExts) {
    // With several source formats each target is still useful to some file: for PNG and JPG
    // sources together, both slices stay. A single empty extension names no format, so there is
    // nothing to drop.
    if (sourceExts.size() != 1 || sourceExts.begin()->isEmpty())
        return options;
    const QString source = *sourceExts.begin();
    FormatWheelOptions kept;
    for (const FormatWheelOption& candidate : options) {
        // For the one source format "jpg" the nine image slices become eight.
        if (canonicalExt(candidate.ext) != source)
            kept.append(candidate);
    }
    // A wheel with one slice or none would offer no choice, so a short list that shrinks that far
    // is returned whole.
    return kept.size() > 1 ? kept : options;
}

std::optional<FormatWheelOptions> FormatWheelState::options(const QList<QUrl>& files) {
    if (files.isEmpty())
        return std::nullopt;
    QSet<QString> extensions;
    // The set covers all files although the first one alone picks the table. With "a.png" and
    // "b.mp4" the image table is used, and as two formats are present nothing is removed from it.
    for (const QUrl& file : files)
        extensions.insert(sourceExtension(file.toLocalFile()));
    return filtered(baseOptions(sourceExtension(files.first().toLocalFile())), extensions);
}

FormatWheelOptions FormatWheelState::optionsForRackItems(const QList<RackPhotoItem>& items) {
    QSet<QString> extensions;
    for (const RackPhotoItem& item : items) {
        // If text items are all there is, the set stays empty and filtered returns the whole image
        // table.
        if (item.copiedText)
            continue;
        // The extension is looked for in the file path first, then in the item's name. An item
        // with neither counts as PNG, so on its own it is not offered PNG as a target.
        QString ext = item.hasFile() ? sourceExtension(item.filePath()) : QString();
        if (ext.isEmpty())
            ext = canonicalExt(pathExtension(item.name));
        extensions.insert(ext.isEmpty() ? QStringLiteral("png") : ext);
    }
    return filtered(imageOptions, extensions);
}

} // namespace kelvane
