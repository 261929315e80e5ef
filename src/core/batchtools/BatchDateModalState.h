#pragma once

#include "core/explorer/metadata/FileEXIFInfo.h"
#include "core/explorer/model/BatchDateModalKind.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace kelvane {

class FinderExplorerViewModel;
class MetadataModifier;

// The batch date dialog's inputs, fresh for every dialog that opens.
class BatchDateModalState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int shiftDays READ shiftDays WRITE setShiftDays NOTIFY changed)
    Q_PROPERTY(int shiftHours READ shiftHours WRITE setShiftHours NOTIFY changed)
    Q_PROPERTY(int shiftMinutes READ shiftMinutes WRITE setShiftMinutes NOTIFY changed)
    Q_PROPERTY(QDateTime seqStartDate READ seqStartDate WRITE setSeqStartDate NOTIFY changed)
    Q_PROPERTY(int seqStepSeconds READ seqStepSeconds WRITE setSeqStepSeconds NOTIFY changed)

public:
    static constexpr int kMaxDays = 3650;
    static constexpr int kMaxHours = 23;
    static constexpr int kMaxMinutes = 59;

    // `now` is the sequential start date.
    explicit BatchDateModalState(const QDateTime& now, QObject* parent = nullptr);

    int shiftDays() const { return m_shiftDays; }
    void setShiftDays(int value);
    int shiftHours() const { return m_shiftHours; }
    void setShiftHours(int value);
    int shiftMinutes() const { return m_shiftMinutes; }
    void setShiftMinutes(int value);
    const QDateTime& seqStartDate() const { return m_seqStartDate; }
    void setSeqStartDate(const QDateTime& value);
    int seqStepSeconds() const { return m_seqStepSeconds; }
    void setSeqStepSeconds(int value);

    // Days, hours and minutes in seconds.
    qint64 offsetSeconds() const;

signals:
    void changed();

private:
    int m_shiftDays = 0;
    int m_shiftHours = 0;
    int m_shiftMinutes = 0;
    QDateTime m_seqStartDate;
    int m_seqStepSeconds = 60;
};

// One preview line: the file's name, its date now and what it becomes.
struct BatchDatePreviewRow {
    QString name;
    QString before;
    QString after;
    bool matched = true; // the name dry run: a date was found in the name

    friend bool operator==(const BatchDatePreviewRow&, const BatchDatePreviewRow&) = default;
};

// What the batch date dialog computes: its file list, previews, texts and the apply step.
namespace BatchDates {

inline constexpr int kShiftPreviewRows = 30;
inline constexpr int kNamePreviewRows = 50;

using Inspect = std::function<FileEXIFInfo(const QString& path)>;

// The dialog's files: a folder stands for the files directly inside it (hidden items and
// sub-folders left out), anything else for itself; each file once, by its canonical path, where
// it first appears; then in the file browser's name order (IMG_2 before IMG_10), stable.
QStringList expandFiles(const QStringList& urls);

QString title(BatchDateModalKind::Case kind);
// "Apply Time Shift", "Apply Sequential Dates", "Apply to 3 Matched File(s)".
QString applyTitle(BatchDateModalKind::Case kind, int matched);
// Dates as the dialog and the inspector write them: "2024-03-05 14:07:09", local time.
QString formatDate(const QDateTime& date);

struct StepChoice {
    QString title;
    int seconds;
};
const QList<StepChoice>& stepChoices();

// The date a shift moves: the EXIF capture date, else the file date the tools set.
std::optional<QDateTime> shiftBase(const FileEXIFInfo& info);

// The first rows of the time shift, the sequential dates and the name dry run.
QList<BatchDatePreviewRow> shiftPreview(const QStringList& files, qint64 offsetSeconds, const Inspect& inspect);
QList<BatchDatePreviewRow> sequentialPreview(const QStringList& files, const QDateTime& start, int stepSeconds,
                                             const Inspect& inspect);
struct NamePreview {
    QList<BatchDatePreviewRow> rows;
    int matched = 0; // over the whole list
};
NamePreview namePreview(const QStringList& files, const Inspect& inspect);

// Carries out the dialog on its files as a job whose progress ("Shifting dates — 12 of 40") goes
// to `progress`; then reloads the explorer and reports in its status line. Returns the job's stop:
// the dialog sets it when it closes, and the job ends after the file it is on, or never starts
// when it still waits behind another job (then it reports nothing). The result closes
// the dialog only while its stop is unset, so it never closes a newer dialog.
using Progress = std::function<void(const QString& text)>;
using Stop = std::shared_ptr<std::atomic_bool>;
Stop apply(BatchDateModalKind::Case kind, const QStringList& files, const BatchDateModalState& state,
           FinderExplorerViewModel& model, MetadataModifier& metadata, const Progress& progress = {});

} // namespace BatchDates

} // namespace kelvane
