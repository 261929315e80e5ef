/*
 * Builds the batch date card and keeps its preview in step with the controls. Edits go into
 * m_state, whose changed signal runs refresh(); that expands the chosen files again, computes the
 * rows for the dialog's mode and refills the list. apply() hands the file list of the latest
 * refresh to a job and keeps the job's stop flag in m_stop. cancel() and the destructor set that
 * flag. The model and the metadata modifier are held by reference and must outlive the view.
 */
#include "ui/batchtools/BatchDateModalView.h"

#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "ui/controls/Typography.h"
#include "ui/controls/VisualEffectView.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// The range runs evenly both ways from zero, so a shift can go back as well as forward. The
// accessible name is the prefix without its space and colon: "Days: " becomes "Days", so a prefix
// must end in one punctuation mark.
QSpinBox* stepper(const QString& prefix, int limit, const QString& name) {
    auto* box = new QSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(prefix.trimmed().chopped(1));
    box->setPrefix(prefix);
    box->setRange(-limit, limit);
    box->setSingleStep(1);
    box->setFont(uiFont(12));
    return box;
}

} // namespace

// The order matters: m_state has to exist before the control rows connect to it, and the count
// label, the preview and the Apply button before the first refresh() fills them.
BatchDateModalView::BatchDateModalView(FinderExplorerViewModel& model, MetadataModifier& metadata,
                                       const BatchDateModalKind& kind, QWidget* parent)
    : QWidget(parent), m_model(model), m_metadata(metadata), m_kind(kind) {
    setObjectName(QStringLiteral("batchDateDialog"));
    setAccessibleName(BatchDates::title(kind.kind));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground, false);
    // A thin material over the dimmed explorer, which shows through a little.
    VisualEffectView* card = VisualEffectView::under(this, VisualEffectView::Material::ultraThin,
                                                     *model.dependencies().settings, Compositor::system(),
                                                     VisualEffectView::Blending::withinWindow);
    card->setCornerRadius(16);
    card->setOutlineColor(QColor::fromRgbF(1, 1, 1, 0.18f));
    // The card floats over the dimmed explorer.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(0.4 * 255)));
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 8);
    setGraphicsEffect(shadow);
    // The model's clock may be null; the system time then stands in. The state is a child of this
    // widget and goes with it.
    const Clock* clock = model.dependencies().clock;
    m_state = new BatchDateModalState(clock ? clock->now() : QDateTime::currentDateTime(), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    QLabel* title = plainLabel(BatchDates::title(kind.kind), uiFont(15, QFont::Bold));
    title->setObjectName(QStringLiteral("batchDateTitle"));
    header->addWidget(title);
    header->addStretch();
    m_count = plainLabel(QString(), uiFont(11, QFont::DemiBold));
    m_count->setObjectName(QStringLiteral("batchDateCount"));
    m_count->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_count);
    layout->addLayout(header);

    // The filename mode gets no controls, as its dates come from the names themselves.
    if (kind.kind == BatchDateModalKind::Case::shift)
        layout->addWidget(buildShiftControls());
    else if (kind.kind == BatchDateModalKind::Case::sequential)
        layout->addWidget(buildSequentialControls());

    m_preview = new QTreeWidget;
    m_preview->setObjectName(QStringLiteral("batchDatePreview"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setColumnCount(3);
    m_preview->setHeaderHidden(true);
    m_preview->setRootIsDecorated(false);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->setTextElideMode(Qt::ElideMiddle);
    // The name column takes the spare width and elides in the middle, while both date columns keep
    // the width of their text. With the last section stretching, the new dates would claim the
    // spare width instead.
    m_preview->header()->setStretchLastSection(false);
    m_preview->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_preview->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_preview->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_preview->setFixedHeight(kind.kind == BatchDateModalKind::Case::filenamePreview ? 190 : 150);
    layout->addWidget(m_preview);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("batchDateCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &BatchDateModalView::cancel);
    buttons->addWidget(m_cancel);
    m_apply = new QPushButton;
    m_apply->setObjectName(QStringLiteral("batchDateApply"));
    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, this, &BatchDateModalView::apply);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);

    // Either signal recomputes everything, so the list also follows files that an explorer reload
    // shows as changed. Nothing has been emitted yet at this point, hence the direct call that
    // fills the list for the first time.
    connect(m_state, &BatchDateModalState::changed, this, &BatchDateModalView::refresh);
    connect(&model, &FinderExplorerViewModel::rootNodesChanged, this, &BatchDateModalView::refresh);
    refresh();
}

// The dialog can go away without cancel() being called, and the job must be told then too. m_stop
// is empty until apply() has run.
BatchDateModalView::~BatchDateModalView() {
    if (m_stop)
        m_stop->store(true);
}

// The boxes start at QSpinBox's own 0 and are not loaded from m_state. Each change goes straight
// to the state, and refresh() reads the three back as one offset in seconds.
QWidget* BatchDateModalView::buildShiftControls() {
    // Has no parent yet; adding it to the card's layout gives it one.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    QSpinBox* days = stepper(QStringLiteral("Days: "), BatchDateModalState::kMaxDays, QStringLiteral("batchDateDays"));
    QSpinBox* hours =
        stepper(QStringLiteral("Hours: "), BatchDateModalState::kMaxHours, QStringLiteral("batchDateHours"));
    QSpinBox* minutes =
        stepper(QStringLiteral("Mins: "), BatchDateModalState::kMaxMinutes, QStringLiteral("batchDateMinutes"));
    connect(days, &QSpinBox::valueChanged, m_state, &BatchDateModalState::setShiftDays);
    connect(hours, &QSpinBox::valueChanged, m_state, &BatchDateModalState::setShiftHours);
    connect(minutes, &QSpinBox::valueChanged, m_state, &BatchDateModalState::setShiftMinutes);
    layout->addWidget(days);
    layout->addWidget(hours);
    layout->addWidget(minutes);
    layout->addStretch();
    return row;
}

