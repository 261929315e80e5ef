#include "core/conversion/DocumentResources.h"

#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QImageReader>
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

ConfinedTextDocument::ConfinedTextDocument(const QString& baseFile, qint64 pixelBudget)
    : m_base(QUrl::fromLocalFile(baseFile)), m_pixelsLeft(pixelBudget) {}

// Always a value, even an empty one: an invalid answer sends QTextDocument to its own loader.
// Pictures (backgrounds too) come decoded, so they are paid from the budget.
QVariant ConfinedTextDocument::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) {
        const QImage image = picture(name);
        return image.isNull() ? QVariant(QByteArray()) : QVariant(image);
    }
    return QVariant(fetch(m_base, name));
}

QImage ConfinedTextDocument::picture(const QUrl& name) {
    const auto known = m_pictures.constFind(name);
    if (known != m_pictures.cend())
        return *known;
    QImage image;
    // The header tells the size: a picture past the budget is never decoded. An SVG header is its
    // whole document, so the reader is asked only once the document has passed its check.
    if (const std::optional<QByteArray> bytes = checkedImageBytes(fetch(m_base, name))) {
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        const QSize told = QImageReader(&buffer).size();
        if (!told.isValid() || qint64(told.width()) * told.height() <= m_pixelsLeft) {
            image = decodeImage(*bytes);
            const qint64 pixels = qint64(image.width()) * image.height();
            if (pixels > m_pixelsLeft)
                image = QImage();
            m_pixelsLeft -= image.isNull() ? 0 : pixels;
        }
    }
    m_pictures.insert(name, image);
    return image;
}

QString ConfinedTextDocument::plainTextWithAltText() const {
    QString text = toPlainText();
    // From the end, so the positions of the pictures before stay as they are.
    const QList<Picture> found = picturesOf(*this);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString alt = it->format.property(QTextFormat::ImageAltText).toString();
        text.replace(it->position, it->length, alt.repeated(it->length));
    }
    return text;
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
    // The budget goes to the pictures in the order they appear; they are taken out from the end,
    // so the positions of those before stay as they are.
    const QList<Picture> found = picturesOf(*this);
    for (const Picture& each : found)
        picture(QUrl(each.format.name()));
    QTextCursor cursor(this);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QUrl name(it->format.name());
        const QImage image = picture(name);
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
