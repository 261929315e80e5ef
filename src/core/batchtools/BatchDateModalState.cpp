/*
 * Holds the values of the batch date dialog and does its work: choosing the files, previewing the
 * result and starting the job. The setters bring values into range and announce real changes
 * through changed. The functions in BatchDates keep no state of their own: expandFiles makes the
 * sorted list, the preview functions turn it into rows without writing anything, and apply copies
 * the settings into a background job. The caller gets back a stop flag which that job shares.
 */
#include "core/batchtools/BatchDateModalState.h"

#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/tree/NodeOrdering.h"
#include "core/explorer/tree/PathNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace kelvane {

BatchDateModalState::BatchDateModalState(const QDateTime& now, QObject* parent)
    : QObject(parent), m_seqStartDate(now) {}

namespace {
// Emits only on a real change. The setters clamp first, so a value beyond the limit is silent when
// the field already stands at that limit.
template <typename T> void assign(BatchDateModalState& state, T& field, T value) {
    if (field == value)
        return;
    field = value;
    emit state.changed();
}
} // namespace

void BatchDateModalState::setShiftDays(int value) {
    assign(*this, m_shiftDays, std::clamp(value, -kMaxDays, kMaxDays));
}

void BatchDateModalState::setShiftHours(int value) {
    assign(*this, m_shiftHours, std::clamp(value, -kMaxHours, kMaxHours));
}

void BatchDateModalState::setShiftMinutes(int value) {
    assign(*this, m_shiftMinutes, std::clamp(value, -kMaxMinutes, kMaxMinutes));
}

void BatchDateModalState::setSeqStartDate(const QDateTime& value) {
    assign(*this, m_seqStartDate, value);
}

// At least one second, so that each file in a sequence is dated later than the one before it.
void BatchDateModalState::setSeqStepSeconds(int value) {
    assign(*this, m_seqStepSeconds, std::max(1, value));
}

// The three parts may differ in sign: 1 day, -2 hours and 30 minutes give 86400 - 7200 + 1800 =
// 81000. Each is widened before multiplying, since days in seconds pass the range of a 32-bit int
// after 24855 days.
qint64 BatchDateModalState::offsetSeconds() const {
    return qint64(m_shiftDays) * 86400 + qint64(m_shiftHours) * 3600 + qint64(m_shiftMinutes) * 60;
}

namespace BatchDates {

namespace {
QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Symbolic links and "." or ".." resolve to the one file they name.
QString identity(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, and without the fallback all
    // missing files would share one key and collapse into one.
    return canonical.isEmpty() ? absoluteCleanPath(path) : canonical;
}
} // namespace

QStringList expandFiles(const QStringList& urls) {
    QStringList expanded;
    for (const QString& url : urls) {
        const QFileInfo info(url);
        // A path that does not exist is no folder either, so it stays in the list as a file.
        if (!info.isDir()) {
            expanded.append(url);
            continue;
        }
        const QDir folder(url);
        // Reads the folder's own level only, and leaves out hidden files because the filter does
        // not ask for them. System also brings in broken links, which the exists() test below
        // drops.
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (entry.exists() && !entry.isDir())
                expanded.append(entry.absoluteFilePath());
        }
    }
    // A file chosen together with its own folder is worked on once.
    QSet<QString> seen;
    QStringList files;
    for (const QString& path : std::as_const(expanded)) {
        const QString key = identity(path);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The path is kept as it was first written; the resolved one serves only for comparing.
        files.append(path);
    }
    // This order decides which file gets which sequential date. Being stable, it leaves files
    // whose names compare equal, such as namesakes from two folders, in the order they were
    // chosen.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return NodeOrdering::compareNames(fileName(a), fileName(b)) < 0;
    });
    return files;
}

QString title(BatchDateModalKind::Case kind) {
    switch (kind) {
    case BatchDateModalKind::Case::shift:
        return QStringLiteral("Shift Dates (\u00b1Days / Hours / Minutes)");
    case BatchDateModalKind::Case::sequential:
        return QStringLiteral("Sequential Timestamping");
    case BatchDateModalKind::Case::filenamePreview:
        break;
    }
    return QStringLiteral("Filename-to-Date Dry-Run Preview");
}

// The count is used only for dates from names, the one kind where some files may have nothing to
// apply.
QString applyTitle(BatchDateModalKind::Case kind, int matched) {
    switch (kind) {
    case BatchDateModalKind::Case::shift:
        return QStringLiteral("Apply Time Shift");
    case BatchDateModalKind::Case::sequential:
        return QStringLiteral("Apply Sequential Dates");
    case BatchDateModalKind::Case::filenamePreview:
        break;
    }
    return QStringLiteral("Apply to %1 Matched File(s)").arg(matched);
}

