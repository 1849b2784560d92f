#pragma once

#include <QDialog>

class CConfiguration;
class CFilterListCtrl;
class QPushButton;

// The Filters dialog: the whole filter tree of the configuration, where filters and their conditions are added,
// named, listed, edited and deleted. Every way of closing it (OK, the close box, Escape) stores the rows into the
// nodes and rebuilds the listed filters, so the filter bar never offers a node that was deleted here.
class CFiltersDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kNoSelectionMessage = "Select a Filter First";
    static constexpr const char* kNewFilterName = "New Filter";

    explicit CFiltersDlg(CConfiguration& configuration, QWidget* parent = nullptr);
    ~CFiltersDlg() override;

    [[nodiscard]] CFilterListCtrl* List() const { return m_list; }
    [[nodiscard]] QPushButton* AddButton() const { return m_add; }
    [[nodiscard]] QPushButton* DeleteButton() const { return m_delete; }
    [[nodiscard]] QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;
    // Escape acts like OK: nodes were already added and removed, so the rows must reach them either way.
    void reject() override;

private:
    void OnAddFilter();
    void OnDeleteFilter();

    CConfiguration& m_configuration;
    CFilterListCtrl* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_stored = false;
};
