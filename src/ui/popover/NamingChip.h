#pragma once

#include "core/settings/NamingFormats.h"

#include <QAbstractButton>

namespace kelvane {

class AppSettings;

// One choice of the photo naming format; selected (gradient, white text) while the setting holds
// its format, and a click chooses it.
class NamingChip : public QAbstractButton {
    Q_OBJECT
public:
    NamingChip(const QString& englishTitle, PhotoNamingFormat format, AppSettings& settings,
               QWidget* parent = nullptr);

    PhotoNamingFormat format() const { return m_format; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    PhotoNamingFormat m_format;
    AppSettings& m_settings;
};

} // namespace kelvane