QString formatDate(const QDateTime& date) {
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

const QList<StepChoice>& stepChoices() {
    static const QList<StepChoice> choices{
        {QStringLiteral("+10 sec"), 10}, {QStringLiteral("+30 sec"), 30},   {QStringLiteral("+1 min"), 60},
        {QStringLiteral("+5 min"), 300}, {QStringLiteral("+1 hour"), 3600},
    };
    return choices;
}

// The original date in the EXIF data wins over the file's date. The other two previews show the
// file's date alone as the current one.
std::optional<QDateTime> shiftBase(const FileEXIFInfo& info) {
    return info.exifDateOriginal ? info.exifDateOriginal : info.fileDate();
}

QList<BatchDatePreviewRow> shiftPreview(const QStringList& files, qint64 offsetSeconds, const Inspect& inspect) {
    QList<BatchDatePreviewRow> rows;
    // Cut before the loop, so a long selection costs no more inspections than there are rows to
    // show.
    for (const QString& path : files.mid(0, kShiftPreviewRows)) {
        const std::optional<QDateTime> base = shiftBase(inspect(path));
        rows.append({fileName(path), base ? formatDate(*base) : QStringLiteral("Unknown"),
                     base ? formatDate(base->addSecs(offsetSeconds)) : QStringLiteral("No date")});
    }
    return rows;
}

QList<BatchDatePreviewRow> sequentialPreview(const QStringList& files, const QDateTime& start, int stepSeconds,
                                             const Inspect& inspect) {
    QList<BatchDatePreviewRow> rows;
    const QStringList shown = files.mid(0, kShiftPreviewRows);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const std::optional<QDateTime> now = inspect(shown[i]).fileDate();
        // The first file gets the start date itself: with a start of 10:00:00 and a step of 30,
        // the third row (i = 2) shows 10:01:00.
        rows.append({fileName(shown[i]), now ? formatDate(*now) : QStringLiteral("Unknown"),
                     formatDate(start.addSecs(qint64(i) * stepSeconds))});
    }
    return rows;
}

NamePreview namePreview(const QStringList& files, const Inspect& inspect) {
    NamePreview preview;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<QDateTime> parsed =
            MetadataModifier::extractDateFromFilename(deletingPathExtension(fileName(files[i])));
        if (parsed)
            ++preview.matched;
        // Goes on rather than stopping, because matched has to cover the whole list. Past the row
        // limit only the name is parsed and the file is not inspected.
        if (i >= kNamePreviewRows)
            continue;
        const std::optional<QDateTime> now = inspect(files[i]).fileDate();
        preview.rows.append({fileName(files[i]), now ? formatDate(*now) : QStringLiteral("\u2014"),
                             parsed ? formatDate(*parsed) : QStringLiteral("No pattern"), parsed.has_value()});
    }
    return preview;
}

// Returns once the job is handed to the runner, not when the dates are set. The model and the
// metadata object are captured by reference and must still exist when the job uses them.
Stop apply(BatchDateModalKind::Case kind, const QStringList& files, const BatchDateModalState& state,
           FinderExplorerViewModel& model, MetadataModifier& metadata, const Progress& progress) {
    // Shared by the caller and the closures below, so the flag lives as long as the last of them,
    // even after the dialog is gone.
    const Stop stop = std::make_shared<std::atomic_bool>(false);
    QString doing;
    std::function<int(JobControl&)> work;
    std::function<QString(int)> outcome;
    switch (kind) {
    case BatchDateModalKind::Case::shift: {
        // Read from the state now, so later edits in the dialog do not reach a job that is waiting
        // or running.
        const double offset = static_cast<double>(state.offsetSeconds());
        doing = QStringLiteral("Shifting dates");
        work = [&metadata, files, offset, stop](JobControl& control) {
            // The raw pointer stays valid because the closure itself holds a share of the flag.
            return metadata.shiftDates(files, offset, {&control, stop.get()});
        };
        outcome = [](int count) { return QStringLiteral("Shifted dates on %1 file(s)").arg(count); };
        break;
    }
    case BatchDateModalKind::Case::sequential: {
        const QDateTime start = state.seqStartDate();
        const double step = static_cast<double>(state.seqStepSeconds());
        doing = QStringLiteral("Assigning dates");
        work = [&metadata, files, start, step, stop](JobControl& control) {
            return metadata.applySequentialDates(files, start, step, {&control, stop.get()});
        };
        outcome = [](int count) { return QStringLiteral("Assigned sequential dates to %1 file(s)").arg(count); };
        break;
    }
    case BatchDateModalKind::Case::filenamePreview:
        doing = QStringLiteral("Setting dates from names");
        work = [&metadata, files, stop](JobControl& control) {
            return metadata.updateCreationDatesFromFilenames(files, {&control, stop.get()});
        };
        outcome = &FinderExplorerViewModel::datesFromNamesMessage;
        break;
    }
    // The dialog stays while the job runs and closes with its result; a dialog closed meanwhile
    // stopped the job, and what it did is still reported.
    JobRunner::shared().start(
        FinderExplorerViewModel::kFileMetadataJob, &model, work,
        [&model, outcome, stop](int count) {
            model.loadRootNodes(true);
            model.setStatusMessage(outcome(count));
            // With the flag set, the dialog this job belongs to is already closed, and clearing
            // the modal could close one opened since.
            if (!stop->load())
                model.setActiveBatchDateModal(std::nullopt);
        },
        [progress, doing](qint64 done, qint64 total) {
            // Reads like "Shifting dates — 3 of 10". The three texts are filled in by one call, so
            // a percent sign inside one is not taken for a placeholder.
            if (progress)
                progress(QStringLiteral("%1 \u2014 %2 of %3").arg(doing, QString::number(done), QString::number(total)));
        },
        // A dialog closed while its job waited for another: the job never runs.
        [stop] { return !stop->load(); });
    // Storing true in it asks the job to stop, or keeps it from starting while it still waits.
    return stop;
}

} // namespace BatchDates

} // namespace kelvane
