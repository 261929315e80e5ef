/*
 * Splits a rename pattern into literal texts and tokens and joins them back; joining a parsed
 * pattern gives the same string again. Parsing finds the tokens from left to right and leaves the
 * final layout to `normalizeSegments`. Segments get new identifiers on parsing, so two parses of
 * one pattern do not compare equal.
 */
#include "core/batchtools/PatternSegment.h"

namespace kelvane {

const QStringList& knownPatternTokens() {
    static const QStringList tokens{QStringLiteral("{date}"), QStringLiteral("{creation}"),
                                    QStringLiteral("{name}"), QStringLiteral("{counter}"),
                                    QStringLiteral("{count}")};
    return tokens;
}

PatternSegments parseSegments(const QString& pattern) {
    PatternSegments result;
    QStringView rest(pattern);
    while (!rest.isEmpty()) {
        qsizetype best = -1;
        QString bestToken;
        // The earliest match in the rest wins. "{count}" cannot match inside "{counter}", because
        // its closing brace is part of the token.
        for (const QString& token : knownPatternTokens()) {
            const qsizetype at = rest.indexOf(token);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                bestToken = token;
            }
        }
        if (best < 0)
            break;
        // "{date}_{name}" gives "", {date}, "_", {name} and, after the loop, "".
        result.append(PatternSegment::text(rest.left(best).toString()));
        result.append(PatternSegment::token(bestToken));
        rest = rest.mid(best + bestToken.size());
    }
    // Leading, trailing and in-between texts come from normalizing.
    result.append(PatternSegment::text(rest.toString()));
    return normalizeSegments(result);
}

PatternSegments normalizeSegments(const PatternSegments& segments) {
    PatternSegments result;
    QString buffer;
    for (const PatternSegment& segment : segments) {
        if (!segment.isToken()) {
            buffer += segment.value;
            continue;
        }
        // Added even when the buffer is empty, so n tokens always yield 2n + 1 segments.
        result.append(PatternSegment::text(buffer));
        result.append(segment);
        buffer.clear();
    }
    result.append(PatternSegment::text(buffer));
    return result;
}

QString joinSegments(const PatternSegments& segments) {
    QString pattern;
    for (const PatternSegment& segment : segments)
        pattern += segment.value;
    return pattern;
}

} // namespace kelvane
