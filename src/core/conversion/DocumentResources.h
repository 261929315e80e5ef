#pragma once

#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace kelvane {

enum class DocumentSyntax { Html, Markdown };

enum class DocumentPictures {
    // Read now: the document is drawn or written with its pictures.
    Embed,
    // Kept as names only: the document is written out as text, rich text or HTML, never laid out.
    Reference,
};

// A document from a file we were handed: whatever its text names (pictures, style sheets,
// backgrounds) is read by us, never by QTextDocument's own loader, and only from local regular
// files of a bounded size or embedded data, opened without blocking. Relative names are found
// beside `baseFile`. Devices, FIFOs, folders, oversized files and remote addresses are skipped.
// All its pictures together hold at most `pixelBudget` pixels: each one is within the image
// reader's limit, yet a small file can name thousands of them.
class ConfinedTextDocument final : public QTextDocument {
public:
    // About 400 MB of pixels: a handful of camera photos.
    static constexpr qint64 kPixelBudget = 100'000'000;

    explicit ConfinedTextDocument(const QString& baseFile, qint64 pixelBudget = kPixelBudget);

    // Fills the empty document with `text`. With Embed, a picture that cannot be read, or that
    // comes after the budget is spent, is left out and the rest of the document stays; the
    // document and its clones keep the pictures that were read and never load another one.
    void setContent(const QString& text, DocumentSyntax syntax, DocumentPictures pictures = DocumentPictures::Embed);

    // The plain text, each picture written as its alt text (nothing for one without), where
    // toPlainText() leaves an object character.
    QString plainTextWithAltText() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // The picture `name` leads to, decoded once and paid from the budget; null when it cannot be
    // read or does not fit what is left.
    QImage picture(const QUrl& name);

    QUrl m_base;
    qint64 m_pixelsLeft;
    QHash<QUrl, QImage> m_pictures;
};

} // namespace kelvane
