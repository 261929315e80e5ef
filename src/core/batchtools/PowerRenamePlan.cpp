/*
 * Computes new file names from the rename options without touching a file's name on disk. `plan`
 * walks the targets in list order, prepares what they share (the compiled find expression, the
 * moment as text and the counts of equal names) and calls `computeNewName` for each. That function
 * splits off the extension, removes characters, replaces or formats the base, changes case, joins
 * the parts and checks the result with `refusalOfName`. A refusal travels with the name in the
 * plan item instead of stopping the batch.
 */
#include "core/batchtools/PowerRenamePlan.h"

#include "core/common/PathNames.h"
#include "platform/DateFormat.h"

#include <QHash>
#include <QTextBoundaryFinder>

namespace kelvane::PowerRenamer {

namespace {

const QString kReplace = QStringLiteral("Replace");
const QString kFormat = QStringLiteral("Format");
const QString kCounter = QStringLiteral("{counter}");
const QString kCount = QStringLiteral("{count}");
// Wider counters than a file name can hold are no use and would only cost memory.
constexpr qint64 kMaxCounterDigits = 255;

// Calls `visit` with every code point of `text`.
template <typename F> void forEachCodePoint(const QString& text, F visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is visited once as one code point, so emoji and rare scripts are never
        // cut in half. An unpaired surrogate is passed on as it is.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(c);
    }
}

// `text` without the code points `drop` picks.
QString without(const QString& text, bool (*drop)(char32_t)) {
    QString result;
    result.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        if (!drop(c))
            result.append(QChar::fromUcs4(c));
    });
    return result;
}

