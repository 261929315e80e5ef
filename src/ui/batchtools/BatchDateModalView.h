#pragma once

#include "core/batchtools/BatchDateModalState.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kelvane {

class FinderExplorerViewModel;
class MetadataModifier;

// The batch date dialog: a 560-point card that shifts the chosen files' dates, gives them
// sequential dates, or takes each file's date from its name after a dry run. It previews the
// first files, and Apply works on the whole list as a job, showing its progress on the Apply
// button ("Shifting dates — 12 of 40"); then it reloads the explorer, reports in its status line
// and closes the dialog. Closing the dialog meanwhile (Cancel, Escape, the backdrop) stops the job
// after the file it is on.
class BatchDateModalView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;

    BatchDateModalView(FinderExplorerViewModel& model, MetadataModifier& metadata, const BatchDateModalKind& kind,
                       QWidget* parent = nullptr);
    ~BatchDateModalView() override;

    BatchDateModalState& state() { return *m_state; }
    const QStringList& files() const { return m_files; }
    QTreeWidget* preview() const { return m_preview; }
    QPushButton* applyButton() const { return m_apply; }

    void apply();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    QWidget* buildShiftControls();
    QWidget* buildSequentialControls();

    FinderExplorerViewModel& m_model;
    MetadataModifier& m_metadata;
    BatchDateModalKind m_kind;
    BatchDateModalState* m_state = nullptr;
    QStringList m_files;
    QLabel* m_count = nullptr;
    QTreeWidget* m_preview = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    BatchDates::Stop m_stop; // the running job's, once applied
};

} // namespace kelvane
