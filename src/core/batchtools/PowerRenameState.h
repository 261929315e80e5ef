#pragma once

#include "core/batchtools/PatternSegment.h"
#include "core/batchtools/PowerRenameOptions.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace kelvane {

class UserDefaults;

// The power-rename dialog's options, each stored under its own "pr_" key the moment it changes,
// and the live state of the pattern editor: segments, focus and a token drag. Main thread only.
class PowerRenameState : public QObject {
    Q_OBJECT
public:
    explicit PowerRenameState(UserDefaults& defaults, QObject* parent = nullptr);

    static PowerRenameState& shared();

    const PowerRenameOptions& options() const { return m_options; }
    // Each setter stores its option at once.
    void setMode(const QString& value);
    void setFindText(const QString& value);
    void setReplaceText(const QString& value);
    void setMatchCase(bool value);
    void setFormatPattern(const QString& value);
    void setCounterStart(qint64 value);
    void setCounterDigits(qint64 value);
    void setCountOnlyDuplicates(bool value);
    void setRemoveNumbers(bool value);
    void setRemoveSymbols(bool value);
    void setCaseMode(const QString& value);
    void setTargetScope(const QString& value);

    // The pattern editor.
    const PatternSegments& segments() const { return m_segments; }
    std::optional<int> focusedSegmentIndex() const { return m_focusedSegmentIndex; }
    void setFocusedSegmentIndex(std::optional<int> index);
    void updateTextSegment(int index, const QString& text);
    // Puts a chip right after the focused segment (the end when none had the focus).
    void insertToken(const QString& token);
    // Takes the chip at `index` out; its neighbouring texts merge. The keyboard's way of dragging
    // a chip out of the field.
    void removeToken(int index);

    // A token drag, from the palette (no source index) or from a chip of the editor.
    const std::optional<QString>& draggingToken() const { return m_draggingToken; }
    std::optional<int> draggingFromSegmentIndex() const { return m_draggingFromSegmentIndex; }
    void beginTokenDrag(const QString& token, std::optional<int> fromSegmentIndex);
    QPointF dragGlobalPoint() const { return m_dragGlobalPoint; }
    std::optional<int> hoverDropIndex() const { return m_hoverDropIndex; }
    bool isDraggingOutsideField() const { return m_isDraggingOutsideField; }
    void updateDrag(QPointF globalPoint);
    void endDrag();
    // Ends a drag without dropping it: the pattern stays as it was.
    void cancelDrag();
    // Frames the editor reports, in global coordinates.
    void setEditorGlobalFrame(const QRectF& frame) { m_editorGlobalFrame = frame; }
    void setSlotGlobalFrame(int index, const QRectF& frame) { m_slotGlobalFrames[index] = frame; }

signals:
    void optionsChanged();
    void segmentsChanged();
    void focusedSegmentIndexChanged();
    void dragChanged();

private:
    void storeString(QString PowerRenameOptions::*field, const QString& value, const char* key);
    void storeBool(bool PowerRenameOptions::*field, bool value, const char* key);
    void storeInt(qint64 PowerRenameOptions::*field, qint64 value, const char* key);
    void setSegments(const PatternSegments& segments);
    void syncPatternFromSegments();
    void resetDrag();

    UserDefaults& m_defaults;
    PowerRenameOptions m_options;
    PatternSegments m_segments;
    std::optional<int> m_focusedSegmentIndex;
    std::optional<QString> m_draggingToken;
    std::optional<int> m_draggingFromSegmentIndex;
    QPointF m_dragGlobalPoint;
    std::optional<int> m_hoverDropIndex;
    bool m_isDraggingOutsideField = false;
    QRectF m_editorGlobalFrame;
    QMap<int, QRectF> m_slotGlobalFrames;
};

} // namespace kelvane
