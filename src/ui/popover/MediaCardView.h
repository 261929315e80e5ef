#pragma once

#include <QWidget>

namespace kelvane {

class AppSettings;
class AppViewModel;
class FeedbackBanner;

// The "Media & Photos" tab: photo and video filing with its run-now button, the feedback banner,
// the clipboard copy, the screenshot option, and date renaming with its format chips.
class MediaCardView : public QWidget {
    Q_OBJECT
public:
    MediaCardView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent = nullptr);

    FeedbackBanner* feedbackBanner() const { return m_feedback; }
    QWidget* formatChips() const { return m_chips; }

private:
    FeedbackBanner* m_feedback;
    QWidget* m_chips;
};

} // namespace kelvane
