#pragma once

#include <QWidget>

namespace kelvane {

class AppViewModel;

// The feedback line as a green banner, shown only while there is a message; the message is shown
// as it is, on one line. Not clickable.
class FeedbackBanner : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackBanner(AppViewModel& viewModel, QWidget* parent = nullptr);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    AppViewModel& m_viewModel;
    QString m_text;
};

} // namespace kelvane
