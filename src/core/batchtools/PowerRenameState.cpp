/*
 * Holds the rename options and the segment list the pattern is edited as, and keeps both in step
 * with the stored defaults. The constructor loads the options and parses the pattern into
 * segments; after that an edit runs the other way: it changes a copy of the segments, installs it,
 * then syncPatternFromSegments joins it into formatPattern and stores it. A drag collects its
 * state in beginTokenDrag and updateDrag, and touches the segments only in endDrag.
 */
#include "core/batchtools/PowerRenameState.h"

#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane {

PowerRenameState::PowerRenameState(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults) {
    // Fields are filled directly rather than through the setters, so loading neither writes to the
    // defaults nor emits optionsChanged.
    PowerRenameOptions& o = m_options;
    // A missing string or integer key leaves the default that PowerRenameOptions gives the field;
    // a missing boolean key sets false, whatever that default is.
    const auto string = [&](const char* key, QString& field) {
        if (auto v = defaults.stringValue(QLatin1String(key)))
            field = *v;
    };
    const auto boolean = [&](const char* key, bool& field) {
        field = defaults.boolValue(QLatin1String(key)).value_or(false);
    };
    const auto integer = [&](const char* key, qint64& field) {
        if (auto v = defaults.intValue(QLatin1String(key)))
            field = *v;
    };
    string("pr_mode", o.mode);
    string("pr_findText", o.findText);
    string("pr_replaceText", o.replaceText);
    boolean("pr_matchCase", o.matchCase);
    string("pr_formatPattern", o.formatPattern);
    integer("pr_counterStart", o.counterStart);
    integer("pr_counterDigits", o.counterDigits);
    boolean("pr_countOnlyDuplicates", o.countOnlyDuplicates);
    boolean("pr_removeNumbers", o.removeNumbers);
    boolean("pr_removeSymbols", o.removeSymbols);
    string("pr_caseMode", o.caseMode);
    string("pr_targetScope", o.targetScope);
    // Must follow the loading of pr_formatPattern, since the segments are derived from it.
    m_segments = parseSegments(o.formatPattern);
}

PowerRenameState& PowerRenameState::shared() {
    static PowerRenameState* instance = new PowerRenameState(UserDefaults::standard());
    return *instance;
}

// The field and the stored value are both set before the signal, so a slot that reads options()
// sees the new value. An equal value is stored and signalled again.
void PowerRenameState::storeString(QString PowerRenameOptions::*field, const QString& value,
                                   const char* key) {
    m_options.*field = value;
    m_defaults.setString(QLatin1String(key), value);
    emit optionsChanged();
}

void PowerRenameState::storeBool(bool PowerRenameOptions::*field, bool value, const char* key) {
    m_options.*field = value;
    m_defaults.setBool(QLatin1String(key), value);
    emit optionsChanged();
}

void PowerRenameState::storeInt(qint64 PowerRenameOptions::*field, qint64 value, const char* key) {
    m_options.*field = value;
    m_defaults.setInt(QLatin1String(key), value);
    emit optionsChanged();
}

void PowerRenameState::setMode(const QString& v) {
    storeString(&PowerRenameOptions::mode, v, "pr_mode");
}
void PowerRenameState::setFindText(const QString& v) {
    storeString(&PowerRenameOptions::findText, v, "pr_findText");
}
void PowerRenameState::setReplaceText(const QString& v) {
    storeString(&PowerRenameOptions::replaceText, v, "pr_replaceText");
}
void PowerRenameState::setMatchCase(bool v) {
    storeBool(&PowerRenameOptions::matchCase, v, "pr_matchCase");
}
// Leaves m_segments alone, so syncPatternFromSegments can call it without replacing the segments
// being edited.
void PowerRenameState::setFormatPattern(const QString& v) {
    storeString(&PowerRenameOptions::formatPattern, v, "pr_formatPattern");
}
void PowerRenameState::setCounterStart(qint64 v) {
    storeInt(&PowerRenameOptions::counterStart, v, "pr_counterStart");
}
void PowerRenameState::setCounterDigits(qint64 v) {
    storeInt(&PowerRenameOptions::counterDigits, v, "pr_counterDigits");
}
void PowerRenameState::setCountOnlyDuplicates(bool v) {
    storeBool(&PowerRenameOptions::countOnlyDuplicates, v, "pr_countOnlyDuplicates");
}
void PowerRenameState::setRemoveNumbers(bool v) {
    storeBool(&PowerRenameOptions::removeNumbers, v, "pr_removeNumbers");
}
void PowerRenameState::setRemoveSymbols(bool v) {
    storeBool(&PowerRenameOptions::removeSymbols, v, "pr_removeSymbols");
}
void PowerRenameState::setCaseMode(const QString& v) {
    storeString(&PowerRenameOptions::caseMode, v, "pr_caseMode");
}
void PowerRenameState::setTargetScope(const QString& v) {
    storeString(&PowerRenameOptions::targetScope, v, "pr_targetScope");
}

// ---- the pattern editor ----

void PowerRenameState::setSegments(const PatternSegments& segments) {
    m_segments = segments;
    emit segmentsChanged();
}

// The index is not checked against the list; insertToken caps it before use.
void PowerRenameState::setFocusedSegmentIndex(std::optional<int> index) {
    if (m_focusedSegmentIndex == index)
        return;
    m_focusedSegmentIndex = index;
    emit focusedSegmentIndexChanged();
}

void PowerRenameState::syncPatternFromSegments() {
    const QString pattern = joinSegments(m_segments);
    // An edit that joins to the same text is neither stored nor signalled as an option change.
    if (pattern != m_options.formatPattern)
        setFormatPattern(pattern);
}

