/*
 * Builds the whole column once, in the constructor, and leaves later updates to the parts. The
 * switches are tied to their settings by a getter, a setter and a change signal, while the two
 * buttons call the view model. The one thing this class follows itself is the renaming setting,
 * which shows or hides the format chips.
 */
#include "ui/popover/MediaCardView.h"

#include "core/settings/AppSettings.h"
#include "core/triage/TriageEngine.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/controls/Typography.h"
#include "ui/popover/CardParts.h"
#include "ui/popover/FeedbackBanner.h"
#include "ui/popover/NamingChip.h"
#include "ui/shell/AppViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelvane {

MediaCardView::MediaCardView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mediaCard"));
    // One object serves both buttons and the caption below. As a child of the card it lives as
    // long as they do.
    auto* texts = new LiveTexts(settings, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    // The inner layout puts 5 pixels between a switch and its button, against 8 in the outer
    // stack, so the two read as one group.
    auto* media = new QVBoxLayout;
    media->setSpacing(5);
    // The three members in braces must belong to the same setting, otherwise the switch would show
    // one value and write another.
    media->addWidget(new ModernToggleRow(
        QStringLiteral("Organize Photos & Videos"), QStringLiteral("Files into Pictures & Movies (prompts if >3 in 30s)"),
        settings, {&AppSettings::autoSortMedia, &AppSettings::setAutoSortMedia, &AppSettings::autoSortMediaChanged},
        this));
    ToolRow* sort = manualActionButton(QStringLiteral("photo.on.rectangle.angled"), "runNow:Media", this);
    texts->add(sort, QStringLiteral("Sort Photos & Videos Now"));
    // With the view model as context object, the connection goes when the view model does, so the
    // captured reference is not used after its end.
    connect(sort, &QAbstractButton::clicked, &viewModel,
            [&viewModel] { viewModel.runManualTriage(ManualTriageMode::media, QStringLiteral("Media")); });
    media->addWidget(sort);
    stack->addLayout(media);

    // The banner sits right under the sort button and hides itself while there is no message. A
    // hidden widget takes no room in the layout, so the divider below moves up.
    m_feedback = new FeedbackBanner(viewModel, this);
    stack->addWidget(m_feedback);
    stack->addWidget(cardDivider(this));

    auto* copy = new QVBoxLayout;
    copy->setSpacing(5);
    copy->addWidget(new ModernToggleRow(QStringLiteral("Auto-Copy Screenshots to Clipboard"),
                                        QStringLiteral("Copies newly taken screenshots immediately"), settings,
                                        {&AppSettings::autoCopyLastImageToClipboard,
                                         &AppSettings::setAutoCopyLastImageToClipboard,
                                         &AppSettings::autoCopyLastImageToClipboardChanged},
                                        this));
    ToolRow* copyLatest = manualActionButton(QStringLiteral("doc.on.clipboard"), "copyLatestScreenshot", this);
    texts->add(copyLatest, QStringLiteral("Copy Latest Screenshot"));
    connect(copyLatest, &QAbstractButton::clicked, &viewModel, &AppViewModel::copyLatestScreenshotToClipboard);
    copy->addWidget(copyLatest);
    stack->addLayout(copy);
    stack->addWidget(cardDivider(this));

    stack->addWidget(new ModernToggleRow(QStringLiteral("Skip Floating Thumbnail"),
                                         QStringLiteral("Saves screenshots instantly without the delay animation"),
                                         settings,
                                         {&AppSettings::instantScreenshotSaving,
                                          &AppSettings::setInstantScreenshotSaving,
                                          &AppSettings::instantScreenshotSavingChanged},
                                         this));
    stack->addWidget(cardDivider(this));
    stack->addWidget(new ModernToggleRow(
        QStringLiteral("Rename with Extracted Date"), QStringLiteral("Auto-parse timestamp from filename"), settings,
        {&AppSettings::renamePhotos, &AppSettings::setRenamePhotos, &AppSettings::renamePhotosChanged}, this));

    // The caption and the chips share one container, so a single setVisible() call covers both,
    // along with their spacing.
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("formatChips"));
    auto* chips = new QVBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    auto* caption = new QLabel(m_chips);
    caption->setFont(uiFont(font(), 10));
    caption->setForegroundRole(QPalette::PlaceholderText);
    caption->setContentsMargins(0, 4, 0, 0);
    texts->add(caption, QStringLiteral("Format Style:"));
    chips->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const std::pair<const char*, PhotoNamingFormat> choices[] = {
        {"Date Only", PhotoNamingFormat::dateOnly},
        {"Photo_Date", PhotoNamingFormat::prefixDate},
        {"Date_Photo", PhotoNamingFormat::dateSuffix},
    };
    // The English title serves as the chip's translation key and as part of its object name, so
    // the name stays the same in every language: "Date Only" gives "chip:Date Only".
    for (const auto& [title, format] : choices) {
        auto* chip = new NamingChip(QString::fromUtf8(title), format, settings, m_chips);
        chip->setObjectName(QStringLiteral("chip:") + QString::fromUtf8(title));
        row->addWidget(chip);
    }
    // The stretch takes the spare width, which keeps the chips together at the left.
    row->addStretch(1);
    chips->addLayout(row);
    stack->addWidget(m_chips);
    // The signal reports later changes only, so the starting state has to be set here.
    m_chips->setVisible(settings.renamePhotos());
    connect(&settings, &AppSettings::renamePhotosChanged, m_chips,
            [this, &settings] { m_chips->setVisible(settings.renamePhotos()); });
}

} // namespace kelvane
