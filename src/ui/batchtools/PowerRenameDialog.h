#pragma once

#include <QFrame>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace kelvane {

class AppSettings;
class FinderExplorerViewModel;
class PowerRenamePreviewModel;
class PowerRenameService;
class PowerRenameState;
struct PowerRenameOptions;

// The power-rename card shown over the explorer: modes, options, the live preview and the
// actions. Every control writes the shared options at once; the preview follows each change.
class PowerRenameDialog : public QFrame {
    Q_OBJECT
public:
    PowerRenameDialog(FinderExplorerViewModel& explorer, PowerRenameState& state, PowerRenameService& service,
                      QWidget* parent = nullptr);
    ~PowerRenameDialog() override;

    // The dialog over the explorer's model and the shared options: what the explorer window's
    // overlay shows while the model asks for the power rename.
    static PowerRenameDialog* create(FinderExplorerViewModel& explorer, QWidget* parent);

    void dismiss();
    void apply();
    // Recomputes the preview, the count line and the date sample.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildModePills();
    QWidget* buildReplaceSection();
    QWidget* buildFormatSection();
    QWidget* buildOptionRows();
    QWidget* buildPreview();
    QWidget* buildActions();
    void syncControls();
    // A checkbox that writes its option whenever it is checked or unchecked, not only on clicks.
    void bindOption(QCheckBox* box, bool PowerRenameOptions::*option, void (PowerRenameState::*set)(bool));

    FinderExplorerViewModel& m_explorer;
    PowerRenameState& m_state;
    PowerRenameService& m_service;
    std::unique_ptr<PowerRenameService> m_ownedService;
    QLabel* m_count = nullptr;
    QPushButton* m_replacePill = nullptr;
    QPushButton* m_formatPill = nullptr;
    QWidget* m_replaceSection = nullptr;
    QWidget* m_formatSection = nullptr;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QLineEdit* m_start = nullptr;
    QComboBox* m_digits = nullptr;
    QLabel* m_dateSample = nullptr;
    QCheckBox* m_removeNumbers = nullptr;
    QCheckBox* m_removeSymbols = nullptr;
    QCheckBox* m_onlyDuplicates = nullptr;
    QComboBox* m_case = nullptr;
    QComboBox* m_scope = nullptr;
    QLabel* m_scopeHint = nullptr;
    QLabel* m_changeCount = nullptr;
    QListView* m_previewList = nullptr;
    PowerRenamePreviewModel* m_preview = nullptr;
};

} // namespace kelvane