bool isDecimalDigit(char32_t c) {
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// The underscore counts as connector punctuation, so "a_b-c" becomes "abc"; white space is in none
// of these categories and stays.
bool isPunctuationOrSymbol(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// Words are runs between white space: the first letter up, the rest down.
QString capitalized(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    forEachCodePoint(text, [&](char32_t c) {
        const QString piece = QChar::fromUcs4(c).operator QStringView().toString();
        if (QChar::isSpace(c)) {
            result += piece;
            wordStart = true;
        } else {
            // Works on strings because upper case can be longer than its source: "ß" becomes "SS".
            // Only white space starts a word, so "my_file two" becomes "My_file Two".
            result += wordStart ? piece.toUpper() : piece.toLower();
            wordStart = false;
        }
    });
    return result;
}

// Replaces every match by `replacement` exactly as typed: no "$1" or "\1" expansion.
QString replaceLiterally(const QString& text, const QRegularExpression& regex, const QString& replacement) {
    QString result;
    qsizetype last = 0;
    auto matches = regex.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Copies the text between the previous match and this one. Replacing "a" by "o" in
        // "banana" copies "b", "n" and "n" with an "o" after each, giving "bonono".
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += replacement;
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// printf's "%0<width>d": zero-padded to `width`, the sign counted in it.
QString zeroPadded(qint64 value, qint64 width) {
    const bool negative = value < 0;
    // The minus is cut from the text rather than the value negated, since the smallest qint64 has
    // no positive counterpart.
    QString digits = QString::number(value).remove(QLatin1Char('-'));
    // Width 3 turns 7 into "007" and -5 into "-05". A number wider than the width is kept whole,
    // so 1234 stays "1234".
    const qint64 room = std::min(width, kMaxCounterDigits) - (negative ? 1 : 0);
    if (room > digits.size())
        digits = QString(room - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace

std::optional<QRegularExpression> compiledFindRegex(const PowerRenameOptions& options) {
    if (options.mode != kReplace || options.findText.isEmpty())
        return std::nullopt;
    QString find = options.findText;
    // Soft hyphens typed in the find text would otherwise be required in the name; the joined
    // expression below already allows them between characters. A find text made only of them
    // leaves nothing to search for.
    find.remove(QChar(0x00AD));
    if (find.isEmpty())
        return std::nullopt;
    QStringList escaped;
    // Splitting at grapheme boundaries keeps a letter and its combining marks together, so the
    // optional invisible characters are allowed between visible characters only.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, find);
    qsizetype start = 0;
    while (graphemes.toNextBoundary() >= 0) {
        const qsizetype end = graphemes.position();
        escaped.append(QRegularExpression::escape(find.mid(start, end - start)));
        start = end;
    }
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    // "ab" becomes "a", the optional class, then "b", which also finds an "a" and a "b" with a
    // soft hyphen between them. The pieces are escaped, so "." finds only a dot.
    QRegularExpression regex(escaped.join(QStringLiteral("[\\x{00AD}\\x{200B}\\x{FEFF}]*")), flags);
    if (!regex.isValid())
        return std::nullopt;
    return regex;
}

QString formattedDate(const QDateTime& date, const PowerRenameContext& context) {
    return DateFormat::format(date, context.datePattern, context.locale);
}

// Removing characters or replacing text with nothing can leave an empty name, and typed text can
// bring in a slash, which would point into another folder.
std::optional<QString> refusalOfName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return QStringLiteral("Name not allowed");
    return std::nullopt;
}

// The steps build on each other: characters are removed first, so the find text and "{name}" see
// the reduced base, and case comes last, so it also applies to inserted text. The extension is
// kept apart throughout and changes only when the scope is "both".
PowerRenameName computeNewName(const QString& path, qint64 index, std::optional<qint64> duplicateCount,
                               const PowerRenameOptions& o,
                               const std::optional<QRegularExpression>& findRegex,
                               const PowerRenameContext& context) {
    const QString fileName = lastPathComponent(path);
    QString extension = pathExtension(fileName);
    QString base = deletingPathExtension(fileName);
    const bool both = o.targetScope == QLatin1String("both");

    if (o.removeNumbers) {
        base = without(base, isDecimalDigit);
        if (both)
            extension = without(extension, isDecimalDigit);
    }
    if (o.removeSymbols) {
        base = without(base, isPunctuationOrSymbol);
        if (both)
            extension = without(extension, isPunctuationOrSymbol);
    }
    // The count within a group of equal names takes the place of the list index when it is given;
    // both start at 0.
    const qint64 n = duplicateCount.value_or(index);

    if (o.mode == kReplace) {
        if (!o.findText.isEmpty()) {
            // `plan` passes the expression in to avoid compiling it per file; a caller without one
            // gets it compiled here. If there is still none, the plain text replacement below
            // takes over.
            const std::optional<QRegularExpression> regex = findRegex ? findRegex : compiledFindRegex(o);
            if (regex)
                base = replaceLiterally(base, *regex, o.replaceText);
            else
                base.replace(o.findText, o.replaceText,
                             o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        }
    } else if (o.mode == kFormat) {
        QString name = o.formatPattern;
        if (name.contains(QStringLiteral("{date}")))
            name.replace(QStringLiteral("{date}"),
                         context.nowText ? *context.nowText : formattedDate(context.now, context));
        if (name.contains(QStringLiteral("{creation}"))) {
            QDateTime created = context.creationDate ? context.creationDate(path) : QDateTime();
            if (!created.isValid())
                created = context.now;
            name.replace(QStringLiteral("{creation}"), formattedDate(created, context));
        }
        name.replace(QStringLiteral("{name}"), base);
        // The first file of a group gets no number, and the separator before the placeholder goes
        // with it: "{name}_{counter}" gives just the name. The longer pieces must be removed
        // first, or the "_" or "-" would be left behind.
        if (o.countOnlyDuplicates && duplicateCount == 0) {
            for (const char* piece :
                 {"_{counter}", "-{counter}", "{counter}", "_{count}", "-{count}", "{count}"})
                name.remove(QLatin1String(piece));
        } else if (name.contains(kCounter) || name.contains(kCount)) {
            // With a start of 1, the file at index 4 gets 5: "005" for "{counter}" at three digits
            // and "5" for "{count}". When only duplicates are counted, the second file of a group
            // has count 1 and gets 2.
            qint64 value = 0;
            // A counter past the 64-bit range is refused, never wrapped.
            if (__builtin_add_overflow(o.counterStart, n, &value))
                return {fileName, QStringLiteral("Counter out of range")};
            name.replace(kCounter, zeroPadded(value, o.counterDigits));
            name.replace(kCount, QString::number(value));
        }
        base = name;
    }

    if (o.caseMode == QLatin1String("lower")) {
        base = base.toLower();
        if (both)
            extension = extension.toLower();
    } else if (o.caseMode == QLatin1String("upper")) {
        base = base.toUpper();
        if (both)
            extension = extension.toUpper();
    } else if (o.caseMode == QLatin1String("capitalize")) {
        base = capitalized(base);
    }

    // An extension emptied by the removals takes its dot along: "a.123" becomes "a" when numbers
    // are removed in both parts.
    const QString result = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    // A name that comes out unchanged is not refused, since nothing would be renamed.
    if (const auto refusal = refusalOfName(result); refusal && result != fileName)
        return {result, refusal};
    return {result, std::nullopt};
}

QList<PowerRenamePlanItem> plan(const QStringList& targets, const PowerRenameOptions& options,
                                const PowerRenameContext& context) {
    QList<PowerRenamePlanItem> items;
    items.reserve(targets.size());
    QHash<QString, qint64> groups;
    const std::optional<QRegularExpression> regex = compiledFindRegex(options);
    PowerRenameContext once = context;
    // A text supplied by the caller is kept; otherwise the moment is formatted here once for the
    // whole list.
    if (!once.nowText)
        once.nowText = formattedDate(context.now, context);
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString& url = targets[i];
        const QString name = lastPathComponent(url);
        // Groups ignore case and extension, so "IMG.jpg" and "img.png" are counted together. A new
        // group starts at 0, and the count goes up after use, giving 0, 1, 2 in list order.
        qint64& seen = groups[deletingPathExtension(name).toLower()];
        const qint64 count = seen++;
        const PowerRenameName computed =
            computeNewName(url, i, options.countOnlyDuplicates ? std::optional<qint64>(count) : std::nullopt,
                           options, regex, once);
        // A refused item is marked as changed even when its name is the old one, as after a
        // counter overflow, so that the batch reaches it and reports the failure.
        items.append({url, name, computed.name, computed.name != name || computed.refusal.has_value(),
                      computed.refusal});
    }
    return items;
}

QString changeCountText(const QList<PowerRenamePlanItem>& items) {
    const auto changed =
        std::count_if(items.cbegin(), items.cend(), [](const auto& item) { return item.isChanged; });
    return QStringLiteral("%1 of %2 will change").arg(changed).arg(items.size());
}

} // namespace kelvane::PowerRenamer
