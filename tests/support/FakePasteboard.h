#pragma once

#include "platform/Pasteboard.h"

#include <QList>

namespace kelvane::test {

// A pasteboard in memory. copyFromElsewhere() stands for another program's copy.
class FakePasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return m_changeCount; }
    qint64 write(const PasteboardContents& contents) override {
        m_contents = contents;
        m_imageBytes.clear();
        writes.append(contents);
        return ++m_changeCount;
    }
    QList<QUrl> fileUrls() const override { return m_contents.fileUrls; }
    QImage image() const override { return m_contents.image; }
    QByteArray imageBytes() const override { return m_imageBytes; }
    std::optional<QString> text() const override { return m_contents.text; }

    void copyFromElsewhere(const PasteboardContents& contents) {
        m_contents = contents;
        m_imageBytes.clear();
        ++m_changeCount;
    }
    // Another program's copy of a picture in its file format.
    void copyImageBytesFromElsewhere(const QByteArray& bytes) {
        m_contents = {};
        m_imageBytes = bytes;
        ++m_changeCount;
    }
    const PasteboardContents& contents() const { return m_contents; }
    // The picture written, whether it came as an image or as PNG bytes.
    QImage picture() const {
        return m_contents.png.isEmpty() ? m_contents.image : QImage::fromData(m_contents.png);
    }

    QList<PasteboardContents> writes; // what the program wrote, in order

private:
    PasteboardContents m_contents;
    QByteArray m_imageBytes;
    qint64 m_changeCount = 0;
};

} // namespace kelvane::test