// Both editors are loaded from m_state before they are connected, so setting them up does not
// write back to the state or trigger a refresh.
QWidget* BatchDateModalView::buildSequentialControls() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The editor shows and edits local time, whatever time the state's date is kept in.
    auto* start = new QDateTimeEdit(m_state->seqStartDate().toLocalTime());
    start->setObjectName(QStringLiteral("batchDateStart"));
    start->setAccessibleName(QStringLiteral("Start:"));
    start->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    start->setCalendarPopup(true);
    connect(start, &QDateTimeEdit::dateTimeChanged, m_state, &BatchDateModalState::setSeqStartDate);
    layout->addWidget(start);
    QLabel* stepLabel = plainLabel(QStringLiteral("Step:"), uiFont(12));
    layout->addWidget(stepLabel);
    auto* step = new QComboBox;
    step->setObjectName(QStringLiteral("batchDateStep"));
    step->setAccessibleName(QStringLiteral("Step:"));
    step->setFixedWidth(120);
    // The seconds travel as item data, so the state is matched by value and not by position in the
    // list.
    for (const BatchDates::StepChoice& choice : BatchDates::stepChoices())
        step->addItem(choice.title, choice.seconds);
    // findData() gives -1 if no choice has the state's step, which leaves the box without a
    // selection.
    step->setCurrentIndex(step->findData(m_state->seqStepSeconds()));
    stepLabel->setBuddy(step);
    // Capturing the box is sound because it is the sender and so exists whenever this runs.
    connect(step, &QComboBox::currentIndexChanged, this,
            [this, step](int index) { m_state->setSeqStepSeconds(step->itemData(index).toInt()); });
    layout->addWidget(step);
    layout->addStretch();
    return row;
}

// Rebuilds the list from nothing on each call, reading the files' dates through the metadata
// modifier. Only the filename mode counts matches; the others pass 0 to the title.
void BatchDateModalView::refresh() {
    m_files = BatchDates::expandFiles(m_kind.urls);
    m_count->setText(QStringLiteral("%1 file(s)").arg(m_files.size()));
    const BatchDates::Inspect inspect = [this](const QString& path) { return m_metadata.inspectEXIF(path); };
    QList<BatchDatePreviewRow> rows;
    int matched = 0;
    switch (m_kind.kind) {
    case BatchDateModalKind::Case::shift:
        rows = BatchDates::shiftPreview(m_files, m_state->offsetSeconds(), inspect);
        break;
    case BatchDateModalKind::Case::sequential:
        rows = BatchDates::sequentialPreview(m_files, m_state->seqStartDate(), m_state->seqStepSeconds(), inspect);
        break;
    case BatchDateModalKind::Case::filenamePreview: {
        const BatchDates::NamePreview names = BatchDates::namePreview(m_files, inspect);
        rows = names.rows;
        matched = names.matched;
        break;
    }
    }
    if (m_apply->isEnabled()) // else it shows the running job's progress
        m_apply->setText(BatchDates::applyTitle(m_kind.kind, matched));

    // clear() deletes the old items. The new ones belong to the tree through their constructor and
    // need no further insertion.
    m_preview->clear();
    const bool names = m_kind.kind == BatchDateModalKind::Case::filenamePreview;
    QColor secondary = palette().color(QPalette::Text);
    secondary.setAlphaF(0.6f);
    for (const BatchDatePreviewRow& row : std::as_const(rows)) {
        auto* item = new QTreeWidgetItem(m_preview, {row.name, row.before, QStringLiteral("\u2192  ") + row.after});
        item->setFont(0, uiFont(11, QFont::Medium));
        item->setFont(1, uiFont(10.5));
        item->setForeground(1, secondary);
        item->setFont(2, uiFont(10.5, QFont::DemiBold));
        // In the filename mode green marks a file whose name gave a date, and the rest stay faint.
        // In the other modes each new date has the highlight colour.
        if (names)
            item->setForeground(2, row.matched ? QColor(52, 199, 89) : secondary);
        else
            item->setForeground(2, palette().color(QPalette::Highlight));
    }
}

void BatchDateModalView::apply() {
    // The button says how far the job is; it cannot start a second one meanwhile. The keyboard
    // stays in the dialog, on Cancel, which stops the job.
    m_cancel->setFocus(Qt::OtherFocusReason);
    m_apply->setEnabled(false);
    // Progress can arrive after the dialog has closed. The callback therefore holds a guarded
    // pointer, which turns null with the button, and not this.
    QPointer<QPushButton> button(m_apply);
    m_stop = BatchDates::apply(m_kind.kind, m_files, *m_state, m_model, m_metadata, [button](const QString& text) {
        if (button)
            button->setText(text);
    });
}

// Before Apply there is no job and this only closes the dialog. The flag is set before the model
// is told, because closing may take this view down; nothing here touches a member afterwards.
void BatchDateModalView::cancel() {
    if (m_stop)
        m_stop->store(true);
    m_model.setActiveBatchDateModal(std::nullopt);
}

// A plain QWidget does not close on Escape as a QDialog does. Returning early keeps the key from
// travelling on to the parent widget; other keys do travel on.
void BatchDateModalView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kelvane
