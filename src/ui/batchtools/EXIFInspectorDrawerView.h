#pragma once

#include "core/batchtools/EXIFInspectorContent.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvane {

class AppSettings;
class FinderExplorerViewModel;
class MetadataModifier;
class VisualEffectView;
class Workspace;

// The EXIF and GPS inspector at the trailing edge of the explorer: the focused file's size and
// pixel size, camera and exposure, its capture and file dates with the mismatch badge and a sync
// button, its GPS position with a link that opens it in a map application, and the strip button.
// Readings are cached per file until the file or the refresh tick changes. It lies on the sidebar
// material, which follows the translucency setting.
class EXIFInspectorDrawerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    EXIFInspectorDrawerView(FinderExplorerViewModel& model, AppSettings& settings, MetadataModifier& metadata,
                            Workspace& workspace, QWidget* parent = nullptr);

    // The file shown; empty for the empty state.
    const QString& inspected() const { return m_inspected; }
    const EXIFInspectorContent& content() const { return m_content; }
    int refreshTick() const { return m_refreshTick; }
    const EXIFInspectorCache& cache() const { return m_cache; }
    VisualEffectView* background() const { return m_background; }

    // Sets the file dates to the capture date, then shows the file again.
    void syncDatesToEXIF();
    // Strips the selection, else the inspected file.
    void stripGPS();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every click on the drawer or one of its parts, those of each rebuild included, reaches
    // eventFilter().
    void watchClicks();
    void refresh();
    void rebuild();
    void addSectionHeading(QVBoxLayout* layout, const QString& text, QWidget* badge = nullptr);
    void addRow(QVBoxLayout* layout, const EXIFRow& row);
    void addDivider(QVBoxLayout* layout);

    FinderExplorerViewModel& m_model;
    MetadataModifier& m_metadata;
    Workspace& m_workspace;
    EXIFInspectorCache m_cache;
    int m_refreshTick = 0;
    QString m_inspected;
    FileEXIFInfo m_info;
    EXIFInspectorContent m_content;
    VisualEffectView* m_background = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_body = nullptr;
};

} // namespace kelvane
