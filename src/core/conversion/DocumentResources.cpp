#include "core/conversion/DocumentResources.h"

#include "platform/ImageFiles.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace kelvane {

namespace {

// Far above any picture or style sheet a document sensibly names.
constexpr qint64 kMaxResourceBytes = 32LL * 1024 * 1024;

// The bytes of an embedded "data:" address; empty when it is malformed.
QByteArray dataUrlBytes(const QUrl& url) {
    const QByteArray whole = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = whole.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray payload = QByteArray::fromPercentEncoding(whole.mid(comma + 1));
    return whole.left(comma).toLower().endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

// What a document may load: embedded data and local regular files, nothing else.
QByteArray fetch(const QUrl& base, const QUrl& name) {
    const QUrl url = base.resolved(name);
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return dataUrlBytes(url);
    if (!url.isLocalFile())
        return {};
    return readRegularFile(url.toLocalFile(), kMaxResourceBytes).value_or(QByteArray());
}

struct Picture {
    int position;
    int length;
    QTextImageFormat format;
};

QList<Picture> picturesOf(const QTextDocument& document) {
    QList<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    return pictures;
}

} // namespace

ConfinedTextDocument::ConfinedTextDocument(const QString& baseFile) : m_base(QUrl::fromLocalFile(baseFile)) {}

// Always a value, even an empty one: an invalid answer sends QTextDocument to its own loader.
QVariant ConfinedTextDocument::loadResource(int, const QUrl& name) {
    return QVariant(fetch(m_base, name));
}

void ConfinedTextDocument::setContent(const QString& text, DocumentSyntax syntax, DocumentPictures pictures) {
    if (syntax == DocumentSyntax::Html)
        setHtml(text);
    else
        setMarkdown(text);
    if (pictures == DocumentPictures::Reference)
        return;
    // Pictures are read here, once: a picture missing from the resources would be opened again by
    // name when the document is laid out, and a clone loads through QTextDocument's own loader.
    // Without a base address the document and its clones look a picture up by its name as written.
    const QList<Picture> found = picturesOf(*this);
    QTextCursor cursor(this);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QUrl name(it->format.name());
        const QImage image = decodeImage(fetch(m_base, name));
        if (image.isNull()) {
            cursor.setPosition(it->position);
            cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            addResource(QTextDocument::ImageResource, name, image);
        }
    }
}

} // namespace kelvane
