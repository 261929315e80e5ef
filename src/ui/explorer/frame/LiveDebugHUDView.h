#pragma once

#include <QFrame>

namespace kelvane {

class AppSettings;

// The floating layout-inspector card: fixed texts about the window's locked measurements and a
// close button that turns AppSettings::showDebugHUD off.
class LiveDebugHUDView : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;

    explicit LiveDebugHUDView(AppSettings& settings, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppSettings& m_settings;
};

} // namespace kelvane