void PowerRenameState::updateTextSegment(int index, const QString& text) {
    if (index < 0 || index >= m_segments.size())
        return;
    PatternSegments segments = m_segments;
    segments[index] = {PatternSegment::Kind::text, segments[index].id, text};
    // A token typed out by hand, or pasted inside longer text, turns the whole pattern over to the
    // parser so that it can become a chip.
    const bool holdsToken = std::any_of(knownPatternTokens().cbegin(), knownPatternTokens().cend(),
                                        [&](const QString& token) { return text.contains(token); });
    if (holdsToken) {
        setSegments(parseSegments(joinSegments(segments)));
        // Parsing may change the number of segments, so the old index no longer fits; the focus
        // goes to the last one, counted after setSegments has installed the new list.
        setFocusedSegmentIndex(std::max(0, int(m_segments.size()) - 1));
    } else {
        // The segment keeps its identifier, so its field keeps the focus.
        m_segments = segments;
        emit segmentsChanged();
    }
    syncPatternFromSegments();
}

void PowerRenameState::insertToken(const QString& token) {
    const int last = std::max(0, int(m_segments.size()) - 1);
    // A focus beyond the end, left from a longer list, counts as the last segment.
    const int anchor = std::min(m_focusedSegmentIndex.value_or(last), last);
    PatternSegments segments = m_segments;
    if (segments.isEmpty())
        segments = {PatternSegment::text(QString()), PatternSegment::token(token),
                    PatternSegment::text(QString())};
    else
        segments.insert(std::min(int(segments.size()), anchor + 1), PatternSegment::token(token));
    setSegments(normalizeSegments(segments));
    // With the focus on segment 0 the token goes in at 1 and the focus moves to 2, the segment
    // behind it, or to the last one if the list is shorter.
    setFocusedSegmentIndex(std::min(int(m_segments.size()) - 1, anchor + 2));
    syncPatternFromSegments();
}

void PowerRenameState::removeToken(int index) {
    if (index < 0 || index >= m_segments.size() || !m_segments[index].isToken())
        return;
    PatternSegments segments = m_segments;
    segments.removeAt(index);
    setSegments(normalizeSegments(segments));
    // Removing the chip at 3 focuses 2, the segment that stood before it; removing the one at 0
    // keeps 0.
    setFocusedSegmentIndex(std::max(0, index - 1));
    syncPatternFromSegments();
}

// ---- token drags ----

void PowerRenameState::beginTokenDrag(const QString& token, std::optional<int> fromSegmentIndex) {
    // A second drag is ignored until endDrag or cancelDrag has cleared the first.
    if (m_draggingToken)
        return;
    m_draggingToken = token;
    m_draggingFromSegmentIndex = fromSegmentIndex;
    emit dragChanged();
}

void PowerRenameState::updateDrag(QPointF point) {
    m_dragGlobalPoint = point;
    // The editor still accepts a drop 10 units beyond its left and right edges and 16 above and
    // below.
    const QRectF zone = m_editorGlobalFrame.adjusted(-10, -16, 10, 16);
    if (zone.contains(point)) {
        m_isDraggingOutsideField = false;
        int best = int(m_segments.size());
        double bestDistance = std::numeric_limits<double>::max();
        // The slot whose left edge is horizontally nearest wins, the lower index on a tie; with no
        // slots reported the drop goes to the end.
        for (auto it = m_slotGlobalFrames.cbegin(); it != m_slotGlobalFrames.cend(); ++it) {
            const double distance = std::abs(point.x() - it.value().left());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = it.key();
            }
        }
        // Left edges alone cannot express a drop behind the last slot, so a point nearer to that
        // slot's right edge means the end.
        if (!m_slotGlobalFrames.isEmpty() &&
            bestDistance > std::abs(point.x() - m_slotGlobalFrames.last().right()))
            best = int(m_segments.size());
        m_hoverDropIndex = best;
    } else {
        // Only a chip taken from the editor can be dragged out; a palette token out here has no
        // effect when released.
        m_isDraggingOutsideField = m_draggingFromSegmentIndex.has_value();
        m_hoverDropIndex.reset();
    }
    emit dragChanged();
}

void PowerRenameState::endDrag() {
    if (m_draggingToken) {
        const int count = int(m_segments.size());
        const std::optional<int> from = m_draggingFromSegmentIndex;
        // A source index outside the current list is treated like a palette drag.
        const bool fromEditor = from && *from >= 0 && *from < count;
        if (m_isDraggingOutsideField && fromEditor) {
            PatternSegments segments = m_segments;
            segments.removeAt(*from);
            setSegments(normalizeSegments(segments));
            syncPatternFromSegments();
        } else if (m_hoverDropIndex) {
            const int h = *m_hoverDropIndex;
            PatternSegments segments = m_segments;
            if (!fromEditor) {
                segments.insert(h < 0 ? 0 : std::min(count, h), PatternSegment::token(*m_draggingToken));
            } else {
                const PatternSegment moved = segments.takeAt(*from);
                int p = std::min(count, h);
                // Taking the chip out shifts everything behind it down by one: moving 1 to slot 3
                // inserts at 2, while moving 3 to slot 1 inserts at 1.
                if (*from < p)
                    --p;
                segments.insert(std::clamp(p, 0, int(segments.size())), moved);
            }
            setSegments(normalizeSegments(segments));
            syncPatternFromSegments();
        }
    }
    // Runs after the drop, which still needs the token, source and hover index.
    resetDrag();
}

void PowerRenameState::cancelDrag() {
    if (m_draggingToken)
        resetDrag();
}

void PowerRenameState::resetDrag() {
    m_draggingToken.reset();
    m_draggingFromSegmentIndex.reset();
    m_hoverDropIndex.reset();
    m_isDraggingOutsideField = false;
    emit dragChanged();
}

} // namespace kelvane
