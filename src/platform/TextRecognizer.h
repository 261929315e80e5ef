#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace kelvane {

// What a recognition gave: the lines in reading order, or the reason it failed.
struct RecognizedText {
    QStringList lines;
    QString error; // empty on success
    bool succeeded() const { return error.isEmpty(); }
};

// Text recognition on an image. Blocking: call it off the main thread. Safe from several
// threads at once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    virtual RecognizedText recognize(const QImage& image) const = 0;

    static TextRecognizer& system();
};

} // namespace kelvane
