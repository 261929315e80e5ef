// Column text fitting of the explorer's list: candidate texts, the fitting rule and the haptic
// tick while a column is resized.
#include "core/explorer/model/FinderExplorerViewModel.h"

#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/Haptics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>

namespace kelvane {

namespace {

// Subtracted from the column width before a text is measured against it: a 100 wide column leaves
// 86 for the text.
constexpr double kCellPadding = 14;
// Bounds the work of each resize step, since up to this many rows have their candidates built and
// measured every time.
constexpr int kSampledRows = 25;

// Counts grapheme clusters rather than UTF-16 units, so a surrogate pair or a letter with
// combining marks is never cut in half.
QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        // The finder returns -1 past the end, so a text shorter than count comes back whole and an
        // empty one stays empty.
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

QFont FinderExplorerViewModel::listFont(double fontSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Pixel sizes are whole and must be above zero: 12.5 rounds to 13, and 0.3 would round to 0
    // but is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    return font;
}

// Builds the font metrics once for the whole list, then leaves the choice to the overload that
// takes a measuring function.
FinderExplorerViewModel::FitResult FinderExplorerViewModel::fitString(const QStringList& candidates,
                                                                      double width, double fontSize,
                                                                      double padding) {
    const QFontMetricsF metrics(listFont(fontSize));
    return fitString(candidates, width, padding,
                     [&](const QString& text) { return metrics.horizontalAdvance(text); });
}

FinderExplorerViewModel::FitResult
FinderExplorerViewModel::fitString(const QStringList& candidates, double width, double padding,
                                   const std::function<double(const QString&)>& measure) {
    // Index -1 appears only here; a text that was merely too wide still gets a real index.
    if (candidates.isEmpty())
        return {-1, QString()};
    const double available = std::max(width - padding, 10.0);
    // The first fit wins, so callers must order candidates by preference. With width 100 and
    // padding 14, 86 is available: an advance of 120.2 rounds up to 121 and fails, one of 85.3
    // rounds up to 86 and is taken.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (std::ceil(measure(candidates[i])) <= available)
            return {static_cast<int>(i), candidates[i]};
    }
    return {static_cast<int>(candidates.size() - 1), candidates.last()};
}

// Gives three texts for today and yesterday and five for other days. The position in the list
// matters as much as the text, because checkColumnFormatHaptic compares positions.
QStringList FinderExplorerViewModel::dateCandidates(const QDateTime& date) const {
    const AppLanguage language = resolved(m_deps.settings->appLanguage(), *m_deps.languages);
    const QLocale locale(rawValue(language));
    const bool english = language == AppLanguage::en;
    const QString time = DateFormat::format(date, QStringLiteral("HH:mm"), locale);

    // Both sides are turned into local calendar days, so 23:59 last night counts as yesterday even
    // a few minutes later.
    const QDate today = m_deps.clock->now().toLocalTime().date();
    const QDate day = date.toLocalTime().date();
    auto relative = [&](const QString& word) -> QStringList {
        if (english)
            return {word + QStringLiteral(" at ") + time, word + QStringLiteral(", ") + time, time};
        const QString translated = L10n::t(word, language);
        return {translated + QStringLiteral(", ") + time, translated + QLatin1Char(' ') + time, time};
    };
    if (day == today)
        return relative(QStringLiteral("Today"));
    if (day == today.addDays(-1))
        return relative(QStringLiteral("Yesterday"));

    QStringList candidates;
    if (english) {
        candidates << DateFormat::format(date, QStringLiteral("d MMMM yyyy 'at' HH:mm"), locale)
                   << DateFormat::format(date, QStringLiteral("d MMM yyyy 'at' HH:mm"), locale);
    } else {
        // A skeleton only names the wanted fields; the locale decides their order and separators,
        // which the fixed English patterns above spell out themselves.
        for (const QString& skeleton : {QStringLiteral("dMMMMyyyyHHmm"), QStringLiteral("dMMMyyyyHHmm")})
            candidates << DateFormat::format(date, DateFormat::patternForSkeleton(skeleton, locale), locale);
    }
    // These numeric forms are day first in every language and drop the time, then the century, as
    // the column narrows.
    for (const QString& pattern :
         {QStringLiteral("dd/MM/yyyy, HH:mm"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yy")})
        candidates << DateFormat::format(date, pattern, locale);
    return candidates;
}

QStringList FinderExplorerViewModel::kindCandidates(const QString& kind, const QString& ext, bool isDirectory,
                                                    bool isApplication) {
    QString shortKind = kind;
    // Each word starts with a space, so "PDF Document" becomes "PDF" while a kind that is just
    // "Image" keeps its name.
    for (const char* word : {" Document", " Image", " Movie", " Video", " Archive", " Audio"})
        shortKind.remove(QLatin1String(word), Qt::CaseInsensitive);
    // Trimmed of blanks but not of line breaks.
    static const QRegularExpression blanks(QStringLiteral("^[^\\S\\n\\r]+|[^\\S\\n\\r]+$"));
    shortKind.remove(blanks);
    // A kind made up of nothing but a removed word would leave an empty cell, so the full text is
    // used again.
    if (shortKind.isEmpty())
        shortKind = kind;

    QString tiny;
    // The extension wins for plain files, so "jpeg" gives "JPEG". Folders and applications skip it
    // even when their name has one, and fall to the fixed words or the first four characters.
    if (!isDirectory && !isApplication && !ext.isEmpty())
        tiny = ext.toUpper();
    else if (shortKind == QLatin1String("Application"))
        tiny = QStringLiteral("App");
    else if (shortKind == QLatin1String("Folder"))
        tiny = QStringLiteral("Dir");
    else
        tiny = firstCharacters(shortKind, 4);
    return {kind, shortKind, tiny};
}

// Compares the texts the sampled rows would show at the new width with those of the previous call
// for the same column. Column types without candidate texts return early and leave no entry
// behind.
void FinderExplorerViewModel::checkColumnFormatHaptic(const QString& columnType, double newWidth) {
    const double fontSize = m_deps.settings->debugFileListFontSize();
    std::function<QStringList(const TreeFileNode&)> candidates;
    if (columnType == QLatin1String("Date Added"))
        candidates = [&](const TreeFileNode& row) { return dateCandidates(row.modificationDate()); };
    else if (columnType == QLatin1String("Date Created"))
        candidates = [&](const TreeFileNode& row) { return dateCandidates(row.creationDate()); };
    else if (columnType == QLatin1String("Kind"))
        candidates = [](const TreeFileNode& row) {
            return kindCandidates(row.kindDescription(), row.ext(), row.isDirectory(), row.isApplication());
        };
    else
        return;

    const QFontMetricsF metrics(listFont(fontSize));
    const auto measure = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    // Rows weigh 1 to 25 by position, so a change of any row's chosen text changes the sum.
    quint64 signature = 0;
    const TreeFileNodeList rows = visibleNodesList().mid(0, kSampledRows);
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const FitResult fit = fitString(candidates(*rows[k]), newWidth, kCellPadding, measure);
        // Fits 0, 2 and 1 in the first three rows give 1*0 + 2*2 + 3*1 = 7. The candidate lists
        // used here are never empty, so the index is never -1 and the unsigned product cannot
        // wrap.
        signature += static_cast<quint64>(k + 1) * static_cast<quint64>(static_cast<qint64>(fit.index));
    }
    const qint64 value = static_cast<qint64>(signature);
    // The first call for a column has nothing to compare with, so it only records its value. The
    // iterator must be read before the insert below, which may invalidate it.
    const auto previous = m_columnFormatBuckets.constFind(columnType);
    if (previous != m_columnFormatBuckets.constEnd() && *previous != value)
        m_deps.haptics->performAlignmentFeedback();
    m_columnFormatBuckets.insert(columnType, value);
}

} // namespace kelvane
