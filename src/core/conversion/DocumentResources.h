#pragma once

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
class ConfinedTextDocument final : public QTextDocument {
public:
    explicit ConfinedTextDocument(const QString& baseFile);

    // Fills the empty document with `text`. With Embed, a picture that cannot be read is left out
    // and the rest of the document stays; the document and its clones keep the pictures that
    // were read and never load another one.
    void setContent(const QString& text, DocumentSyntax syntax, DocumentPictures pictures = DocumentPictures::Embed);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl m_base;
};

} // namespace kelvane
