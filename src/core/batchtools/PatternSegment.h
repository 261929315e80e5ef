#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace kelvane {

// One piece of a rename pattern: literal text (possibly empty) or one token such as "{date}".
struct PatternSegment {
    enum class Kind { text, token };

    Kind kind = Kind::text;
    QUuid id = QUuid::createUuid();
    QString value;

    static PatternSegment text(const QString& value) { return {Kind::text, QUuid::createUuid(), value}; }
    static PatternSegment token(const QString& value) { return {Kind::token, QUuid::createUuid(), value}; }
    bool isToken() const { return kind == Kind::token; }

    friend bool operator==(const PatternSegment&, const PatternSegment&) = default;
};

using PatternSegments = QList<PatternSegment>;

// The five tokens, in the order that breaks ties between matches at one place.
const QStringList& knownPatternTokens();

// The pattern as text, token, text, …, token, text (texts may be empty); one empty text for "".
PatternSegments parseSegments(const QString& pattern);
// Merges neighbouring texts and puts one text between tokens and at both ends. Texts get new
// identifiers; tokens keep theirs.
PatternSegments normalizeSegments(const PatternSegments& segments);
QString joinSegments(const PatternSegments& segments);

} // namespace kelvane
